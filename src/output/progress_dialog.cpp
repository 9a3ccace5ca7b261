// The progress dialogs.
#include "output/progress_dialog.h"

#include "output/messages.h"
#include "output/run_control.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/dialog_template.h"
#include "platform/host/dos_drives.h"
#include "platform/host/profile.h"
#include "platform/core/window.h"

#include <string>

namespace {

constexpr int kMessageId = 100;
const char* const kThis = "This";
const char* const kProfile = "vesk.ini";
const char* const kSection = "Cancel";

} // namespace

CancelDlg::CancelDlg(HWND owner, const char* caption, const char* text)
    : m_owner(owner), m_caption(caption ? caption : ""), m_text(text ? text : "") {
    // EnableWindow answers nonzero when the window was already disabled, so only windows this
    // dialog actually disabled are recorded; the walk covers the owner and every parent above it,
    // and a null owner disables nothing.
    for (HWND window = owner; window != nullptr; window = GetParent(window))
        if (!EnableWindow(window, FALSE))
            m_disabled.push_back(window);
}

CancelDlg::~CancelDlg() {
    // The owner chain gets its input back before the dialog window goes, whether or not the dialog
    // was ever shown.
    EnableOwnerChain();
    if (m_dialog != nullptr)
        DestroyWindow(m_dialog);
}

// Only what this dialog disabled comes back: a command bar that disabled
// itself for a whole command line stays disabled.
void CancelDlg::EnableOwnerChain() {
    for (HWND window : m_disabled)
        EnableWindow(window, TRUE);
    m_disabled.clear();
}

// With messages off (a command-line run) there is no dialog: the work runs
// and can still be stopped, and nothing of the dialog is kept in the settings.
void CancelDlg::Show() {
    if (!MessagesEnabled())
        return;
    if (m_dialog == nullptr)
        MakeDialog();
    if (m_dialog != nullptr) {
        ShowWindow(m_dialog, SW_SHOWNORMAL);
        UpdateWindow(m_dialog);
    }
}

void CancelDlg::MakeDialog() {
    // A fixed place of 55, 40 dialog units, a message 8 units high and the button at 26.
    MakeFromTemplate(55, 40, 8, 26);
}

void CancelDlg::MakeFromTemplate(int x, int y, int messageHeight, int buttonTop) {
    DialogTemplateBlock block =
        DialogTemplateNew(WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr, m_caption.c_str(), nullptr,
                          nullptr, 0, x, y, 120, 50);
    DialogTemplateAddControl(block, "static", m_text.c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER,
                             kMessageId, 10, 10, 100, messageHeight, 0, nullptr);
    DialogTemplateAddControl(block, "button", "Cancel",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDCANCEL, 44,
                             buttonTop, 32, 14, 0, nullptr);
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowWord(m_owner, GWW_HINSTANCE));
    DLGPROC procedure = MakeProcInstance(CancelDlgProc, instance);
    // The object reaches the dialog procedure as the WM_INITDIALOG parameter, where it is tied to
    // the window and m_dialog is already set; a failed creation leaves m_dialog null.
    m_dialog = CreateDialogIndirectParam(instance, block.data(), m_owner, procedure,
                                         reinterpret_cast<LPARAM>(this));
}

void CancelDlg::SetText(const char* text) {
    // Before the dialog is made, or after it is gone, the new text is dropped and not kept for
    // later.
    if (m_dialog == nullptr || text == nullptr)
        return;
    m_text = text;
    SetDlgItemText(m_dialog, kMessageId, m_text.c_str());
}

int CancelDlg::Poll() {
    // A handler run meanwhile may change the current directory; the utility
    // works on relative names, so the directory comes back as it was.
    std::string directory;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // WM_QUIT is posted again so the program's own message loop still sees it and ends;
            // this poll stops dispatching at once.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Read once per poll, only when there is a message to dispatch, and before the first one
        // runs.
        if (directory.empty())
            directory = DosGetCurrentDirectory();
        if (m_dialog != nullptr && IsDialogMessage(m_dialog, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (!directory.empty() && DosGetCurrentDirectory() != directory)
        DosChangeDirectory(directory);
    return m_cancelled || StopRequested() ? 1 : 0;
}

void CancelDlg::Cancel() {
    // Once cancelled, every later poll answers 1; destroying the window leads to WM_DESTROY, which
    // clears m_dialog.
    m_cancelled = 1;
    EnableOwnerChain();
    DestroyWindow(m_dialog);
}

CancelDlg* CancelDlg::ObjectOf(HWND dialog) {
    return static_cast<CancelDlg*>(GetProp(dialog, kThis));
}

BOOL CancelDlg::CancelDlgProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SetProp(dialog, kThis, reinterpret_cast<HANDLE>(lParam));
        auto* self = reinterpret_cast<CancelDlg*>(lParam);
        self->m_dialog = dialog;
        self->Placed();
        return TRUE;
    }
    case WM_COMMAND:
        // Any command from the dialog counts as a cancel; Cancelling runs first, while the window
        // still exists.
        if (CancelDlg* self = ObjectOf(dialog)) {
            self->Cancelling();
            self->Cancel();
        }
        return TRUE;
    case WM_DESTROY:
        // The dialog window is going: the object forgets it.
        if (CancelDlg* self = ObjectOf(dialog))
            self->m_dialog = nullptr;
        RemoveProp(dialog, kThis);
        return TRUE;
    default:
        return FALSE;
    }
}

CancelDlgProfile::CancelDlgProfile(HWND owner, const char* caption, const char* text)
    : CancelDlg(owner, caption, text) {
    LoadPosition();
    if (MessagesEnabled())
        Show();
}

CancelDlgProfile::~CancelDlgProfile() {
    // Runs before the base destructor, so the window still exists and its last place is saved;
    // after a cancel the window is already gone and the place saved then stands.
    SavePosition();
}

void CancelDlgProfile::MakeDialog() {
    LONG units = GetDialogBaseUnits();
    // The saved place is in pixels and the template wants dialog units, a quarter of the base
    // width across and an eighth of the base height down: with base units 8 by 16, Left 208 and
    // Top 100 give 104 and 50.
    int x = m_x * 4 / LOWORD(static_cast<std::uintptr_t>(units));
    int y = m_y * 8 / HIWORD(static_cast<std::uintptr_t>(units));
    MakeFromTemplate(x, y, 18, 31);
}

void CancelDlgProfile::Placed() {
    // Moves the dialog to the exact saved pixels, since the integer division into dialog units
    // rounds.
    SetWindowPos(m_dialog, nullptr, m_x, m_y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CancelDlgProfile::Cancelling() {
    SavePosition();
}

void CancelDlgProfile::LoadPosition() {
    // Without a saved entry the dialog goes to 208, 100.
    m_x = static_cast<short>(GetPrivateProfileInt(kSection, "Left", 208, kProfile));
    m_y = static_cast<short>(GetPrivateProfileInt(kSection, "Top", 100, kProfile));
}

void CancelDlgProfile::SavePosition() {
    // With no window (messages off, or the dialog already destroyed) nothing is written.
    if (m_dialog == nullptr)
        return;
    RECT rect;
    GetWindowRect(m_dialog, &rect);
    m_x = static_cast<short>(rect.left);
    m_y = static_cast<short>(rect.top);
    WritePrivateProfileString(kSection, "Top", std::to_string(m_y).c_str(), kProfile);
    WritePrivateProfileString(kSection, "Left", std::to_string(m_x).c_str(), kProfile);
}
