// The output window's commands: copy, find, save, clear, and the menu that
// offers them.
#include "output/wstdio.h"

#include "platform/core/clipboard.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/file_dialog.h"
#include "platform/core/menu.h"
#include "platform/core/message_box.h"
#include "platform/core/user_feedback.h"
#include "platform/core/window.h"
#include "platform/host/dos_files.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// The Find dialog's controls.
constexpr int kFindWhat = 1152;
constexpr int kMatchCase = 1040;
constexpr int kUp = 1056;
constexpr int kDown = 1057;

// The menu's commands.
enum MenuCommand : UINT { kCopy = 1, kSelectAll, kFind, kSaveAs, kClear };

// The window the output window's messages belong to: its top-level window.
HWND MessageOwnerOf(HWND window) {
    HWND top = window;
    while (GetParent(top) != nullptr)
        top = GetParent(top);
    return top;
}

// The Find dialog stays open while the user finds one occurrence after
// another; the output window behind it shows each.
BOOL FindDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static WStdIO* output = nullptr;
    switch (message) {
    case WM_INITDIALOG: {
        output = reinterpret_cast<WStdIO*>(lParam);
        const WStdIO::FindRequest& last = output->LastFind();
        SetDlgItemText(dialog, kFindWhat, last.text.c_str());
        CheckDlgButton(dialog, kMatchCase, last.matchCase ? BST_CHECKED : BST_UNCHECKED);
        CheckRadioButton(dialog, kUp, kDown, last.down ? kDown : kUp);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            std::string what = WindowText(GetDlgItem(dialog, kFindWhat));
            if (what.empty()) {
                MessageBeep(0);
                return TRUE;
            }
            bool down = IsDlgButtonChecked(dialog, kDown) == BST_CHECKED;
            output->LastFind() = {what, IsDlgButtonChecked(dialog, kMatchCase) == BST_CHECKED, down};
            output->FindNext(down, dialog);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

} // namespace

bool WStdIO::CopySelection() {
    std::string text = SelectedText();
    if (text.empty() || !OpenClipboard(m_window))
        return false;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GHND, text.size() + 1);
    if (block != nullptr) {
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
    return block != nullptr;
}

void WStdIO::FindNext(bool down, HWND owner) {
    if (m_ring == nullptr)
        return;
    if (m_find.text.empty()) {
        OpenFind();
        return;
    }
    TextPlace start = std::min(m_anchor, m_caret);
    TextPlace end = std::max(m_anchor, m_caret);
    std::optional<FoundText> found =
        FindText(*m_ring, m_find.text, down ? end : start, down, m_find.matchCase);
    if (!found) {
        std::string message = "Cannot find \"" + m_find.text + "\"";
        MessageBox(owner ? owner : MessageOwnerOf(m_window), message.c_str(), "Find",
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    Select(found->start, found->end);
    ShowPlace(found->start);
    ShowPlace(found->end);
}

void WStdIO::OpenFind() {
    // The dialog starts with the selected text, when it is on one line.
    std::string selected = SelectedText();
    if (!selected.empty() && selected.find('\n') == std::string::npos)
        m_find.text = selected;
    DialogBoxParam(GetProgramInstance(), "OUTPUTFIND", MessageOwnerOf(m_window), FindDialogProc,
                   reinterpret_cast<LPARAM>(this));
}

// The window's text goes to the file whole or not at all: a failed write
// leaves no file, and a file replaced keeps every byte until the new one is
// complete.
void WStdIO::SaveAs() {
    if (m_ring == nullptr)
        return;
    HWND owner = MessageOwnerOf(m_window);
    char path[4096] = "output.txt";
    OPENFILENAME request;
    request.hwndOwner = owner;
    request.lpstrFile = path;
    request.nMaxFile = sizeof path;
    request.lpstrTitle = "Save As";
    request.Flags = OFN_OVERWRITEPROMPT;
    if (!GetSaveFileName(&request))
        return;
    if (!DosWriteWholeFile(path, TextBetween(*m_ring, TextPlace{}, EndOf(*m_ring)))) {
        std::string message = std::string("Can't write ") + path + ": " + std::strerror(errno);
        MessageBox(owner, message.c_str(), "Save As", MB_OK | MB_ICONSTOP);
    }
}

void WStdIO::Clear() {
    if (m_ring == nullptr)
        return;
    m_ring->Clear();
    m_anchor = m_caret = TextPlace{};
    m_unscrolledLines = 0;
    m_backToLineStart = m_longestColumnGrew = false;
    FitScrollRanges();
    if (IsShowing())
        InvalidateRect(m_window, nullptr, TRUE);
}

// The menu shows at the point clicked, or (from the keyboard) at the
// selection's end when it is in view, else at the window's top-left corner.
void WStdIO::ShowMenu(LPARAM at) {
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, HasSelection() ? MF_STRING : MF_GRAYED, kCopy, "&Copy\tCtrl+C");
    AppendMenu(menu, MF_STRING, kSelectAll, "Select &All\tCtrl+A");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, kFind, "&Find...\tCtrl+F");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, kSaveAs, "Save &As...");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, kClear, "C&lear");
    POINT where{static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(at))),
                static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(at)))};
    if (at == -1) {
        where = POINT{0, 0};
        long row = m_caret.line - m_verticalPosition;
        if (row >= 0 && row < m_rowsShown)
            where = POINT{(m_caret.column - m_horizontalPosition) * m_characterWidth,
                          static_cast<int>(row + 1) * m_lineHeight};
        ClientToScreen(m_window, &where);
    }
    UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD, where.x, where.y, 0, m_window, nullptr);
    DestroyMenu(menu);
    switch (chosen) {
    case kCopy:
        CopySelection();
        break;
    case kSelectAll:
        SelectAll();
        break;
    case kFind:
        OpenFind();
        break;
    case kSaveAs:
        SaveAs();
        break;
    case kClear:
        Clear();
        break;
    default:
        break;
    }
}
