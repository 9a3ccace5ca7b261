/*
 * Declares wc's dialog control identifiers, stage runner, dialog procedure and utility table
 * entry.
 */
#pragma once

#include "command/utility_table.h"

// Controls of the wc dialog.
constexpr int kWcCharactersBox = 130;
constexpr int kWcLinesBox = 490;
constexpr int kWcWordsBox = 1290;

int WcRun(const char* stageText);
BOOL WCDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kWcUtility;
