// cd: changes the current drive and directory that all later commands use.
// pwd: writes the current directory.
//
//   cd [DIRECTORY | x: | x:DIRECTORY]
//   pwd [> OUTPUT]
//
// "cd x:" makes drive x current in the directory it last had there; each drive
// keeps its own current directory. A directory that cannot be entered is
// reported and nothing changes. cd without an operand changes nothing and
// succeeds. Paths keep the case the file system has.
//
// The cd dialog browses drives and directories in a combo box (Enter on an
// entry chosen in its list opens it); OK returns "cd" and the directory
// reached (or the path typed into the combo box), and the browsing itself is
// undone whatever the button.
#include "utilities/cd_pwd.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/dlg_dir.h"
#include "platform/host/dos_drives.h"
#include "platform/core/window.h"
#include "utilities/stage_io.h"

#include <string>

namespace {

constexpr int kDirectoryCombo = 300;
constexpr int kSelectedDirectory = 240;
constexpr UINT kDirectoriesAndDrives = DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY;

// The cd dialog's state while it is open.
struct CdDialogState {
    std::string* result = nullptr;
    bool comboHasFocus = false;
};

CdDialogState g_cdDialog;

std::string ComboEditText(HWND dialog) {
    HWND combo = GetDlgItem(dialog, kDirectoryCombo);
    std::string text(static_cast<std::size_t>(GetWindowTextLength(combo)) + 1, '\0');
    text.resize(
        static_cast<std::size_t>(GetWindowText(combo, text.data(), static_cast<int>(text.size()))));
    return text;
}

void ListDirectories(HWND dialog, std::string request) {
    DlgDirListComboBox(dialog, request, kDirectoryCombo, kSelectedDirectory, kDirectoriesAndDrives);
}

void OpenComboSelection(HWND dialog) {
    std::string selection;
    if (DlgDirSelectComboBox(dialog, selection, kDirectoryCombo))
        ListDirectories(dialog, selection + "*.*");
}

// Whether the combo box's field shows the entry chosen in its list (picked
// with the arrows or the mouse) rather than something typed.
bool FieldShowsChosenEntry(HWND dialog, const std::string& field) {
    HWND combo = GetDlgItem(dialog, kDirectoryCombo);
    LRESULT chosen = SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (chosen < 0 || field.empty())
        return false;
    std::string entry(
        static_cast<std::size_t>(SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(chosen), 0)),
        '\0');
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(chosen),
                reinterpret_cast<LPARAM>(entry.data()));
    return entry == field;
}

// OK in the combo box: a chosen entry opens, as a double click does; a typed
// path is the command's; an empty field takes the directory reached.
bool OkOpensEntry(HWND dialog) {
    if (!g_cdDialog.comboHasFocus)
        return false;
    std::string field = ComboEditText(dialog);
    if (!FieldShowsChosenEntry(dialog, field))
        return false;
    OpenComboSelection(dialog);
    return true;
}

} // namespace

const Utility kCdUtility = {"cd", "\tChange directory", 0, CDDLGPROC, CdRun};
const Utility kPwdUtility = {"pwd", "\tShow current directory", 1, nullptr, PwdRun};

int CdRun(const char* stageText) {
    ArgScanner scanner(stageText);
    int count = 0;
    std::string target;
    while (const char* argument = scanner.NextArgument()) {
        target = argument;
        ++count;
    }
    if (count == 0)
        return 1;
    if (count > 1) {
        ShowError(MessageOwner(), "Cannot change to multiple directories");
        return 0;
    }
    // The change either happens whole or not at all: the drive and every
    // drive's directory stay as they were on failure.
    if (!DosChangeDirectory(target)) {
        ShowError(MessageOwner(), "Cannot change directory to %s", target.c_str());
        return 0;
    }
    return 1;
}

int PwdRun(const char* stageText) {
    FileArgScanner scanner(stageText, "", kPlainFiles);
    // The directory may have been removed or moved away under the run.
    std::string directory = DosGetCurrentDirectory();
    if (directory.empty()) {
        ShowError(MessageOwner(), "Can't find the current directory");
        return 0;
    }
    StageOutput output(scanner.OutputName());
    if (!output.Available())
        return 0;
    output.Printf("%s\n", directory.c_str());
    return output.Close() ? 1 : 0;
}

BOOL CDDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        g_cdDialog = {reinterpret_cast<std::string*>(lParam), false};
        if (g_cdDialog.result != nullptr)
            g_cdDialog.result->clear();
        CenterDialog(dialog);
        ListDirectories(dialog, "*.*");
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (CommandId(wParam)) {
    case kDirectoryCombo:
        switch (CommandCode(lParam)) {
        case CBN_SETFOCUS:
            g_cdDialog.comboHasFocus = true;
            return TRUE;
        case CBN_KILLFOCUS:
            g_cdDialog.comboHasFocus = false;
            return TRUE;
        case CBN_DBLCLK:
            OpenComboSelection(dialog);
            return TRUE;
        default:
            return FALSE;
        }
    case IDOK:
        // The dialog's opener puts the directory back as it was; the command
        // makes the change when it runs.
        if (OkOpensEntry(dialog))
            return TRUE;
        if (g_cdDialog.result != nullptr) {
            std::string typed = g_cdDialog.comboHasFocus ? ComboEditText(dialog) : "";
            std::string directory = typed.empty() ? DosGetCurrentDirectory() : typed;
            *g_cdDialog.result = "cd " + QuoteArgument(directory);
        }
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
    case kHelpButton:
        ShowHelp(dialog, help::kCd);
        return TRUE;
    default:
        return FALSE;
    }
}
