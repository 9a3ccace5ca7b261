// Start-up and shut-down of the layer over the host's application object.
#include "platform/clipboard.h"
#include "platform/controls_internal.h"
#include "platform/help.h"
#include "platform/system.h"
#include "platform/window_internal.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

std::unique_ptr<QApplication> g_application;
DisplayMode g_mode = DisplayMode::Interactive;

// Qt parses options such as -name or -style out of argv; the program's own
// command line must reach the program untouched, so Qt sees the program name only.
int g_qtArgc = 1;
char g_programName[] = "vesk";
char* g_qtArgv[] = {g_programName, nullptr};

bool HasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Qt's own diagnostics (font and display chatter) are not the program's output.
void QuietMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg || HasEnv("VESK_QT_DEBUG"))
        std::fprintf(stderr, "qt: %s\n", message.toLocal8Bit().constData());
}

} // namespace

bool PlatformStartup(int&, char**, DisplayMode mode) {
    qInstallMessageHandler(QuietMessageHandler);
    g_mode = mode;
    bool chosenByUser = HasEnv("QT_QPA_PLATFORM");
    bool haveDisplay = HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY");
    if (!chosenByUser) {
        if (mode == DisplayMode::Interactive && !haveDisplay) {
            std::fprintf(stderr, "vesk: no display to open the command bar on "
                                 "(set DISPLAY or WAYLAND_DISPLAY, or give a command line)\n");
            return false;
        }
        // A display that cannot be reached falls back to none. A headless run
        // meets the display only for the clipboard: connecting costs more than
        // most whole runs.
        bool useDisplay = haveDisplay && mode != DisplayMode::Headless;
        setenv("QT_QPA_PLATFORM", useDisplay ? "xcb;wayland;offscreen" : "offscreen", 1);
    }
    g_application = std::make_unique<QApplication>(g_qtArgc, g_qtArgv);
    if (!chosenByUser && mode == DisplayMode::Interactive &&
        QGuiApplication::platformName() == QLatin1String("offscreen")) {
        std::fprintf(stderr, "vesk: cannot open the display\n");
        g_application.reset();
        return false;
    }
    // Every desktop gets the same look; most already have it by default.
    if (QApplication::style()->name() != QLatin1String("fusion"))
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    layer::RegisterBuiltinClasses();
    layer::InstallInputRouter();
    return true;
}

void PlatformShutdown() {
    if (!g_application)
        return;
    WinHelp(nullptr, nullptr, HELP_QUIT, 0);
    if (g_mode == DisplayMode::HeadlessWithClipboard)
        HandClipboardToKeeper();
    layer::DestroyAll();
    g_application.reset();
}

void HoldClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1)
            continue;
        int held = open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
}

HINSTANCE GetProgramInstance() {
    // One program, one instance: any stable non-null value serves as its handle.
    static char instance;
    return reinterpret_cast<HINSTANCE>(&instance);
}
