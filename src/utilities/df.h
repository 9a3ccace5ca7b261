/*
 * Declares df's stage runner, dialog procedure and utility-table entry, all defined in df.cpp.
 */
#pragma once

#include "command/utility_table.h"

int DfRun(const char* stageText);
BOOL DFDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kDfUtility;
