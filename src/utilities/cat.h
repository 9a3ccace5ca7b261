/*
 * Declares cat's run function, its dialog procedure and its utility table entry.
 */
#pragma once

#include "command/utility_table.h"

int CatRun(const char* stageText);
BOOL CATDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kCatUtility;
