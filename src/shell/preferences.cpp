/*
 * Runs the Preferences and About dialogs. On opening, Preferences fills its two checkboxes, the
 * buffer-size field and one style button from the current settings, and clicks on a style button
 * keep exactly one of them checked. OK stores and applies each setting, then passes the chosen
 * style to CreateMainWindow before storing it. Cancel closes the dialog without storing or
 * applying anything.
 */
#include "shell/preferences.h"

#include "command/control_ids.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "shell/main_window.h"
#include "shell/settings.h"

#include <string>

namespace {

constexpr int kPermanentHistory = 420;
constexpr int kIndependentWindows = 580;
constexpr int kStandard = 1201;
constexpr int kSmall = 1155;
constexpr int kCommandLine = 137;
constexpr int kBufferSize = 127;
constexpr int kReleaseNotes = 405;

// ButtonOf indexes this array by a WindowStyle's integer value, so the order must follow that
// enum, and a style's value must be 0, 1 or 2.
constexpr int kStyleButtons[] = {kStandard, kSmall, kCommandLine};

int ButtonOf(WindowStyle style) {
    return kStyleButtons[static_cast<int>(style)];
}

// Small is tested first, so it wins if both Small and Command Line were somehow checked. With
// neither checked, the answer is Standard.
WindowStyle CheckedStyle(HWND dialog) {
    if (IsDlgButtonChecked(dialog, kSmall))
        return WindowStyle::Small;
    if (IsDlgButtonChecked(dialog, kCommandLine))
        return WindowStyle::CommandLine;
    return WindowStyle::Standard;
}

// Works as a radio group by hand: it clears all three buttons, then checks one, so two styles
// never show at once.
void CheckStyle(HWND dialog, int button) {
    for (int id : kStyleButtons)
        CheckDlgButton(dialog, id, BST_UNCHECKED);
    CheckDlgButton(dialog, button, BST_CHECKED);
}

// The wait cursor covers the main window rebuild that a style change causes, and the previous
// cursor comes back afterwards.
void Accept(HWND dialog) {
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    bool permanent = IsDlgButtonChecked(dialog, kPermanentHistory) != 0;
    StorePermanentHistory(permanent);
    bool independent = IsDlgButtonChecked(dialog, kIndependentWindows) != 0;
    StoreIndependent(independent);
    char typed[16] = {};
    GetDlgItemText(dialog, kBufferSize, typed, sizeof typed);
    // The value applied is whatever StoreBufferSize returns for the typed text, not the raw text.
    ApplyPreferences(permanent, independent, StoreBufferSize(typed));
    // The new style is compared with the stored one before it is stored.
    WindowStyle style = CheckedStyle(dialog);
    CreateMainWindow(MainWindow(), style);
    StoreStyle(style);
    SetCursor(previous);
    EndDialog(dialog, TRUE);
}

} // namespace

void OpenPreferences(HWND main) {
    OpenDialog(GetProgramInstance(), "PREFS", main, PREFSDLGPROC);
}

BOOL PREFSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        CheckDlgButton(dialog, kPermanentHistory, PermanentHistory() ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kIndependentWindows,
                       StoredIndependent() ? BST_CHECKED : BST_UNCHECKED);
        // FALSE shows the size as unsigned.
        SetDlgItemInt(dialog, kBufferSize, WindowBufferSize(), FALSE);
        CheckStyle(dialog, ButtonOf(CurrentStyle()));
        CenterDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (CommandId(wParam)) {
        case kStandard:
        case kSmall:
        case kCommandLine:
            // The clicked button's id is the button to check, so no lookup through ButtonOf is
            // needed.
            CheckStyle(dialog, CommandId(wParam));
            return TRUE;
        case IDOK:
            Accept(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, FALSE);
            return TRUE;
        case kHelpButton:
            ShowHelp(dialog, help::kPreferences);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

// OK and Cancel both end the dialog with TRUE. Release Notes opens help and leaves the dialog
// open.
BOOL ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        CenterDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (CommandId(wParam)) {
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, TRUE);
            return TRUE;
        case kReleaseNotes:
            ShowHelp(dialog, help::kReleaseNotes);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}
