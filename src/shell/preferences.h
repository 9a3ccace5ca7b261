// The Preferences dialog (history, independent windows, window style, output
// buffer size) and the About dialog.
#pragma once

#include "platform/win_types.h"

// Runs the Preferences dialog for the main window; a new window style replaces
// the main window at once.
void OpenPreferences(HWND main);

BOOL PREFSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
