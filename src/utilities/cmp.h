/*
 * Declares the cmp run function, its dialog procedure and its utility table entry.
 */
#pragma once

#include "command/utility_table.h"

int CmpRun(const char* stageText);
BOOL CMPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kCmpUtility;
