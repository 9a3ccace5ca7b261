/*
 * Declares uniq's stage runner, dialog procedure and utility row, and the control IDs through
 * which uniq.cpp sets and reads its check boxes, skip boxes and directory lists.
 */
#pragma once

#include "command/utility_table.h"

// Controls of the uniq dialog.
constexpr int kUniqCountBox = 630;
constexpr int kUniqRepeatedBox = 640;
constexpr int kUniqUniqueBox = 810;
constexpr int kUniqSkipCharacters = 1180;
constexpr int kUniqSkipFields = 290;
// Double-click or Enter here either lists a directory or picks the input file.
constexpr int kUniqInputList = 330;
constexpr int kUniqInputDirectory = 1220;
constexpr int kUniqOutputList = 350;
constexpr int kUniqOutputDirectory = 1230;

int UniqRun(const char* stageText);
BOOL UNIQDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kUniqUtility;
