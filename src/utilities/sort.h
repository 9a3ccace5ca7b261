#pragma once

#include "command/utility_table.h"

// Controls of the sort dialog (beside the Parameters box, OK, Cancel, Help).
namespace sort_dialog {
constexpr int kIgnoreBlanks = 620, kCheck = 630, kFold = 660, kReverse = 780, kUnique = 810;
constexpr int kInputList = 430, kInputDirectory = 440, kOutputList = 890, kOutputDirectory = 900;
constexpr int kKeyBegin = 280, kKeyEnd = 270, kSeparator = 1080;
} // namespace sort_dialog

int SortRun(const char* stageText);
BOOL SORTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kSortUtility;
