#pragma once

#include "command/utility_table.h"

// Controls of the diff dialog (beside the Parameters box, OK, Cancel, Help).
namespace diff_dialog {
constexpr int kFileList1 = 310, kDirectory1 = 210, kFileList2 = 320, kDirectory2 = 220;
constexpr int kTrimBlanks = 620, kIgnoreCase = 690, kExpandTabs = 800, kRemoveBlanks = 830;
constexpr int kSymbol = 970;
} // namespace diff_dialog

int DiffRun(const char* stageText);
BOOL DIFFDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kDiffUtility;
