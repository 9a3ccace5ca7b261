// The command bar's line: checked as it is typed, and submitted with OK (a
// utility line through the execute message, any other line as a program).
#include "shell/main_window.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/stage_parser.h"
#include "command/utility_table.h"
#include "output/messages.h"
#include "platform/core/controls.h"
#include "platform/host/process.h"
#include "platform/core/window.h"
#include "shell/command_bar_state.h"

#include <string>
#include <vector>

// Scans the line's stage words and answers true at the first whose text names no utility, leaving
// that word's range in word. With includingFirst false the first word is skipped, because the
// caller has already looked it up.
bool FindUnknownStage(const std::string& line, bool includingFirst, WordRange& word) {
    bool malformed = false;
    std::vector<StageWord> words = StageWords(line, malformed);
    for (std::size_t i = includingFirst ? 0 : 1; i < words.size(); ++i) {
        word = WordRange{words[i].start, words[i].end};
        if (FindUtility(line.substr(word.start, word.end - word.start)) == nullptr)
            return true;
    }
    return false;
}

// An empty box, or one holding only spaces, does nothing, and a line the last check marked invalid
// is refused. The first word picks the path: a name missing from the utility table is started as a
// program, and anything else runs as stages.
void SubmitCommandLine(HWND main) {
    Shell& s = S();
    FocusEnd(s.commandBox);
    std::string text = WindowText(s.commandBox);
    if (text.empty())
        return;
    if (s.invalid) {
        ShowError(main, "The command line is invalid");
        return;
    }
    WordRange first;
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return;
    std::size_t end = text.find(' ', start);
    first = WordRange{start, end == std::string::npos ? text.size() : end};
    if (FindUtility(text.substr(first.start, first.end - first.start)) == nullptr) {
        UINT started = WinExec(text.c_str(), SW_SHOWNORMAL);
        // WinExec answers 32 or less on failure. 0 means out of memory; 2 and 3 (file or path not
        // found) mark the first word as an unknown command; other codes report the line from its
        // first word on.
        if (started <= 32) {
            if (started == 0) {
                ShowError(main, "Not enough memory to execute");
            } else if (started == 2 || started == 3) {
                ShowError(main, "Unknown command");
                SelectInBox(first.start, first.end);
                s.invalid = true;
            } else {
                ShowError(main, "Error executing %s", text.c_str() + first.start);
            }
            return;
        }
    } else {
        WordRange unknown;
        if (FindUnknownStage(text, false, unknown)) {
            ShowError(main, "Unknown command");
            SelectInBox(unknown.start, unknown.end);
            s.invalid = true;
            return;
        }
        SelectInBox(0, 0xFFFF);
        // The bar takes no input until the whole line has run; the execute
        // handler gives it back.
        EnableWindow(main, FALSE);
        SendMessage(main, kExecuteMessage, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // A history line submitted unchanged is already in the list, so it is not added again. Any
    // other line goes in at the top, index 0. If that insert fails, the last entry is dropped and
    // the insert is tried once more.
    if (s.fromHistory) {
        s.fromHistory = false;
    } else {
        LRESULT inserted =
            SendMessage(s.commandBox, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (inserted == CB_ERR || inserted == CB_ERRSPACE) {
            LRESULT count = SendMessage(s.commandBox, CB_GETCOUNT, 0, 0);
            SendMessage(s.commandBox, CB_DELETESTRING, static_cast<WPARAM>(count - 1), 0);
            SendMessage(s.commandBox, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
    }
    SetCommandText("");
}

// Option checking is turned off here. On failure the scanner's message is shown and its error
// range is selected in the box's edit field, with both offsets cut to 16 bits. The function
// answers whether the line is valid.
bool CheckCommandLine(HWND main, HWND box) {
    ArgScanner scanner(WindowText(box));
    scanner.SetCheckOptions(false);
    if (scanner.Validate())
        return true;
    std::string message;
    ArgScanner::ErrorRange range;
    scanner.GetError(message, range);
    ShowError(main, "%s", message.c_str());
    SendMessage(box, CB_SETEDITSEL, 0,
                MAKELONG(static_cast<WORD>(range.start), static_cast<WORD>(range.end)));
    return false;
}
