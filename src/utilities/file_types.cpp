/*
 * Keeps a list of file types as the key names of the FileTypes section of the profile.
 * FillFileTypes puts each key into a combo box, and the Add File Type dialog writes a typed type
 * back as a key with an empty value.
 */
#include "utilities/file_types.h"

#include "command/dialog_support.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/host/profile.h"
#include "platform/core/system.h"
#include "platform/core/window.h"

#include <string>

namespace {

const char* const kSection = "FileTypes";
const char* const kProfile = "vesk.ini";

std::string Text(HWND window) {
    // One extra char is allocated because GetWindowText counts the terminating null in its size
    // limit; the resize then cuts the string to the count actually copied.
    std::string text(static_cast<std::size_t>(GetWindowTextLength(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowText(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

void FillFileTypes(HWND combo) {
    for (const auto& [type, value] : ReadProfileSection(kSection, kProfile))
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type.c_str()));
    // Index 0 is selected after filling; with no types the list has nothing to select.
    SendMessage(combo, CB_SETCURSEL, 0, 0);
}

void RunAddFileType(HWND owner) {
    OpenDialog(GetProgramInstance(), "AddType", owner, ADDTYPE);
}

// A type is stored as a key with an empty value; an empty type is not stored.
BOOL ADDTYPE(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CenterDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        // OK closes the dialog with TRUE whether or not a type was written; Cancel closes it with
        // FALSE.
        if (CommandId(wParam) == IDOK) {
            const std::string type = Text(GetDlgItem(dialog, kFileTypeEdit));
            if (!type.empty())
                WritePrivateProfileString(kSection, type.c_str(), "", kProfile);
            EndDialog(dialog, TRUE);
            return TRUE;
        }
        if (CommandId(wParam) == IDCANCEL) {
            EndDialog(dialog, FALSE);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
