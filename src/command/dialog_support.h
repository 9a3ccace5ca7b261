// Helpers every dialog of the program uses: opening a dialog by name, the
// default dialog procedure, centring, the caret at the end of a box, the
// Parameters text, number tests, the selection of a multiple-selection list,
// arguments that need quotes, and the help contexts.
#pragma once

#include "platform/core/drop_files.h"
#include "platform/win_types.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Runs a modal dialog by resource name (with DEFAULTDLG when no procedure is
// given) and answers its result. The current directory is the same afterwards:
// a dialog's file list may wander, the command bar's working directory does not.
int OpenDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param = 0);

// Arrow cursor at start; OK, Cancel and Close end the dialog with 0.
BOOL DEFAULTDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Centres a dialog on the screen, its left edge on a multiple of 8 pixels.
void CenterDialog(HWND dialog);

// Gives an edit or a combo box the focus with the caret after its last character.
void FocusEnd(HWND box);

// Sets a box to the options and a space (when there are options) followed by
// the arguments, puts the caret at the end, and answers the text set.
std::string SetParamText(HWND box, std::string_view options, std::string_view arguments);

// A check box of a dialog and the option letter it stands for.
struct OptionBox {
    int id;
    char letter;
};
// The letter of the box with the id; 0 when no box has it.
char OptionLetterOf(std::span<const OptionBox> boxes, int id);

// Option words joined by single spaces ("-l 20 -f"), as a Parameters box shows them.
std::string JoinWords(const std::vector<std::string>& words);

// True for a non-empty string of the digits 0-9 only.
bool IsAllDigits(std::string_view text);

// The texts of the selected items of a multiple-selection list, in list order.
std::vector<std::string> CollectSelection(HWND list);

// An argument as it must be typed so that it reads back as one: names with
// blanks or the characters of pipes and redirections are put in quotes.
std::string QuoteArgument(std::string_view argument);
// A line with more words after it: a separating space unless the line is
// empty or ends with one, the words, and a space for what comes next.
std::string WithWordsAdded(const std::string& line, const std::string& words);
// The files of a drop, each quoted where needed, joined by spaces; the drop
// is let go. Empty when it held none.
std::string TakeDroppedFiles(HDROP drop);

// Help: the help file beside the program, by context number or its index.
void ShowHelp(HWND owner, int context);
void ShowHelpIndex(HWND owner);
void CloseHelp(HWND owner);

// Help contexts of the dialogs.
namespace help {
constexpr int kCat = 1, kCd = 2, kCmp = 3, kCp = 4, kCut = 5, kDf = 6, kDiff = 7, kDu = 8,
              kFind = 9, kGrep = 10, kHead = 11, kLpr = 12, kLs = 13, kMv = 14, kReleaseNotes = 15,
              kOd = 16, kPr = 17, kPreferences = 18, kRm = 21, kSort = 22, kTail = 23, kTouch = 24,
              kUniq = 25, kWc = 26;
} // namespace help
