// Global memory blocks and the clipboard.
#include "platform/core/clipboard.h"

#include "platform/core/driver_loader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace layer;

namespace {

// A global memory block whose size is fixed by GlobalAlloc; locks counts GlobalLock calls not yet
// undone.
struct Block {
    std::vector<char> bytes;
    int locks = 0;
};

Block* BlockOf(HGLOBAL handle) {
    return static_cast<Block*>(handle);
}

struct ClipboardState {
    bool open = false;
    HWND owner = nullptr;
    std::unique_ptr<Block> data; // the text handed out while open
};

ClipboardState& State() {
    static ClipboardState state;
    return state;
}

// The clipboard of the current display driver; it can be null, and every caller checks.
ClipboardHost* Host() {
    return CurrentDriver().Clipboard();
}

// Reads until end of file, retrying a read interrupted by a signal; any other error answers false,
// leaving in text what was read so far.
bool ReadAll(int fd, std::string& text) {
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

HGLOBAL GlobalAlloc(UINT, std::size_t bytes) {
    auto* block = new Block;
    block->bytes.assign(bytes, '\0');
    return block;
}

void* GlobalLock(HGLOBAL handle) {
    Block* block = BlockOf(handle);
    if (block == nullptr)
        return nullptr;
    ++block->locks;
    return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL handle) {
    Block* block = BlockOf(handle);
    if (block == nullptr || block->locks == 0)
        return FALSE;
    // TRUE means the block is still locked after this unlock.
    return --block->locks > 0 ? TRUE : FALSE;
}

std::size_t GlobalSize(HGLOBAL handle) {
    Block* block = BlockOf(handle);
    return block ? block->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    delete BlockOf(handle);
    return nullptr;
}

BOOL OpenClipboard(HWND owner) {
    ClipboardState& state = State();
    if (state.open)
        return FALSE;
    state.open = true;
    state.owner = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    ClipboardState& state = State();
    if (!state.open)
        return FALSE;
    state.open = false;
    state.owner = nullptr;
    state.data.reset();
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!State().open)
        return FALSE;
    if (ClipboardHost* host = Host())
        host->Clear();
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    ClipboardHost* host = Host();
    // Text is available only for CF_TEXT, from a host whose text is not empty.
    return format == CF_TEXT && host != nullptr && !host->Text().empty() ? TRUE : FALSE;
}

HGLOBAL GetClipboardData(UINT format) {
    ClipboardState& state = State();
    if (!state.open || format != CF_TEXT)
        return nullptr;
    ClipboardHost* host = Host();
    // Without a host the block holds only the terminating zero.
    std::string text = host ? host->Text() : std::string();
    // The previous block is freed here, so only the latest handle stays valid.
    state.data = std::make_unique<Block>();
    state.data->bytes.assign(text.begin(), text.end());
    state.data->bytes.push_back('\0');
    return state.data.get();
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL handle) {
    Block* block = BlockOf(handle);
    if (!State().open || format != CF_TEXT || block == nullptr)
        return nullptr;
    // Only the bytes before the first zero, or the whole block when it has none, go to the host.
    std::size_t length = strnlen(block->bytes.data(), block->bytes.size());
    if (ClipboardHost* host = Host())
        host->SetText(std::string(block->bytes.data(), length));
    delete block;
    return handle;
}

bool HostClipboardAvailable() {
    // Availability follows only whether the driver offers a clipboard host.
    return Host() != nullptr;
}

void HandClipboardToKeeper() {
    // Without a host there is nothing to hand over.
    if (ClipboardHost* host = Host())
        host->HandOver();
}

int KeepClipboardText() {
    std::string text;
    // A failed read of standard input answers exit status 1 without touching the clipboard.
    if (!ReadAll(STDIN_FILENO, text))
        return 1;
    ClipboardHost* host = Host();
    // The host's Keep gives the exit status; with no host the status is 1.
    return host ? host->Keep(text) : 1;
}
