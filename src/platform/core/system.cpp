// Start-up and shut-down of the layer, the beep and cursors.
#include "platform/core/system.h"

#include "platform/core/clipboard.h"
#include "platform/core/controls_registry.h"
#include "platform/core/core_events.h"
#include "platform/core/driver_loader.h"
#include "platform/core/help.h"
#include "platform/core/window_object.h"
#include "platform/drivers/null_driver.h"

#include <cstdlib>
#include <cstring>

using namespace layer;

namespace {

// Remembered so that PlatformShutdown knows whether the clipboard must be handed over.
DisplayMode g_mode = DisplayMode::Headless;

bool HasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// A display the clipboard can live on: one named, and no platform chosen
// that shows nothing.
bool DisplayExists() {
    // Qt's offscreen platform shows nothing, so it counts as no display even when DISPLAY is set.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && std::strcmp(platform, "offscreen") == 0)
        return false;
    return HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY");
}

} // namespace

bool PlatformStartup(DisplayMode mode) {
    // The order matters: events, then the null driver, then the built-in classes, and only then a
    // real driver for the mode. In clipboard mode the result of RequireDriver is ignored and
    // start-up always succeeds.
    g_mode = mode;
    UseCoreEvents(Events());
    NullDriver().Start(mode, Events());
    RegisterBuiltinClasses();
    switch (mode) {
    case DisplayMode::Interactive:
        return RequireDriver(Need::Display);
    case DisplayMode::HeadlessWithClipboard:
        if (DisplayExists())
            RequireDriver(Need::Clipboard);
        return true;
    default:
        return true;
    }
}

void PlatformShutdown() {
    // Help is closed first. A run that is not interactive then hands its clipboard over before the
    // windows are destroyed and the driver stops.
    WinHelp(nullptr, nullptr, HELP_QUIT, 0);
    if (g_mode != DisplayMode::Interactive)
        HandClipboardToKeeper();
    DestroyAll();
    StopDriver();
}
