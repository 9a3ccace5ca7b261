/*
 * Declares pr's stage runner, dialog procedure and utility-table entry.
 */
#pragma once

#include "command/utility_table.h"

int PrRun(const char* stageText);
BOOL PRDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kPrUtility;
