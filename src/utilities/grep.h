/*
 * Declares grep's run entry, its dialog procedure and its utility-table entry.
 */
#pragma once

#include "command/utility_table.h"

int GrepRun(const char* stageText);
BOOL GREPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kGrepUtility;
