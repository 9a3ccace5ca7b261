// Places in an output window's text and what lies between them: the
// selection the user makes, the text it copies, and the search for a text.
// A place is a line of the store (0 the oldest held) and a column counted in
// characters; a column beyond the line's end stands for its end.
#pragma once

#include "output/text_ring.h"

#include <compare>
#include <optional>
#include <string>
#include <string_view>

struct TextPlace {
    long line = 0;
    int column = 0;
    auto operator<=>(const TextPlace&) const = default;
};

// The number of characters of a line (UTF-8).
int CharacterCount(std::string_view line);
// The characters of a line from column first on, at most count of them.
std::string_view Characters(std::string_view line, int first, int count);

// The text from one place to another (in either order), lines joined by line
// feeds.
std::string TextBetween(const TextRing& ring, TextPlace a, TextPlace b);
// The place after the last character held.
TextPlace EndOf(const TextRing& ring);

struct FoundText {
    TextPlace start;
    TextPlace end;
};
// The next occurrence of a text within a line, searched from a place forward
// (down) or back (up), with or without regard to case (ASCII letters).
std::optional<FoundText> FindText(const TextRing& ring, std::string_view what, TextPlace from,
                                  bool down, bool matchCase);
// The word (letters, digits and '_', or a run of any other non-blank
// characters) at a place, for a double click; an empty range on a blank.
FoundText WordAt(const TextRing& ring, TextPlace at);
