/*
 * Turns a pattern string into a PatternProgram. The text is parsed into a SequenceNode tree, which
 * optionally prefers fewest repetitions, and is then emitted into a program allocated once at its
 * final size, followed by the success instruction and analysis. Single pattern characters and
 * their escapes are read by ReadPatternChar, and bracket classes become 32-byte bitmaps in
 * ParseClass.
 */
#include "pattern/pattern_compiler.h"

#include "pattern/pattern_nodes.h"

#include <new>

namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Works for the digits IsHexDigit accepts: '7' gives 7, 'B' gives 18 - 7 = 11, and 'b' gives 50 -
// 7 - 32 = 11.
int HexValue(char c) {
    int value = c - '0';
    if (value > 9)
        value -= 7;
    if (value > 15)
        value -= 32;
    return value;
}

} // namespace

PatternStatus CompilePattern(std::unique_ptr<PatternProgram>& program, const char* pattern,
                             CompileOptions options) {
    try {
        SequenceNode tree(0, options);
        const char* cursor = pattern;
        const PatternStatus status = tree.ParseSequence(cursor, '\0');
        if (status != PAT_OK)
            return status;
        if (options.anyMatch)
            tree.PreferFewestRepetitions();
        // The program is allocated once at its final size: the words, then the
        // success instruction.
        const std::size_t size = tree.CodeSize() + 1;
        // Jump and choice targets are one word each, so a longer program cannot be addressed.
        if (size > kMaxProgramIndex)
            return PAT_NO_MEMORY;
        auto compiled = std::make_unique<PatternProgram>(size);
        if (!tree.Emit(*compiled) || !compiled->Append(OP_SUCCEED))
            return PAT_NO_MEMORY;
        compiled->Analyze();
        // The caller's program is replaced only when compiling fully succeeds.
        program = std::move(compiled);
        return PAT_OK;
    } catch (const std::bad_alloc&) {
        return PAT_NO_MEMORY;
    }
}

unsigned char ReadPatternChar(const char*& cursor) {
    if (*cursor != '\\')
        return static_cast<unsigned char>(*cursor++);
    ++cursor;
    switch (*cursor) {
    case '\0': // nothing to escape: the backslash is itself
        return '\\';
    case 'b':
        ++cursor;
        return '\b';
    case 'f':
        ++cursor;
        return '\f';
    case 'n':
        ++cursor;
        return '\n';
    case 'r':
        ++cursor;
        return '\r';
    case 't':
        ++cursor;
        return '\t';
    case 'x':
        // The second digit is only looked at when the first one is there, so a
        // pattern that ends early is never read past its NUL.
        if (IsHexDigit(cursor[1]) && IsHexDigit(cursor[2])) {
            const int value = HexValue(cursor[1]) * 16 + HexValue(cursor[2]);
            cursor += 3;
            return static_cast<unsigned char>(value);
        }
        ++cursor;
        return 'x';
    // Any other escaped character stands for itself, so "\]" reads as ']'.
    default:
        return static_cast<unsigned char>(*cursor++);
    }
}

void ParseClass(ClassBitmap& bitmap, const char*& cursor, bool foldCase) {
    bitmap.fill(0);
    ++cursor; // the '['
    bool negated = false;
    if (*cursor == '~') {
        negated = true;
        ++cursor;
    }
    // Bit c % 8 of byte c / 8.
    auto set = [&](unsigned c) { bitmap[c / 8] |= static_cast<std::uint8_t>(1u << (c % 8)); };
    while (*cursor != '\0' && *cursor != ']') {
        const unsigned char lo = ReadPatternChar(cursor);
        // A '-' directly before the pattern's end is not a range and is read as a literal on the
        // next pass.
        if (cursor[0] == '-' && cursor[1] != '\0') {
            ++cursor;
            const unsigned char hi = ReadPatternChar(cursor);
            for (unsigned c = lo; c <= hi; ++c)
                set(c);
        } else {
            set(lo);
        }
    }
    // Each upper-case letter in the class also adds its LowerCase form.
    if (foldCase)
        for (unsigned c = 'A'; c <= 'Z'; ++c)
            if ((bitmap[c / 8] >> (c % 8)) & 1)
                set(LowerCase(static_cast<unsigned char>(c)));
    // Negating comes after folding, so the folded letters are excluded too.
    if (negated)
        for (auto& byte : bitmap)
            byte = static_cast<std::uint8_t>(~byte);
}
