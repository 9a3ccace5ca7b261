/*
 * Carries out LineSearch, with NextMatchingLine as the loop that finds each matching line. A plain
 * string is looked for with the substring finder across the whole block. A pattern is compiled
 * once, and its required text serves as a prefilter before a candidate line goes to the engine.
 */
#include "utilities/grep_search.h"

#include "pattern/pattern_compiler.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view kPatternCharacters = "^$*.[]|+?()~/\\";

// The start of the line that holds at, not before from.
const char* LineStart(const char* from, const char* at) {
    // Stops at from, so a match in the block's first line yields from itself.
    while (at > from && at[-1] != '\n')
        --at;
    return at;
}

} // namespace

bool IsPatternString(std::string_view text) {
    return text.find_first_of(kPatternCharacters) != std::string_view::npos;
}

const char* LineEnd(const char* at, const char* end) {
    const void* feed = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    return feed ? static_cast<const char*>(feed) + 1 : end;
}

LineSearch::LineSearch(std::string_view searchString, bool literal, bool ignoreCase)
    : m_ignoreCase(ignoreCase) {
    // An "-e" string stays plain even when it holds pattern characters.
    if (literal || !IsPatternString(searchString)) {
        m_finder.emplace(searchString, ignoreCase);
        return;
    }
    m_pattern = true;
    const std::string pattern(searchString);
    if (CompilePattern(m_compiled.program, pattern.c_str(),
                       CompileOptions{.foldCase = ignoreCase, .anyMatch = true}) != PAT_OK) {
        m_ready = false;
        return;
    }
    const std::string needed = m_compiled.program->Plan().NeededText();
    if (!needed.empty())
        m_finder.emplace(needed, ignoreCase);
}

bool LineSearch::LineMatches(const char* line, const char* lineEnd) {
    const auto length = static_cast<std::size_t>(lineEnd - line);
    if (!m_ignoreCase)
        return MatchPattern(m_compiled, line, length) == PAT_MATCH;
    // Under ignoreCase the engine gets a lower-cased copy of the line, kept in a member so its
    // buffer is reused from line to line.
    m_lowered.assign(line, length);
    std::transform(m_lowered.begin(), m_lowered.end(), m_lowered.begin(), LowerAscii);
    return MatchPattern(m_compiled, m_lowered.data(), length) == PAT_MATCH;
}

const char* LineSearch::NextMatchingLine(const char* from, const char* end) {
    while (from < end) {
        const char* line = from;
        if (m_finder) {
            const char* found = m_finder->Find(from, end);
            if (found == end)
                return end;
            // For a plain string, finding the substring proves the line matches; a pattern still
            // needs the engine to check that line.
            line = LineStart(from, found);
            if (!m_pattern)
                return line;
        }
        const char* lineEnd = LineEnd(line, end);
        if (LineMatches(line, lineEnd))
            return line;
        // A rejected line is skipped whole, so the next search starts at a line's beginning.
        from = lineEnd;
    }
    return end;
}
