// Directory list boxes over the DOS-style file services.
#include "platform/core/dlg_dir.h"

#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/window.h"
#include "platform/core/window_object.h"
#include "platform/host/dos_drives.h"
#include "platform/host/dos_find.h"

#include <cctype>
#include <vector>

namespace {

// '[' counts as a wildcard too, so a request holding one is always split instead of being tried as
// a directory.
bool HasWildcard(const std::string& text) {
    return text.find_first_of("*?[") != std::string::npos;
}

// Splits "[directory/]pattern" at its last separator (or after "x:").
void SplitPattern(const std::string& request, std::string& directory, std::string& pattern) {
    // With no separator but a drive prefix the cut falls after the colon: "c:*.txt" gives
    // directory "c:" and pattern "*.txt".
    std::size_t cut = request.find_last_of("/\\");
    if (cut == std::string::npos && DosHasDrivePrefix(request))
        cut = 1;
    if (cut == std::string::npos) {
        directory.clear();
        pattern = request;
        return;
    }
    directory = request.substr(0, cut + 1);
    pattern = request.substr(cut + 1);
    // A drive root keeps its separator; other directories lose the trailing one.
    if (directory.size() > 1 && !(directory.size() == 3 && directory[1] == ':') &&
        (directory.back() == '/' || directory.back() == '\\'))
        directory.pop_back();
}

// The current directory is a root when it is "/" or the root of any drive letter; Entries then
// leaves out "[..]".
bool AtDriveRoot(const std::string& current) {
    if (current == "/")
        return true;
    for (char letter : DosDriveLetters())
        if (DosDriveRoot(letter) == current)
            return true;
    return false;
}

std::vector<std::string> Entries(const std::string& pattern, UINT fileType) {
    std::vector<std::string> entries;
    // The hidden and system bits of fileType are passed on as the search's visibility.
    unsigned visibility = fileType & (DDL_HIDDEN | DDL_SYSTEM);
    DosFind find;
    // DDL_EXCLUSIVE leaves out files; directories that match the pattern are skipped here because
    // the second search lists them.
    if (!(fileType & DDL_EXCLUSIVE) && find.First(pattern, visibility)) {
        do {
            if (!(find.Record().Attributes() & FA_DIREC))
                entries.push_back(find.Record().Name());
        } while (find.Next());
    }
    // Directories are searched with "*" rather than the pattern, so "*.txt" still lists every
    // subdirectory; First restarts the same finder.
    if ((fileType & DDL_DIRECTORY) && find.First("*", visibility | FA_DIREC)) {
        bool root = AtDriveRoot(DosGetCurrentDirectory());
        do {
            const std::string& name = find.Record().Name();
            // Skips plain files, "." and, at a drive root, "..".
            if (!(find.Record().Attributes() & FA_DIREC) || name == "." || (name == ".." && root))
                continue;
            entries.push_back("[" + name + "]");
        } while (find.Next());
    }
    // Drives come last, each as "[-c-]" with its letter in lower case.
    if (fileType & DDL_DRIVES)
        for (char letter : DosDriveLetters())
            entries.push_back(std::string("[-") + static_cast<char>(std::tolower(letter)) + "-]");
    return entries;
}

int ListInto(HWND dialog, std::string& request, int controlId, int staticId, UINT fileType,
             UINT resetMessage, UINT addMessage) {
    std::string directory;
    std::string pattern;
    // A request without wildcards that names a directory lists all of it: "docs" gives directory
    // "docs" and pattern "*.*".
    if (!HasWildcard(request) && DosDirectoryPath(request)) {
        directory = request;
        pattern = "*.*";
    } else {
        SplitPattern(request, directory, pattern);
    }
    // A request such as "docs/" splits into an empty pattern, which also means everything.
    if (pattern.empty())
        pattern = "*.*";
    // The directory is entered before any search, so Entries' pattern and its "*" search run
    // inside it; failing here answers 0 before the request or the controls change.
    if (!directory.empty() && !DosChangeDirectory(directory))
        return 0;
    request = pattern;
    if (controlId != 0) {
        HWND control = GetDlgItem(dialog, controlId);
        // Redraw stays off while the items go in, and the invalidation after turning it back on
        // repaints the list once.
        SendMessage(control, WM_SETREDRAW, FALSE, 0);
        SendMessage(control, resetMessage, 0, 0);
        for (const std::string& entry : Entries(pattern, fileType))
            SendMessage(control, addMessage, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        SendMessage(control, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(control, nullptr, TRUE);
    }
    if (staticId != 0) {
        // The end of a long path is what tells where the list is.
        if (layer::Window* label = layer::Find(GetDlgItem(dialog, staticId))) {
            // The style is set on the core's window and mirrored to the driver before the path
            // text arrives.
            label->style |= SS_PATHELLIPSIS;
            layer::Mirror(label, layer::kChangeStyle);
        }
        // After the change above this is the directory just listed.
        SetDlgItemText(dialog, staticId, DosGetCurrentDirectory().c_str());
    }
    return TRUE;
}

// "[-c-]" is the drive c, "[name]" the directory name; anything else a file.
BOOL ReadSelection(const std::string& entry, std::string& selection) {
    // The drive form is tested first because "[-c-]" also fits the bracket form and would
    // otherwise read as the directory "-c-/".
    if (entry.size() == 5 && entry.compare(0, 2, "[-") == 0 && entry.compare(3, 2, "-]") == 0) {
        selection = std::string(1, entry[2]) + ":";
        return TRUE;
    }
    if (entry.size() > 2 && entry.front() == '[' && entry.back() == ']') {
        // The parent entry "[..]" yields "../".
        selection = entry.substr(1, entry.size() - 2) + "/";
        return TRUE;
    }
    selection = entry;
    return FALSE;
}

BOOL SelectFrom(HWND dialog, std::string& selection, int controlId, UINT getCurrent, UINT getLength,
                UINT getText) {
    // Cleared first, so every FALSE answer that comes from a missing selection or control leaves
    // it empty.
    selection.clear();
    HWND control = GetDlgItem(dialog, controlId);
    LRESULT index = SendMessage(control, getCurrent, 0, 0);
    // A negative index is the control's answer when no row is selected.
    if (control == nullptr || index < 0)
        return FALSE;
    LRESULT length = SendMessage(control, getLength, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return FALSE;
    // One more byte for the NUL the control writes, trimmed off by the resize below.
    std::string entry(static_cast<std::size_t>(length) + 1, '\0');
    SendMessage(control, getText, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(entry.data()));
    entry.resize(static_cast<std::size_t>(length));
    return ReadSelection(entry, selection);
}

} // namespace

int DlgDirList(HWND dialog, std::string& request, int listId, int staticId, UINT fileType) {
    // A list box is reset and filled with LB_ messages.
    return ListInto(dialog, request, listId, staticId, fileType, LB_RESETCONTENT, LB_ADDSTRING);
}

int DlgDirListComboBox(HWND dialog, std::string& request, int comboId, int staticId,
                       UINT fileType) {
    // A combo box is filled the same way through its CB_ messages.
    return ListInto(dialog, request, comboId, staticId, fileType, CB_RESETCONTENT, CB_ADDSTRING);
}

BOOL DlgDirSelect(HWND dialog, std::string& selection, int listId) {
    // The chosen row is read with the list box's LB_ messages.
    return SelectFrom(dialog, selection, listId, LB_GETCURSEL, LB_GETTEXTLEN, LB_GETTEXT);
}

BOOL DlgDirSelectComboBox(HWND dialog, std::string& selection, int comboId) {
    // CB_GETLBTEXTLEN and CB_GETLBTEXT read the row from the combo box's list.
    return SelectFrom(dialog, selection, comboId, CB_GETCURSEL, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}
