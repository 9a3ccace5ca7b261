// Clipboard pseudo-files. Every file, lock and the clipboard itself are
// released on every path.
#include "command/clipboard_files.h"

#include "output/messages.h"
#include "platform/core/clipboard.h"
#include "platform/host/dos_files.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Holds the clipboard open for a scope.
class OpenedClipboard {
  public:
    // Records whether OpenClipboard succeeded, so the destructor closes only a clipboard this
    // object opened.
    explicit OpenedClipboard(HWND owner) : m_open(OpenClipboard(owner) != FALSE) {}
    ~OpenedClipboard() {
        if (m_open)
            CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool IsOpen() const { return m_open; }

  private:
    bool m_open;
};

// Holds a global block locked for a scope.
class LockedBlock {
  public:
    // GlobalLock may answer null; Data() is then null and the destructor does not unlock.
    explicit LockedBlock(HGLOBAL block)
        : m_block(block), m_data(static_cast<char*>(GlobalLock(block))) {}
    ~LockedBlock() {
        if (m_data != nullptr)
            GlobalUnlock(m_block);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    char* Data() const { return m_data; }

  private:
    HGLOBAL m_block;
    char* m_data;
};

} // namespace

std::optional<std::string> ClipboardToFile(HWND owner) {
    // Checked before opening, so a clipboard without text is never opened.
    if (!IsClipboardFormatAvailable(CF_TEXT))
        return std::nullopt;
    OpenedClipboard clipboard(owner);
    if (!clipboard.IsOpen())
        return std::nullopt;
    HGLOBAL block = GetClipboardData(CF_TEXT);
    if (block == nullptr)
        return std::nullopt;
    // Destroyed in reverse order, the lock is released before the clipboard is closed, and it
    // covers the write below.
    LockedBlock text(block);
    std::string name;
    FilePtr file;
    // The file is opened only when GetTempFileName answers nonzero; a name it produced that could
    // not be opened is deleted.
    if (GetTempFileName(0, "CLP", 0, name) != 0)
        file = DosOpenFile(name, "wb");
    if (!file) {
        if (!name.empty())
            DosDeleteFile(name);
        ShowError(owner, "Can't open clipboard file");
        return std::nullopt;
    }
    // strnlen stops at the block's size, so text with no zero inside the block is never read past
    // its end.
    std::size_t length = strnlen(text.Data(), GlobalSize(block));
    bool written = std::fwrite(text.Data(), 1, length, file.get()) == length;
    // fclose runs even after a short write, and either failure counts. release hands the stream
    // over so FilePtr does not close it a second time.
    written = std::fclose(file.release()) == 0 && written;
    if (!written) {
        DosDeleteFile(name);
        ShowError(owner, "Disk full");
        return std::nullopt;
    }
    return name;
}

// Reads the whole file into memory in 64 KiB chunks, closes it, then copies the text into a new
// global block.
int FileToClipboard(HWND owner, const std::string& fileName) {
    FilePtr file = DosOpenFile(fileName, "rb");
    if (!file) {
        ShowError(owner, "Can't open temporary file for clipboard");
        return 0;
    }
    std::vector<char> text;
    char chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        text.insert(text.end(), chunk, chunk + got);
    file.reset();
    // GHND memory is zero-filled, so the extra byte is the text's terminating zero; an empty file
    // gives a block holding only that zero.
    HGLOBAL block = GlobalAlloc(GHND, text.size() + 1);
    if (block == nullptr) {
        ShowError(owner, "Not enough memory to transfer data to clipboard");
        return 0;
    }
    // The lock ends with this block, before the clipboard is opened and the block handed over.
    if (!text.empty()) {
        LockedBlock data(block);
        std::memcpy(data.Data(), text.data(), text.size());
    }
    OpenedClipboard clipboard(owner);
    // The block is freed only here; once SetClipboardData takes it, the clipboard owns it.
    if (!clipboard.IsOpen()) {
        GlobalFree(block);
        return 0;
    }
    // EmptyClipboard drops every format the clipboard held before the text is set.
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    return 1;
}
