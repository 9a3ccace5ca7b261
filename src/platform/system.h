// Start-up of the layer and the small system services the program uses:
// message boxes, the beep, cursors, the tick count and the program file's name.
#pragma once

#include "platform/win_types.h"

#include <string>
#include <vector>

// How the layer meets the host's display.
enum class DisplayMode {
    Interactive, // windows are shown; a display is required
    Headless,    // nothing is shown and no display is used
    HeadlessWithClipboard, // nothing is shown; the display is used when there is
                           // one, for the clipboard
};

// Starts the layer: the host application, fonts, the program's instance. Answers
// false (after saying why on standard error) when an interactive start finds no
// display. Call once, before any other function of the layer.
bool PlatformStartup(int& argc, char** argv, DisplayMode mode);
// Releases every window and object of the layer; the last call of a run.
void PlatformShutdown();
// Standard input, output or error that the program was started without is
// held by /dev/null opened for reading: no file the program opens takes its
// place, and a write to a closed output still fails.
void HoldClosedStandardStreams();

HINSTANCE GetProgramInstance();

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL MessageBeep(UINT type);

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);

DWORD GetTickCount();
int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size);
