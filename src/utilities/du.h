/*
 * Declares du's run function, its dialog procedure and its utility table entry.
 */
#pragma once

#include "command/utility_table.h"

int DuRun(const char* stageText);
BOOL DUDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kDuUtility;
