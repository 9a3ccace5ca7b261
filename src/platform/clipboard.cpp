// Global memory blocks and the clipboard.
#include "platform/clipboard.h"
#include "platform/testing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Block {
    std::vector<char> bytes;
    int locks = 0;
};

// The handle is the Block's own address, so turning it back is a plain cast; any handle here must
// have come from GlobalAlloc.
Block* BlockOf(HGLOBAL handle) {
    return static_cast<Block*>(handle);
}

struct ClipboardState {
    bool open = false;
    HWND owner = nullptr;
    std::unique_ptr<Block> data; // the text handed out while open
};

// A function-local static holds the state, built on first use and shared by every clipboard call
// in the process.
ClipboardState& State() {
    static ClipboardState state;
    return state;
}

bool g_processClipboardServes = false;

// Without a toolkit clipboard object the host text reads as empty, so IsClipboardFormatAvailable
// then answers FALSE.
QString HostText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
}

} // namespace

HGLOBAL GlobalAlloc(UINT, std::size_t bytes) {
    auto* block = new Block;
    // The flags are ignored: every block starts zero-filled and holds exactly the bytes asked for.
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
    // Answers TRUE while the block is still locked after this unlock and FALSE once the count
    // reaches zero; e.g. two locks then one unlock gives TRUE.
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
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->clear(QClipboard::Clipboard);
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    return format == CF_TEXT && !HostText().isEmpty() ? TRUE : FALSE;
}

HGLOBAL GetClipboardData(UINT format) {
    ClipboardState& state = State();
    if (!state.open || format != CF_TEXT)
        return nullptr;
    // Each call replaces the held block, freeing any handle an earlier call returned; the new
    // block lives until CloseClipboard resets data.
    QByteArray text = HostText().toUtf8();
    state.data = std::make_unique<Block>();
    state.data->bytes.assign(text.begin(), text.end());
    // The terminating zero lets callers read the block as a C string; an empty host text gives a
    // one-byte block.
    state.data->bytes.push_back('\0');
    return state.data.get();
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL handle) {
    Block* block = BlockOf(handle);
    if (!State().open || format != CF_TEXT || block == nullptr)
        return nullptr;
    // The text ends at the first zero byte or at the block's end, whichever comes first; e.g. a
    // 16-byte block holding "abc" and zeros sends 3 bytes.
    std::size_t length = strnlen(block->bytes.data(), block->bytes.size());
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromUtf8(block->bytes.data(), static_cast<qsizetype>(length)),
                           QClipboard::Clipboard);
    // The clipboard owns the block once it is handed over, so its bytes are copied to the host
    // first and then the block is freed.
    delete block;
    return handle;
}

bool HostClipboardAvailable() {
    // A host clipboard counts as present unless the toolkit runs on its offscreen platform, or a
    // test has switched g_processClipboardServes on.
    return g_processClipboardServes ||
           QGuiApplication::platformName() != QLatin1String("offscreen");
}

void TestLetProcessClipboardServe(bool on) {
    g_processClipboardServes = on;
}
