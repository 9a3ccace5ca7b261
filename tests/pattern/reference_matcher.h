// The matcher's rules carried out word for word and nothing more: every start
// position is tried, every choice walks the whole stack for its guard, nothing
// is remembered between paths. Too slow for use, and it may run for ever where
// the rules alone do, so it stops after a number of steps. Tests compare the
// real matcher with it.
#pragma once

#include "pattern/match_span.h"
#include "pattern/pattern_program.h"

#include <cstddef>
#include <string_view>
#include <vector>

struct ReferenceResult {
    enum Outcome { Match, NoMatch, GaveUp } outcome;
    std::vector<MatchSpan> spans;
};

ReferenceResult ReferenceScan(const PatternProgram& program, std::string_view text,
                              std::size_t start, std::size_t stepLimit);
