/*
 * Declares the od utility's runner, dialog procedure and table entry.
 */
#pragma once

#include "command/utility_table.h"

int OdRun(const char* stageText);
BOOL ODDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kOdUtility;
