/*
 * Drives one directory list of a dialog: Fill lists the current directory, Notified tracks focus
 * and handles double clicks, and PostDoubleClick replays one. The list's own directory is restored
 * before each relisting, and once it has wandered its prefix leads every file name it hands out.
 */
#include "command/dialog_file_list.h"

#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/dlg_dir.h"
#include "platform/host/dos_drives.h"
#include "platform/core/window.h"

namespace {

// Directories and drives are listed along with the files.
constexpr UINT kListAttributes = DDL_DIRECTORY | DDL_DRIVES;

} // namespace

void DialogFileList::Fill(HWND dialog) {
    std::string listing = "*.*";
    DlgDirList(dialog, listing, m_listId, m_directoryId, kListAttributes);
    // Read after the listing, so it is the directory the list shows.
    m_directory = DosGetCurrentDirectory();
    m_prefix.clear();
    m_focused = false;
}

std::optional<std::string> DialogFileList::Notified(HWND dialog, WORD code) {
    if (code == LBN_SETFOCUS || code == LBN_KILLFOCUS) {
        m_focused = code == LBN_SETFOCUS;
        return std::nullopt;
    }
    if (code != LBN_DBLCLK)
        return std::nullopt;
    std::string selection;
    // A true answer means a directory or drive was picked and is listed anew; otherwise selection
    // holds a file name.
    if (DlgDirSelect(dialog, selection, m_listId)) {
        // Another list may have wandered elsewhere meanwhile.
        DosChangeDirectory(m_directory);
        selection += "*.*";
        // Only a successful relisting updates the directory and the prefix: a list now in C:/SRC
        // gets the prefix C:/SRC/.
        if (DlgDirList(dialog, selection, m_listId, m_directoryId, kListAttributes)) {
            m_directory = DosGetCurrentDirectory();
            m_prefix = m_directory;
            if (!m_prefix.empty() && m_prefix.back() != '/')
                m_prefix += '/';
        }
        return std::nullopt;
    }
    if (selection.empty())
        return std::nullopt;
    // Before any wandering the prefix is empty, and the bare name is given.
    return m_prefix + selection;
}

// Posted, so the double click is handled after the current message. lParam carries the list's
// handle in its low word and the notification in its high word.
void DialogFileList::PostDoubleClick(HWND dialog) const {
    PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(m_listId),
                MAKELONG(HwndToWord(GetDlgItem(dialog, m_listId)), LBN_DBLCLK));
}
