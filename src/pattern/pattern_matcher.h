// The pattern matcher: runs a compiled pattern against a text. An attempt is
// anchored at one start position and succeeds as soon as the program reaches
// its success instruction; a scan tries start positions from left to right and
// stops at the first that matches. So a match is the leftmost one and, there,
// the first in the program's order of preference, not the longest.
#pragma once

#include "pattern/backtracker.h"
#include "pattern/match_span.h"
#include "pattern/pattern_codes.h"
#include "pattern/pattern_program.h"
#include "pattern/state_walk.h"

#include <cstddef>
#include <memory>
#include <vector>

class MatchResult {
  public:
    explicit MatchResult(int groupCount) : spans(static_cast<std::size_t>(groupCount) + 1) {}

    // PAT_NO_MATCH until the first attempt, then the status of the last one.
    PatternStatus status = PAT_NO_MATCH;
    // Span 0 is the whole match, span k group k. A group span shows the last
    // execution of the group's instructions, which may lie on a path that was
    // given up later; a group never entered keeps (0, 0). A search that
    // outgrew its budget of steps (see backtracker.h) is finished by a walk
    // over the states: span 0 is then a match from the leftmost start, and
    // the group spans are (0, 0).
    std::vector<MatchSpan> spans;

  private:
    friend PatternStatus ScanPattern(const PatternProgram&, const char*, std::size_t, std::size_t,
                                     MatchResult&);
    friend PatternStatus MatchAt(const PatternProgram&, const char*, std::size_t, std::size_t,
                                 MatchResult&);

    // Finishes a search whose backtracking gave up: a match starting from
    // first to last.
    PatternStatus Walk(const PatternProgram& program, const unsigned char* text,
                       std::size_t first, std::size_t last, std::size_t end);

    // The attempts' working storage, kept so that it is reused from one text to
    // the next.
    Backtracker m_backtracker;
    StateWalk m_walk;
};

// A pattern compiled once and matched against many texts, with the result
// object that every match overwrites.
struct CompiledPattern {
    std::unique_ptr<PatternProgram> program; // empty until compiled
    std::unique_ptr<MatchResult> result;     // created by the first match
};

// Whether the text of the given length holds a match anywhere: PAT_MATCH,
// PAT_NO_MATCH or PAT_NO_MEMORY. A pattern that was never compiled matches
// nothing.
PatternStatus MatchPattern(CompiledPattern& compiled, const char* text, std::size_t length);

// Tries start positions start, start + 1, ... end and stops at the first that
// does not end with PAT_NO_MATCH; returns its status. end is where the text
// ends. The result shows the last attempt.
PatternStatus ScanPattern(const PatternProgram& program, const char* text, std::size_t start,
                          std::size_t end, MatchResult& result);

// One attempt anchored at start: PAT_MATCH, PAT_NO_MATCH or PAT_NO_MEMORY. A
// start beyond end matches nothing.
PatternStatus MatchAt(const PatternProgram& program, const char* text, std::size_t start,
                      std::size_t end, MatchResult& result);
