/*
 * Declares the ls run function (1 on success, else 0), dialog procedure and table entry.
 */
#pragma once

#include "command/utility_table.h"

int LsRun(const char* stageText);
BOOL LSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kLsUtility;
