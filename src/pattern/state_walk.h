// A search that never backtracks, for the texts and patterns on which the
// backtracking matcher would take too long: every instruction that a path can
// reach at a position is carried out once for that position, so the work is
// bounded by the program's length times the text's length whatever the
// pattern. It finds whether a match exists and where the leftmost one
// starts; the length it gives is that of one match from there, and the group
// spans are left alone.
#pragma once

#include "pattern/match_span.h"
#include "pattern/pattern_codes.h"
#include "pattern/pattern_program.h"

#include <cstddef>
#include <vector>

class StateWalk {
  public:
    // Looks for a match that starts at a position from first to last (both
    // included, last at most end); end is where the text ends. PAT_MATCH with
    // match set, PAT_NO_MATCH, or PAT_NO_MEMORY.
    PatternStatus Find(const PatternProgram& program, const unsigned char* text, std::size_t first,
                       std::size_t last, std::size_t end, MatchSpan& match);

  private:
    // A path waiting at a consuming instruction, with where its match began.
    struct Thread {
        std::size_t pc;
        std::size_t start;
    };

    void Follow(std::size_t pc, std::size_t start, std::size_t pos,
                std::vector<Thread>& waiting);

    const PatternWord* m_words = nullptr;
    const unsigned char* m_text = nullptr;
    std::size_t m_end = 0;
    std::vector<std::size_t> m_seenAt; // per instruction: 1 + the position it was last reached at
    std::vector<std::size_t> m_pending;
    bool m_found = false;
    MatchSpan m_match;
};
