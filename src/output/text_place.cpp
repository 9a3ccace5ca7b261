// Places in an output window's text: counting characters, the text between
// two places, searching.
#include "output/text_place.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte offset of a column (the line's length for a column past its end).
std::size_t OffsetOf(std::string_view line, int column) {
    std::size_t offset = 0;
    // Each column skipped takes one lead byte and the continuation bytes after it: in "né!" (é
    // being two bytes), column 2 is offset 3 and column 9 is 4, the line's length.
    for (int skipped = 0; offset < line.size() && skipped < column; ++skipped)
        do
            ++offset;
        while (offset < line.size() && IsContinuationByte(line[offset]));
    return offset;
}

int ColumnOf(std::string_view line, std::size_t offset) {
    return CharacterCount(line.substr(0, offset));
}

char Folded(char c, bool matchCase) {
    return matchCase ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Where a text occurs in a line, the first at or after a byte offset (or the
// last that starts before it, searching back).
std::size_t Occurrence(std::string_view line, std::string_view what, std::size_t offset, bool down,
                       bool matchCase) {
    auto same = [matchCase](char a, char b) { return Folded(a, matchCase) == Folded(b, matchCase); };
    if (what.size() > line.size())
        return std::string_view::npos;
    // The last start at which the text still fits in the line.
    std::size_t last = line.size() - what.size();
    if (down) {
        for (std::size_t at = offset; at <= last; ++at)
            if (std::equal(what.begin(), what.end(), line.begin() + static_cast<long>(at), same))
                return at;
        return std::string_view::npos;
    }
    // The index is decremented before each test, so the first start tried lies just before offset
    // and a match at offset itself is skipped, which lets a repeated upward search move past the
    // one just found: in "abab" for "ab" from offset 2, start 1 fails and 0 matches.
    for (std::size_t at = std::min(last + 1, offset); at-- > 0;)
        if (std::equal(what.begin(), what.end(), line.begin() + static_cast<long>(at), same))
            return at;
    return std::string_view::npos;
}

bool IsWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
           (static_cast<unsigned char>(c) & 0x80);
}

} // namespace

int CharacterCount(std::string_view line) {
    return static_cast<int>(
        std::count_if(line.begin(), line.end(), [](char c) { return !IsContinuationByte(c); }));
}

std::string_view Characters(std::string_view line, int first, int count) {
    std::size_t begin = OffsetOf(line, first);
    std::size_t end = begin + OffsetOf(line.substr(begin), count);
    return line.substr(begin, end - begin);
}

std::string TextBetween(const TextRing& ring, TextPlace a, TextPlace b) {
    TextPlace from = std::min(a, b);
    TextPlace to = std::max(a, b);
    long last = static_cast<long>(ring.LineCount());
    // Lines out of range are pulled into the store; columns past a line's end need no clamp, since
    // OffsetOf stops at the end.
    from.line = std::clamp(from.line, 0L, last);
    to.line = std::clamp(to.line, 0L, last);
    std::string text;
    for (long i = from.line; i <= to.line; ++i) {
        std::string_view line = ring.Line(static_cast<std::size_t>(i));
        std::size_t begin = i == from.line ? OffsetOf(line, from.column) : 0;
        std::size_t end = i == to.line ? OffsetOf(line, to.column) : line.size();
        // A start column past the line's end can leave begin at or after end.
        if (end > begin)
            text.append(line.substr(begin, end - begin));
        if (i != to.line)
            text += '\n';
    }
    return text;
}

TextPlace EndOf(const TextRing& ring) {
    long last = static_cast<long>(ring.LineCount());
    return {last, CharacterCount(ring.Line(static_cast<std::size_t>(last)))};
}

std::optional<FoundText> FindText(const TextRing& ring, std::string_view what, TextPlace from,
                                  bool down, bool matchCase) {
    long last = static_cast<long>(ring.LineCount());
    // An empty text or a start outside the store finds nothing.
    if (what.empty() || from.line < 0 || from.line > last)
        return std::nullopt;
    for (long i = from.line; i >= 0 && i <= last; i += down ? 1 : -1) {
        std::string_view line = ring.Line(static_cast<std::size_t>(i));
        // Only the starting line is searched from the given column; later lines are searched
        // whole, from their start going down and from their end going up.
        std::size_t offset = i == from.line ? OffsetOf(line, from.column)
                             : down         ? 0
                                            : line.size();
        std::size_t at = Occurrence(line, what, offset, down, matchCase);
        if (at != std::string_view::npos)
            return FoundText{{i, ColumnOf(line, at)}, {i, ColumnOf(line, at + what.size())}};
    }
    return std::nullopt;
}

FoundText WordAt(const TextRing& ring, TextPlace at) {
    long last = static_cast<long>(ring.LineCount());
    at.line = std::clamp(at.line, 0L, last);
    std::string_view line = ring.Line(static_cast<std::size_t>(at.line));
    std::size_t offset = OffsetOf(line, at.column);
    // A place past the line's end or on a space gives an empty range at that place.
    if (offset >= line.size() || line[offset] == ' ')
        return {at, at};
    bool word = IsWordCharacter(line[offset]);
    // A word is a run of word characters or a run of other non-blank characters: in "a--b", a
    // click on either dash gives "--" and a click on "a" gives just "a".
    auto sameKind = [word](char c) { return c != ' ' && IsWordCharacter(c) == word; };
    std::size_t begin = offset;
    while (begin > 0 && sameKind(line[begin - 1]))
        --begin;
    std::size_t end = offset;
    while (end < line.size() && sameKind(line[end]))
        ++end;
    return {{at.line, ColumnOf(line, begin)}, {at.line, ColumnOf(line, end)}};
}
