// What a scan learns from a program before it sees any text: which bytes can
// stand at the first few positions of a match, so that start positions which
// cannot begin one are skipped without running an attempt there.
#pragma once

#include "pattern/pattern_codes.h"

#include <array>
#include <cstddef>
#include <vector>

class ScanPlan {
public:
    // A plan that lets every position through.
    ScanPlan() = default;
    // The plan for the program whose words are at indices 1 .. count.
    static ScanPlan For(const PatternWord* words, std::size_t count);

    // The first position from from up to end (excluded) at which a match may
    // begin, or end when there is none. Position 0 always may: only there can
    // a line-start instruction succeed, and the plan leaves such paths out.
    std::size_t NextCandidate(const unsigned char* text, std::size_t from, std::size_t end) const;

    // Whether the program contains a choice, and so can reach one state by
    // more than one path.
    bool Branches() const { return m_branches; }

private:
    using ByteSet = std::array<bool, 256>;

    std::size_t FindAnchor(const unsigned char* text, std::size_t from, std::size_t end) const;
    bool FitsAt(const unsigned char* text, std::size_t start) const;

    // m_levels[i]: the bytes that can stand at start + i. Every match that
    // begins at a position other than 0 consumes at least m_levels.size()
    // characters.
    std::vector<ByteSet> m_levels;
    // The level searched for first: the one least likely to be met in text.
    std::size_t m_anchor = 0;
    // The anchor level's only byte, or -1 when it holds none or several.
    int m_anchorByte = -1;
    bool m_anchorEmpty = false;
    bool m_branches = false;
};
