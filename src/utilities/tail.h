/*
 * Declares tail's stage runner, dialog procedure and utility row, which utility_rows.cpp puts into
 * the program's table.
 */
#pragma once

#include "command/utility_table.h"

int TailRun(const char* stageText);
BOOL TAILDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kTailUtility;
