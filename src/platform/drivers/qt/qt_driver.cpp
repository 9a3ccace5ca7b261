// The Qt display driver: the host application, the views of windows, fonts
// and metrics, waiting for events, and the module's entry.
#include "platform/drivers/qt/qt_driver.h"

#include "platform/driver_build_id.h"
#include "platform/drivers/qt/qt_clipboard.h"
#include "platform/drivers/qt/qt_help.h"
#include "platform/drivers/qt/qt_host.h"
#include "platform/drivers/qt/qt_host_view.h"
#include "platform/drivers/qt/qt_control_views.h"
#include "platform/drivers/qt/qt_list_views.h"
#include "platform/drivers/qt/qt_input.h"
#include "platform/drivers/qt/qt_painting.h"
#include "platform/drivers/qt/qt_printing.h"
#include "platform/drivers/qt/qt_views.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace layer::qt {
namespace {

QtDriver* g_driver = nullptr;

// The application object: made once, it ends with the driver's Stop (and
// lives on, never torn down by exit, when the driver is not stopped).
QApplication* g_application = nullptr;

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

// Chooses the platform: the display for the command bar, the display (when
// there is one) for the clipboard, none otherwise; a platform the user chose
// stands.
bool StartApplication(DisplayMode mode) {
    qInstallMessageHandler(QuietMessageHandler);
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
    g_application = new QApplication(g_qtArgc, g_qtArgv);
    if (!chosenByUser && mode == DisplayMode::Interactive &&
        QGuiApplication::platformName() == QLatin1String("offscreen")) {
        std::fprintf(stderr, "vesk: cannot open the display\n");
        delete g_application;
        g_application = nullptr;
        return false;
    }
    // Every desktop gets the same look; most already have it by default.
    if (QApplication::style()->name() != QLatin1String("fusion"))
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    return true;
}

} // namespace

QtDriver& TheDriver() {
    return *g_driver;
}

QtDriver::QtDriver()
    : m_clipboard(std::make_unique<QtClipboard>()), m_printers(std::make_unique<QtPrinters>()) {
    g_driver = this;
}

QtDriver::~QtDriver() {
    if (g_driver == this)
        g_driver = nullptr;
}

bool QtDriver::Start(DisplayMode mode, CoreEvents& events) {
    UseEvents(events);
    if (g_application == nullptr && !StartApplication(mode))
        return false;
    if (m_router == nullptr) {
        m_router = new InputRouter(qApp);
        qApp->installEventFilter(m_router);
    }
    return true;
}

void QtDriver::Stop() {
    m_help.reset();
    ForgetHostState();
    delete g_application;
    g_application = nullptr;
    m_router = nullptr;
}

namespace {

// The view made for each kind of window.
std::unique_ptr<QtView> MakeView(const WindowView& view) {
    switch (view.kind) {
    case WindowKind::Button:
        return MakeButtonView(view);
    case WindowKind::Edit:
        return MakeEditView(view);
    case WindowKind::Static:
        return MakeStaticView(view);
    case WindowKind::ListBox:
        return MakeListView(view);
    case WindowKind::ComboBox:
        return MakeComboView(view);
    default:
        return MakeHostView(view);
    }
}

} // namespace

NativeWindow* QtDriver::Create(const WindowView& view, NativeWindow* parent, NativeWindow* owner) {
    std::unique_ptr<QtView> made = MakeView(view);
    QtView* parentView = parent ? ViewOf(parent) : nullptr;
    made->Build(parentView ? parentView->Client() : nullptr, owner ? ViewOf(owner) : nullptr);
    return NativeOf(made.release());
}

void QtDriver::Destroy(NativeWindow* native) {
    delete ViewOf(native);
}

void QtDriver::Changed(NativeWindow* native, const WindowView&, unsigned what) {
    ViewOf(native)->Update(what);
}

void QtDriver::ListChanged(NativeWindow* native, const WindowView&, const ListChange& change) {
    ViewOf(native)->UpdateList(change);
}

void QtDriver::Invalidate(NativeWindow* native, const RECT& area) {
    ViewOf(native)->InvalidateClient(area);
}

void QtDriver::UpdateNow(NativeWindow* native, const std::vector<RECT>& area) {
    ViewOf(native)->Repaint(area);
}

void QtDriver::Scroll(NativeWindow* native, int dx, int dy) {
    ViewOf(native)->ScrollClient(dx, dy);
}

