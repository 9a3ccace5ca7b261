// The Save As dialog, built in memory and run modal over the directory list
// boxes of dlg_dir.h. Listing a directory makes it the current one, so while
// the dialog is open the directory it shows is the current directory and a
// relative name is taken in it; the program's own current directory is put
// back when the dialog closes.
#include "platform/core/file_dialog.h"

#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/dialog_internal.h"
#include "platform/core/dialog_template.h"
#include "platform/core/dlg_dir.h"
#include "platform/core/message_box.h"
#include "platform/core/user_feedback.h"
#include "platform/core/window.h"
#include "platform/host/dos_drives.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kRequestProperty = "Vesk.SaveAs";
constexpr UINT kListedFiles = DDL_READWRITE;
constexpr UINT kListedDirectories = DDL_EXCLUSIVE | DDL_DIRECTORY | DDL_DRIVES;

// What an open Save As dialog works for.
struct SaveAsRequest {
    OPENFILENAME* ofn;
    std::string title;
    std::string initialName;
};

SaveAsRequest& RequestOf(HWND dialog) {
    return *static_cast<SaveAsRequest*>(GetProp(dialog, kRequestProperty));
}

DialogTemplateBlock SaveAsTemplate(const std::string& title) {
    DialogTemplateBlock block =
        DialogTemplateNew(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr,
                          title.c_str(), nullptr, nullptr, 0, 0, 0, 282, 134);
    auto add = [&block](LPCSTR className, LPCSTR text, DWORD style, int id, int x, int y,
                        int width, int height) {
        DialogTemplateAddControl(block, className, text, WS_CHILD | WS_VISIBLE | style, id, x, y,
                                 width, height, 0, nullptr);
    };
    constexpr DWORD kList = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT | LBS_NOTIFY;
    // The controls in tab order: the name, the files, the directories, OK, Cancel.
    add("static", "File &name:", SS_LEFT, -1, 6, 6, 104, 8);
    add("edit", "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kSaveNameBox, 6, 16, 104, 12);
    add("static", "&Files:", SS_LEFT, -1, 6, 34, 104, 8);
    add("listbox", "", kList, kSaveFileList, 6, 44, 104, 84);
    add("static", "&Directories:", SS_LEFT, -1, 116, 6, 104, 8);
    add("static", "", SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, kSaveDirectoryText, 116, 18, 104,
        8);
    add("listbox", "", kList, kSaveDirectoryList, 116, 44, 104, 84);
    add("button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, 226, 16, 50, 14);
    add("button", "Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, 226, 34, 50, 14);
    return block;
}

// Why a typed directory cannot be used for what the access mode asks (F_OK:
// only that it is a directory); empty when it can.
std::string DirectoryProblem(const std::string& typed, int mode) {
    std::optional<std::string> host = DosResolveName(typed);
    if (!host)
        return "No such drive";
    struct stat info {};
    if (stat(host->c_str(), &info) != 0)
        return std::strerror(errno);
    if (!S_ISDIR(info.st_mode))
        return std::strerror(ENOTDIR);
    if (mode != F_OK && access(host->c_str(), mode) != 0)
        return std::strerror(errno);
    return "";
}

bool IsDirectory(const std::string& typed) {
    return DirectoryProblem(typed, F_OK).empty();
}

// A typed directory as messages name it: its whole path.
std::string ShownDirectory(const std::string& typed) {
    std::optional<std::string> host = DosResolveName(typed);
    if (!host)
        return typed;
    std::string shown =
        (std::filesystem::path(DosGetCurrentDirectory()) / *host).lexically_normal().string();
    while (shown.size() > 1 && shown.back() == '/')
        shown.pop_back();
    return shown;
}

void Report(HWND dialog, const std::string& text) {
    MessageBox(dialog, text.c_str(), RequestOf(dialog).title.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// Gives the name box the focus with its text selected, ready to be typed over.
void FocusNameBox(HWND dialog) {
    SetFocus(GetDlgItem(dialog, kSaveNameBox));
    SendDlgItemMessage(dialog, kSaveNameBox, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
}

// Lists a typed directory in both lists and shows its path; false, with
// nothing changed, when it cannot be entered.
bool ListDirectory(HWND dialog, std::string directory) {
    bool drive = directory.size() == 2 && DosHasDrivePrefix(directory);
    if (!drive && directory.back() != '/' && directory.back() != '\\')
        directory += '/';
    std::string request = directory + "*.*";
    if (!DlgDirList(dialog, request, kSaveDirectoryList, kSaveDirectoryText, kListedDirectories))
        return false;
    DlgDirList(dialog, request, kSaveFileList, 0, kListedFiles);
    return true;
}

bool OpenDirectory(HWND dialog, const std::string& typed) {
    if (ListDirectory(dialog, typed))
        return true;
    Report(dialog, "Cannot open " + ShownDirectory(typed) + ": " + DirectoryProblem(typed, X_OK));
    return false;
}

// A list's chosen entry: a directory or drive opens, a file's name goes into
// the name box. False when the list has no entry chosen.
bool TakeChosenEntry(HWND dialog, int listId) {
    std::string selection;
    BOOL directory = DlgDirSelect(dialog, selection, listId);
    if (selection.empty())
        return false;
    if (directory) {
        OpenDirectory(dialog, selection);
        return true;
    }
    SetDlgItemText(dialog, kSaveNameBox, selection.c_str());
    FocusNameBox(dialog);
    return true;
}

// Where the name of a typed path begins: after its last separator or its
// drive prefix.
std::size_t NameStart(const std::string& typed) {
    std::size_t separator = typed.find_last_of("/\\");
    if (separator != std::string::npos)
        return separator + 1;
    return DosHasDrivePrefix(typed) ? 2 : 0;
}

// Closes the dialog with the path of a file its directory can take, once an
// existing file may be replaced; a path longer than the buffer closes it
// answering FALSE.
void Choose(HWND dialog, const std::string& path) {
    SaveAsRequest& request = RequestOf(dialog);
    if (path.size() >= request.ofn->nMaxFile) {
        EndDialog(dialog, FALSE);
        return;
    }
    struct stat info {};
    if ((request.ofn->Flags & OFN_OVERWRITEPROMPT) && lstat(path.c_str(), &info) == 0) {
        std::string question = path + " already exists.\nDo you want to replace it?";
        if (MessageBox(dialog, question.c_str(), request.title.c_str(),
                       MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
            FocusNameBox(dialog);
            return;
        }
    }
    std::memcpy(request.ofn->lpstrFile, path.c_str(), path.size() + 1);
    EndDialog(dialog, TRUE);
}

// OK on the name box: a directory opens (the box empties), a file in a
// directory that can take it is chosen.
void TakeTypedName(HWND dialog) {
    std::string typed = WindowText(GetDlgItem(dialog, kSaveNameBox));
    if (typed.empty()) {
        MessageBeep(0);
        return;
    }
    std::size_t nameStart = NameStart(typed);
    std::string name = typed.substr(nameStart);
    if (name.empty() || name == "." || name == ".." || IsDirectory(typed)) {
        if (OpenDirectory(dialog, typed))
            SetDlgItemText(dialog, kSaveNameBox, "");
        FocusNameBox(dialog);
        return;
    }
    std::string directory = nameStart == 0 ? "." : typed.substr(0, nameStart);
    std::string problem = DirectoryProblem(directory, W_OK | X_OK);
    std::optional<std::string> path = DosDirectoryPath(directory);
    if (!problem.empty() || !path) {
        Report(dialog, "Cannot save in " + ShownDirectory(directory) + ": " + problem);
        FocusNameBox(dialog);
        return;
    }
    if (path->back() != '/')
        *path += '/';
    Choose(dialog, *path + name);
}

BOOL SaveAsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* request = reinterpret_cast<SaveAsRequest*>(lParam);
        SetProp(dialog, kRequestProperty, request);
        LPCSTR initial = request->ofn->lpstrInitialDir;
        if (initial == nullptr || *initial == '\0' || !ListDirectory(dialog, initial))
            ListDirectory(dialog, ".");
        SetDlgItemText(dialog, kSaveNameBox, request->initialName.c_str());
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    int id = CommandId(wParam);
    switch (id) {
    case IDOK: {
        // Enter in a list works on the list's chosen entry.
        HWND focus = GetFocus();
        int focusId = IsChild(dialog, focus) ? GetDlgCtrlID(focus) : 0;
        bool inList = focusId == kSaveFileList || focusId == kSaveDirectoryList;
        if (!inList || !TakeChosenEntry(dialog, focusId))
            TakeTypedName(dialog);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, FALSE);
        return TRUE;
    case kSaveFileList:
    case kSaveDirectoryList:
        if (CommandCode(lParam) == LBN_DBLCLK)
            TakeChosenEntry(dialog, id);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

BOOL GetSaveFileName(OPENFILENAME* ofn) {
    if (ofn == nullptr || ofn->lpstrFile == nullptr || ofn->nMaxFile == 0)
        return FALSE;
    SaveAsRequest request{ofn,
                          ofn->lpstrTitle != nullptr && *ofn->lpstrTitle != '\0' ? ofn->lpstrTitle
                                                                                 : "Save As",
                          std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile))};
    std::string directory = DosGetCurrentDirectory();
    DialogTemplateBlock block = SaveAsTemplate(request.title);
    int result = DialogBoxIndirectParam(GetProgramInstance(), block.data(), ofn->hwndOwner,
                                        SaveAsProc, reinterpret_cast<LPARAM>(&request));
    if (!directory.empty() && DosGetCurrentDirectory() != directory)
        DosChangeDirectory(directory);
    return result == TRUE ? TRUE : FALSE;
}
