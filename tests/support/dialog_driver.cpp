/*
 * Works a dialog's controls by id through the test input functions, pumping messages after each
 * step so the dialog has reacted before the test reads it back. Run hands the drive function to
 * OnNextDialog before opening the dialog, so the function runs the first time the modal loop
 * waits, and passes the address of a string that the dialog procedure fills with its command.
 */
#include "support/dialog_driver.h"

#include "command/dialog_support.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/system.h"
#include "support/layer_testing.h"
#include "platform/core/window.h"

std::string Text(HWND dialog, int id) {
    char text[512] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void Click(HWND dialog, int id) {
    TestClick(GetDlgItem(dialog, id));
    TestPumpMessages();
}

void TypeInto(HWND dialog, int id, const std::string& text) {
    SetFocus(GetDlgItem(dialog, id));
    // Selects from the start to the highest position, that is, all the text, so the typed text
    // replaces it instead of being inserted.
    SendDlgItemMessage(dialog, id, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
    TestTypeText(text);
    TestPumpMessages();
}

void Pick(HWND dialog, int listId, const char* entry) {
    HWND list = GetDlgItem(dialog, listId);
    auto index = static_cast<int>(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(entry)));
    // LB_FINDSTRINGEXACT answers a negative index when no entry matches; the assertion then fails
    // the test and names the missing entry.
    ASSERT_GE(index, 0) << entry;
    TestDoubleClickListItem(list, index);
    TestPumpMessages();
}

std::string UtilityDialogFixture::Run(const char* name, DLGPROC proc,
                                      std::function<void(HWND)> drive) {
    std::string command;
    // Must come first: the layer records a new dialog for the action only while an action is set,
    // so setting it after OpenDialog would never run it.
    OnNextDialog(std::move(drive));
    OpenDialog(GetProgramInstance(), name, nullptr, proc, reinterpret_cast<LPARAM>(&command));
    return command;
}
