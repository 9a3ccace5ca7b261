/*
 * Declares the lpr stage's run function, its dialog procedure and its utility table entry.
 */
#pragma once

#include "command/utility_table.h"

int LprRun(const char* stageText);
BOOL LPRDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kLprUtility;
