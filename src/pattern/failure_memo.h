// The states of a scan known to lead to no match, with what exploring them did
// to the group spans, so that a second visit can skip the exploration and still
// leave the spans exactly as the exploration would have.
#pragma once

#include "pattern/match_span.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The last write an exploration made to one group.
struct SpanEffect {
    std::size_t group;
    // True: the exploration started the group, and left span as it is. False:
    // it only ended the group, at position end, measured from whatever start
    // the group had when the exploration began.
    bool started;
    MatchSpan span;
    std::size_t end;
};

class FailureMemo {
  public:
    // Forgets every state (a new text, or a new program).
    void Clear();
    // The effects of a state that failed before; nothing when it has not.
    bool Find(std::uint64_t state, std::span<const SpanEffect>& effects) const;
    void Record(std::uint64_t state, const std::vector<SpanEffect>& effects);

  private:
    struct Slot {
        std::uint64_t state = 0;
        std::size_t firstEffect = 0;
        std::uint32_t effectCount = 0;
        // Slots of an earlier generation are empty, so clearing costs nothing.
        std::uint32_t generation = 0;
    };

    std::size_t Home(std::uint64_t state) const;
    void Grow();

    std::vector<Slot> m_slots;
    std::vector<SpanEffect> m_effects;
    std::size_t m_used = 0;
    std::uint32_t m_generation = 1;
};
