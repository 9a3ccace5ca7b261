/*
 * Declares the cd and pwd run functions, the cd dialog procedure and both utility table entries.
 */
#pragma once

#include "command/utility_table.h"

int CdRun(const char* stageText);
int PwdRun(const char* stageText);
BOOL CDDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kCdUtility;
extern const Utility kPwdUtility;
