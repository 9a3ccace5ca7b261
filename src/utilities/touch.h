/*
 * Declares touch's stage runner, dialog procedure and utility row, whose row names both.
 */
#pragma once

#include "command/utility_table.h"

int TouchRun(const char* stageText);
BOOL TOUCHDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kTouchUtility;