void QtDriver::Focus(NativeWindow* native) {
    QtView* view = ViewOf(native);
    QWidget* widget = view->FocusWidget();
    if (widget == nullptr)
        return;
    Following follow(*view);
    if (widget->window()->isVisible())
        widget->window()->activateWindow();
    // The focus is always drawn, not only after the Tab key.
    widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    widget->setFocus(Qt::OtherFocusReason);
}

void QtDriver::Activate(NativeWindow* native) {
    if (QWidget* frame = ViewOf(native)->Frame(); frame != nullptr && frame->isVisible()) {
        frame->raise();
        frame->activateWindow();
    }
}

UINT QtDriver::PopupMenu(NativeWindow* native, const std::vector<MenuItemView>& items, POINT at) {
    QtView* view = native ? ViewOf(native) : nullptr;
    QMenu popup(view ? view->Frame() : nullptr);
    for (const MenuItemView& item : items) {
        if (item.separator) {
            popup.addSeparator();
            continue;
        }
        QString text = QString::fromStdString(item.text);
        QString shortcut;
        if (qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
            shortcut = text.mid(tab + 1);
            text = text.left(tab);
        }
        QAction* action = popup.addAction(text);
        action->setShortcut(QKeySequence(shortcut));
        action->setShortcutVisibleInContextMenu(true);
        action->setData(item.id);
        action->setEnabled(item.enabled);
    }
    QAction* chosen = popup.exec(QPoint(at.x, at.y));
    return chosen ? chosen->data().toUInt() : 0;
}

bool QtDriver::Wait(bool block) {
    QCoreApplication::processEvents(block ? QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents
                                          : QEventLoop::AllEvents);
    return true;
}

void QtDriver::Wake() {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

LOGFONT QtDriver::StockFont(int which) {
    return DescribeFont(which == SYSTEM_FIXED_FONT ? FixedFont() : InterfaceFont());
}

TEXTMETRIC QtDriver::Metrics(const LOGFONT& font) {
    QFontMetrics metrics(FontOf(font));
    TEXTMETRIC tm;
    tm.tmHeight = metrics.height();
    tm.tmAscent = metrics.ascent();
    tm.tmDescent = metrics.descent();
    tm.tmInternalLeading = 0;
    tm.tmExternalLeading = std::max(0, metrics.leading());
    tm.tmAveCharWidth = metrics.horizontalAdvance(QLatin1Char('x'));
    tm.tmMaxCharWidth = metrics.maxWidth();
    return tm;
}

SIZE QtDriver::Extent(const LOGFONT& font, std::string_view text, int wrapWidth) {
    QFontMetrics metrics(FontOf(font));
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (wrapWidth <= 0)
        return SIZE{metrics.horizontalAdvance(shown), metrics.height()};
    QRect bounds = metrics.boundingRect(QRect(0, 0, wrapWidth, 1 << 20),
                                        Qt::TextWordWrap | Qt::TextExpandTabs, shown);
    return SIZE{bounds.width(), bounds.height()};
}

void QtDriver::Draw(Surface* surface, const DrawOp& op) {
    DrawOn(surface, op, op.font ? FontOf(*op.font) : InterfaceFont());
}

ScreenMetrics QtDriver::Screen() {
    return ScreenNow();
}

ControlMetrics QtDriver::Controls(const LOGFONT& font) {
    return ControlsIn(font);
}

void QtDriver::Beep() {
    QApplication::beep();
}

void QtDriver::SetCursor(CursorKind cursor) {
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
    if (cursor == CursorKind::Wait)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

ClipboardHost* QtDriver::Clipboard() {
    return m_clipboard->Available() ? m_clipboard.get() : nullptr;
}

PrinterHost* QtDriver::Printers() {
    return m_printers.get();
}

void QtDriver::Help(const std::string& file, UINT command, DWORD data) {
    if (command == HELP_QUIT) {
        m_help.reset();
        return;
    }
    if (!m_help)
        m_help = std::make_unique<HelpViewer>();
    if (!m_help->Open(QString::fromStdString(file))) {
        m_help.reset();
        return;
    }
    m_help->Show(command == HELP_CONTEXT ? static_cast<int>(data) : -1, true);
}

} // namespace layer::qt

// The module's entry: the driver of this build only.
extern "C" __attribute__((visibility("default"))) layer::Driver*
VeskDisplayDriver(const char* buildId) {
    if (buildId == nullptr || std::strcmp(buildId, layer::kDriverBuildId) != 0)
        return nullptr;
    return new layer::qt::QtDriver;
}
