/*
 * Declares find's run function, dialog procedure and utility table entry.
 */
#pragma once

#include "command/utility_table.h"

int FindRun(const char* stageText);
BOOL FINDDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kFindUtility;
