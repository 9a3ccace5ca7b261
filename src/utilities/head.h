/*
 * Declares head's run entry, its dialog procedure and its utility-table entry.
 */
#pragma once

#include "command/utility_table.h"

int HeadRun(const char* stageText);
BOOL HEADDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kHeadUtility;
