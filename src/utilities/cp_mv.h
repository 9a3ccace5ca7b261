/*
 * Declares the cp and mv entry points that take a stage's text, their dialog procedures and
 * utility table entries, and the control ids that both dialogs use.
 */
#pragma once

#include "command/utility_table.h"

int CpRun(const char* stageText);
int MvRun(const char* stageText);
BOOL CPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL MVDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const Utility kCpUtility;
extern const Utility kMvUtility;

// Control ids of the cp and mv dialogs.
constexpr int kFromList = 380;
constexpr int kFromDirectory = 180;
constexpr int kFromChangeBox = 160;
constexpr int kToList = 1240;
constexpr int kToDirectory = 230;
constexpr int kToChangeBox = 170;
