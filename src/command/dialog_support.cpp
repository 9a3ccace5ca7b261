/*
 * Helpers shared by the utility dialogs, for running and placing them, building their Parameters
 * text, reading list selections and dropped files, quoting and joining words, and calling the help
 * file. OpenDialog saves the process's current directory before a dialog and restores it
 * afterwards, since file lists inside the dialog may change it.
 */
#include "command/dialog_support.h"

#include "command/path_helpers.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/host/dos_drives.h"
#include "platform/core/help.h"
#include "platform/core/system.h"
#include "platform/core/window.h"

#include <algorithm>
#include <cstring>

// The directory is restored only when it was readable and has changed, so lists that wandered
// inside the dialog leave no trace.
int OpenDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    std::string directory = DosGetCurrentDirectory();
    DLGPROC procedure = MakeProcInstance(proc ? proc : DEFAULTDLG, instance);
    // A null proc uses DEFAULTDLG, and a zero param selects DialogBox, so zero is never passed on
    // as a parameter.
    int result = param != 0 ? DialogBoxParam(instance, name, owner, procedure, param)
                            : DialogBox(instance, name, owner, procedure);
    FreeProcInstance(procedure);
    if (!directory.empty() && DosGetCurrentDirectory() != directory)
        DosChangeDirectory(directory);
    return result;
}

// Ends the dialog with result 0 on OK, Cancel or close; every other command is left unhandled.
BOOL DEFAULTDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    case WM_COMMAND:
        if (CommandId(wParam) == IDOK || CommandId(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void CenterDialog(HWND dialog) {
    RECT rect;
    GetWindowRect(dialog, &rect);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    // The left edge is rounded to the nearest multiple of 8: a 300-wide dialog on a 640-wide
    // screen gives (340/2 + 4) & ~7 = 168.
    int x = ((GetSystemMetrics(SM_CXSCREEN) - width) / 2 + 4) & ~7;
    int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    MoveWindow(dialog, x, y, width, height, FALSE);
}

void FocusEnd(HWND box) {
    SetFocus(box);
    char className[16];
    GetClassName(box, className, sizeof className);
    auto end = static_cast<WORD>(GetWindowTextLength(box));
    // Class names are compared exactly, case included; a box of any other class only gets the
    // focus.
    if (std::strcmp(className, "edit") == 0)
        SendMessage(box, EM_SETSEL, 0, MAKELONG(end, end));
    else if (std::strcmp(className, "combobox") == 0)
        SendMessage(box, CB_SETEDITSEL, 0, MAKELONG(end, end));
}

// Options, a space when there are any options, then the arguments: "-n" and "a.c" give "-n a.c".
// The same text is also returned.
std::string SetParamText(HWND box, std::string_view options, std::string_view arguments) {
    std::string text;
    if (!options.empty()) {
        text += options;
        text += ' ';
    }
    text += arguments;
    SendMessage(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    FocusEnd(box);
    return text;
}

char OptionLetterOf(std::span<const OptionBox> boxes, int id) {
    for (const OptionBox& box : boxes)
        if (box.id == id)
            return box.letter;
    // 0 when no box has the id.
    return 0;
}

std::string JoinWords(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words)
        joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

bool IsAllDigits(std::string_view text) {
    // False for empty text, and only ASCII digits count.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> CollectSelection(HWND list) {
    std::vector<std::string> items;
    LRESULT count = SendMessage(list, LB_GETSELCOUNT, 0, 0);
    // A single-selection list answers LB_ERR here, so it yields no items.
    if (count <= 0)
        return items;
    std::vector<int> indexes(static_cast<std::size_t>(count));
    count = SendMessage(list, LB_GETSELITEMS, static_cast<WPARAM>(count),
                        reinterpret_cast<LPARAM>(indexes.data()));
    for (LRESULT i = 0; i < count; ++i) {
        WPARAM index = static_cast<WPARAM>(indexes[static_cast<std::size_t>(i)]);
        // Sized from LB_GETTEXTLEN plus one for the terminator, then cut at the first zero.
        std::string text(static_cast<std::size_t>(SendMessage(list, LB_GETTEXTLEN, index, 0)) + 1,
                         '\0');
        SendMessage(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::strlen(text.c_str()));
        items.push_back(std::move(text));
    }
    return items;
}

std::string QuoteArgument(std::string_view argument) {
    if (argument.find_first_of(" \t|<>") == std::string_view::npos)
        return std::string(argument);
    // Double quotes are used unless the argument holds one, then single quotes: my file gives "my
    // file", and a "b" c gives 'a "b" c'.
    char quote = argument.find('"') == std::string_view::npos ? '"' : '\'';
    std::string quoted(1, quote);
    quoted += argument;
    quoted += quote;
    return quoted;
}

std::string WithWordsAdded(const std::string& line, const std::string& words) {
    std::string text = line;
    // Exactly one space separates the line from the words, and a trailing space follows them.
    if (!text.empty() && text.back() != ' ')
        text += ' ';
    return text + words + " ";
}

std::string TakeDroppedFiles(HDROP drop) {
    std::vector<std::string> quoted;
    // The index 0xFFFFFFFF asks DragQueryFile for the number of files dropped.
    UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Each length leaves out the terminator, so one is added; the string is then cut to the
        // characters actually copied.
        std::string path(DragQueryFile(drop, i, nullptr, 0) + 1, '\0');
        path.resize(DragQueryFile(drop, i, path.data(), static_cast<UINT>(path.size())));
        quoted.push_back(QuoteArgument(path));
    }
    // DragFinish releases the drop once all names are read.
    DragFinish(drop);
    return JoinWords(quoted);
}

void ShowHelp(HWND owner, int context) {
    // The help file is looked up beside the program; the three help calls differ only in the
    // command they send.
    WinHelp(owner, ProgramFilePath("vesk.hlp").c_str(), HELP_CONTEXT, static_cast<DWORD>(context));
}

void ShowHelpIndex(HWND owner) {
    WinHelp(owner, ProgramFilePath("vesk.hlp").c_str(), HELP_INDEX, 0);
}

void CloseHelp(HWND owner) {
    WinHelp(owner, ProgramFilePath("vesk.hlp").c_str(), HELP_QUIT, 0);
}
