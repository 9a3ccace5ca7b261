// Start-up and shut-down of the layer. The small system services the program
// uses come with it: the beep and cursors (user_feedback.h), message boxes
// (message_box.h), the program's instance (window.h), the tick count and the
// program file (host/process.h).
#pragma once

#include "platform/core/driver.h"
#include "platform/core/message_box.h"
#include "platform/core/user_feedback.h"
#include "platform/core/window.h"
#include "platform/host/process.h"
#include "platform/win_types.h"

using layer::DisplayMode;

// Starts the layer: the classes it knows and the driver the mode needs (the
// null driver for a headless run; the display driver for the command bar, or
// for the clipboard of a headless run when a display exists). Answers false
// (after saying why on standard error) when the command bar cannot be shown.
// Call once, before any other function of the layer.
bool PlatformStartup(DisplayMode mode);
// Releases every window and object of the layer and ends the display driver's
// host; the last call of a run.
void PlatformShutdown();


