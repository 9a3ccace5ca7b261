// How grep tells the lines that hold its search string: as a plain substring,
// or as a pattern of the engine when the string holds one of the fourteen
// characters that make it one (`^ $ * . [ ] | + ? ( ) ~ / \`).
//
// Lines are searched in blocks of whole lines. A plain string, and the text
// that every match of a pattern must contain, is looked for in the whole block
// at once; only a line that holds it is split off (and, for a pattern, given
// to the engine). A line is taken as read, line feed included, and by its
// length, so a NUL byte hides nothing.
#pragma once

#include "pattern/pattern_matcher.h"
#include "textio/byte_search.h"

#include <optional>
#include <string>
#include <string_view>

class LineSearch {
  public:
    // The search string: a plain string (given literally, or without any of
    // the fourteen characters), or else a pattern. With ignoreCase, ASCII
    // letters match in either case.
    LineSearch(std::string_view searchString, bool literal, bool ignoreCase);

    // False when the string is a pattern that does not compile.
    bool Ready() const { return m_ready; }

    // The start of the first line in [from, end) that holds a match, or end.
    // from is the start of a line and end the end of one.
    const char* NextMatchingLine(const char* from, const char* end);

  private:
    bool LineMatches(const char* line, const char* lineEnd);

    bool m_ready = true;
    bool m_ignoreCase;
    bool m_pattern = false;
    CompiledPattern m_compiled;
    // The plain string, or the text every match of the pattern holds (none:
    // every line goes to the engine).
    std::optional<SubstringFinder> m_finder;
    std::string m_lowered; // a line in lower case, for the engine under ignoreCase
};

// Whether the search string holds one of the fourteen characters that make it
// a pattern.
bool IsPatternString(std::string_view text);

// The end of the line that starts at (or holds) at: past its line feed, or end.
const char* LineEnd(const char* at, const char* end);
