/*
 * Declares the cut utility's dialog control ids, its stage runner, its dialog procedure and its
 * utility-table entry.
 */
#pragma once

#include "command/utility_table.h"

// Controls of the cut dialog.
constexpr int kCutFieldNumbers = 295;
constexpr int kCutFieldsRadio = 145;
constexpr int kCutCharactersRadio = 135;
constexpr int kCutDelimiterBox = 142;
constexpr int kCutSuppressBox = 1205;

int CutRun(const char* stageText);
BOOL CUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kCutUtility;
