// The display driver the core runs on: the null driver until a run needs a
// display, the clipboard with a display, or a printer; then the Qt driver,
// a module loaded once from beside the program.
#pragma once

#include "platform/core/driver.h"

#include <memory>

namespace layer {

Driver& CurrentDriver();
// What a driver started from now on reports the user's doings to.
void UseCoreEvents(CoreEvents& events);

enum class Need { Display, Clipboard, Printing };
// Loads and starts the display driver once, for what the run needs first: a
// display (the command bar), the clipboard on the display when there is one,
// or printing (on no display at all when there is none). False, after saying
// why on standard error, when the driver is missing, stale or cannot start.
bool RequireDriver(Need need);
// Whether the display driver (not the null one) runs.
bool DisplayDriverLoaded();

// Ends the display driver's host, the last call of a run.
void StopDriver();

// Where the display driver comes from: the module beside the program, loaded
// and started for a need, unless another source is given (tests link the Qt
// driver into themselves). A source answers a started driver, or null.
using DriverSource = Driver* (*)(DisplayMode mode);
void SetDriverSource(DriverSource source);
// Tests choose the drivers: the one that runs when no display driver does
// (the null driver unless another is given), and a display driver that runs
// from now on as if it had been required (null: none, until required).
void SetBaseDriver(Driver* driver);
void UseDisplayDriver(Driver* driver);

} // namespace layer
