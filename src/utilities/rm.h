/*
 * The rm utility's entry points, as the utility table and its dialog reach them.
 */
#pragma once

#include "command/utility_table.h"

int RmRun(const char* stageText);
BOOL RMDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kRmUtility;
