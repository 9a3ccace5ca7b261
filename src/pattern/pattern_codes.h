// The vocabulary shared by the pattern compiler and the matcher: status codes
// and the instruction words of a compiled pattern.
#pragma once

#include <cstddef>
#include <cstdint>

enum PatternStatus : int {
    PAT_OK = 0,
    PAT_NO_MEMORY = 1,
    PAT_SYNTAX = 2,
    PAT_NO_MATCH = 3,
    PAT_MATCH = 4,
};

using PatternWord = std::uint16_t;

// Instruction words. Words 0-255 are literal characters, stored as their byte
// value, so no character collides with an instruction.
constexpr PatternWord OP_GROUP_START = 256; // operand: group number
constexpr PatternWord OP_GROUP_END = 257;   // operand: group number
constexpr PatternWord OP_CHOICE = 258;      // operand: resume index
constexpr PatternWord OP_JUMP = 260;        // operand: target index
constexpr PatternWord OP_SUCCEED = 261;
constexpr PatternWord OP_LINE_START = 262;
constexpr PatternWord OP_LINE_END = 263;
constexpr PatternWord OP_ANY = 264;
constexpr PatternWord OP_CLASS = 265; // followed by the 32-byte bitmap as 16 words

constexpr std::size_t kClassBitmapWords = 16;

// Jump and choice targets are single words, so no program can reach beyond the
// index a word can hold.
constexpr std::size_t kMaxProgramIndex = 0xFFFF;

// The number of words an instruction occupies, operands included.
std::size_t InstructionLength(PatternWord word);

// Whether a class's bitmap words hold character c: bitmap byte c / 8 lies in
// word c / 16 (even bytes in the low half), so the bit is c mod 16 of that word.
inline bool ClassContains(const PatternWord* bitmap, unsigned char c) {
    return ((bitmap[c >> 4] >> (c & 15)) & 1) != 0;
}

// Where a line end (`$`) holds in a line taken as read: at the end of the text,
// before the line feed that ends it or a CR directly before that line feed,
// and at a NUL byte.
inline bool AtLineEnd(const unsigned char* text, std::size_t pos, std::size_t end) {
    if (pos == end || text[pos] == 0)
        return true;
    const std::size_t left = end - pos;
    return (left == 1 && text[pos] == '\n') ||
           (left == 2 && text[pos] == '\r' && text[pos + 1] == '\n');
}
