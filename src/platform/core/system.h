// Start-up of the layer and the small system services the program uses: the
// beep and cursors (message boxes: message_box.h; the tick count and the
// program file: host/process.h).
#pragma once

#include "platform/core/driver.h"
#include "platform/core/message_box.h"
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

HINSTANCE GetProgramInstance();

BOOL MessageBeep(UINT type);

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
