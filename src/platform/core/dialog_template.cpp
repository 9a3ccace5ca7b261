// The in-memory dialog template builder.
#include "platform/core/dialog_template.h"

#include <algorithm>
#include <cstring>

namespace {

// Four bytes of style, one byte of control count, then four 16-bit words: 4 + 1 + 8 = 13.
constexpr std::size_t kHeaderSize = 13;  // style, count, x, y, width, height
// Four 16-bit words, the 16-bit id and the 32-bit style: 8 + 2 + 4 = 14; a run of this many zero
// bytes also marks the end of the control list.
constexpr std::size_t kControlSize = 14; // x, y, width, height, id, style

// Keeps only the low 16 bits, low byte first, so a coordinate of -1 is stored as 0xFFFF; the block
// must already reach at + 1.
void PutWord(DialogTemplateBlock& block, std::size_t at, int value) {
    auto word = static_cast<WORD>(value);
    block[at] = static_cast<BYTE>(word & 0xFF);
    block[at + 1] = static_cast<BYTE>(word >> 8);
}

void PutDword(DialogTemplateBlock& block, std::size_t at, DWORD value) {
    for (int i = 0; i < 4; ++i)
        block[at + static_cast<std::size_t>(i)] = static_cast<BYTE>((value >> (8 * i)) & 0xFF);
}

// Reads a little-endian 32-bit value; here it is used to test the header's style for DS_SETFONT.
DWORD GetDword(const DialogTemplateBlock& block, std::size_t at) {
    return static_cast<DWORD>(block[at]) | static_cast<DWORD>(block[at + 1]) << 8 |
           static_cast<DWORD>(block[at + 2]) << 16 | static_cast<DWORD>(block[at + 3]) << 24;
}

// Copies the text and its NUL into room the caller has already made, and answers the offset just
// past the NUL so strings can be chained.
std::size_t PutString(DialogTemplateBlock& block, std::size_t at, const char* text) {
    std::size_t length = std::strlen(text);
    std::memcpy(block.data() + at, text, length);
    block[at + length] = 0;
    return at + length + 1;
}

// Answers the offset just past the string's NUL; the size check stops a scan that finds no NUL
// before the block ends.
std::size_t SkipString(const DialogTemplateBlock& block, std::size_t at) {
    while (at < block.size() && block[at] != 0)
        ++at;
    return at + 1;
}

// Where the next control would begin: past the header and every control.
std::size_t EndOfControls(const DialogTemplateBlock& block) {
    // Steps over the menu, class and caption strings, in the order DialogTemplateNew writes them.
    std::size_t at = kHeaderSize;
    for (int i = 0; i < 3; ++i)
        at = SkipString(block, at);
    // With DS_SETFONT the 16-bit point size comes before the font name, so two bytes are skipped
    // before the name.
    if (GetDword(block, 0) & DS_SETFONT)
        at = SkipString(block, at + 2);
    // A control is taken to begin wherever the next fourteen bytes are not all zero; the zero run
    // left at the end of the block stops the walk.
    while (at + kControlSize <= block.size() &&
           std::any_of(block.begin() + static_cast<std::ptrdiff_t>(at),
                       block.begin() + static_cast<std::ptrdiff_t>(at + kControlSize),
                       [](BYTE b) { return b != 0; })) {
        at = SkipString(block, at + kControlSize);
        at = SkipString(block, at);
        // Steps over the count byte and as many extra bytes as it gives.
        at += 1 + block[at];
    }
    return at;
}

} // namespace

DialogTemplateBlock DialogTemplateNew(DWORD style, LPCSTR className, LPCSTR caption,
                                      LPCSTR menuName, LPCSTR fontName, int pointSize, int x, int y,
                                      int width, int height) {
    const char* menu = menuName ? menuName : "";
    const char* cls = className ? className : "";
    const char* title = caption ? caption : "";
    const char* font = fontName ? fontName : "";
    // The 3 counts the three NULs and kControlSize the zero end marker: with no names and no font
    // the block is 13 + 3 + 14 = 30 bytes.
    std::size_t size =
        kHeaderSize + std::strlen(menu) + std::strlen(cls) + std::strlen(title) + 3 + kControlSize;
    if (style & DS_SETFONT)
        size += 2 + std::strlen(font) + 1;
    DialogTemplateBlock block(size, 0);
    PutDword(block, 0, style);
    block[4] = 0;
    PutWord(block, 5, x);
    PutWord(block, 7, y);
    PutWord(block, 9, width);
    PutWord(block, 11, height);
    std::size_t at = PutString(block, kHeaderSize, menu);
    at = PutString(block, at, cls);
    at = PutString(block, at, title);
    if (style & DS_SETFONT) {
        PutWord(block, at, pointSize);
        PutString(block, at + 2, font);
    }
    return block;
}

bool DialogTemplateAddControl(DialogTemplateBlock& block, LPCSTR className, LPCSTR text,
                              DWORD style, int id, int x, int y, int width, int height,
                              BYTE extraCount, const BYTE* extra) {
    // Checked before anything is touched, so a false answer leaves the block as it was; a block
    // shorter than the header is refused as well.
    if (className == nullptr || text == nullptr || block.size() < kHeaderSize)
        return false;
    std::size_t at = EndOfControls(block);
    std::size_t classLength = std::strlen(className);
    std::size_t textLength = std::strlen(text);
    // 31 is the 14 fixed bytes, two NULs, the count byte and a new 14-byte zero end marker; for
    // class "BUTTON", text "OK" and no extra bytes the block ends at at + 39. New bytes are zero.
    block.resize(at + classLength + textLength + extraCount + 31, 0);
    PutWord(block, at, x);
    PutWord(block, at + 2, y);
    PutWord(block, at + 4, width);
    PutWord(block, at + 6, height);
    PutWord(block, at + 8, id);
    PutDword(block, at + 10, style);
    at = PutString(block, at + kControlSize, className);
    at = PutString(block, at, text);
    block[at] = extraCount;
    // With a count but no extra pointer, the count is still written and those bytes stay zero from
    // the resize.
    if (extraCount > 0 && extra != nullptr)
        std::memcpy(block.data() + at + 1, extra, extraCount);
    // The header's count at offset 4 is a single byte.
    block[4] = static_cast<BYTE>(block[4] + 1);
    return true;
}
