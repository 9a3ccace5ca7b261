// What a scan learns from a program before it sees any text, so that start
// positions which cannot begin a match, and texts which cannot hold one, are
// passed over without running attempts there:
// - which bytes can stand at the first few positions of a match;
// - a string of literals that every match consumes in one piece: a text
//   without it holds no match;
// - a byte that every match consumes, and which bytes a match can consume
//   before it: a match can only start inside the run of such bytes that ends
//   at the next occurrence of the needed byte.
#pragma once

#include "pattern/pattern_codes.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class ScanPlan {
  public:
    // A plan that lets every position through.
    ScanPlan() = default;
    // The plan for the program whose words are at indices 1 .. count.
    static ScanPlan For(const PatternWord* words, std::size_t count);

    // Whether a match may start anywhere in text[start, end): false when the
    // text lacks what every match consumes.
    bool MayMatchIn(const unsigned char* text, std::size_t start, std::size_t end) const;

    // The first position from from up to end (excluded) at which a match may
    // begin, or end when there is none.
    std::size_t NextCandidate(const unsigned char* text, std::size_t from, std::size_t end) const;

    // Whether every match that starts at position at consumes text, so that
    // an attempt at the end of the text cannot succeed.
    bool MustConsumeFrom(std::size_t at) const {
        return !m_levels.empty() && !(at == 0 && m_hasLineStart);
    }

    // Bytes that every match consumes one after another: the longest such run
    // of literals known, or else a single byte, or nothing. A text without
    // them holds no match, so a search can look for them first.
    std::string NeededText() const;

    // Whether the program contains a choice, and so can reach one state by
    // more than one path.
    bool Branches() const { return m_branches; }

  private:
    using ByteSet = std::array<bool, 256>;

    bool HoldsMustString(const unsigned char* text, std::size_t start, std::size_t end) const;
    std::size_t FindAnchor(const unsigned char* text, std::size_t from, std::size_t end) const;
    bool FitsLevels(const unsigned char* text, std::size_t start) const;
    // The first start from from up to limit (included) whose bytes fit the
    // levels, or end when there is none.
    std::size_t NextByLevels(const unsigned char* text, std::size_t from, std::size_t limit,
                             std::size_t end) const;

    // m_levels[i]: the bytes that can stand at start + i. The analysis leaves
    // out line starts, which only succeed at position 0, so position 0 is
    // always a candidate when the program has one.
    std::vector<ByteSet> m_levels;
    bool m_hasLineStart = false;
    // The level searched for first: the one least likely to be met in text.
    std::size_t m_anchor = 0;
    // The anchor level's only byte, or -1 when it holds none or several.
    int m_anchorByte = -1;
    bool m_anchorEmpty = false;
    // Literals that every match consumes one after another (empty if none
    // longer than one byte is known), and the index of its least common byte.
    std::string m_mustString;
    std::size_t m_mustRare = 0;
    // A byte that every match consumes (the least common, if several), or -1,
    // and the bytes a match can consume before it.
    int m_requiredByte = -1;
    ByteSet m_beforeRequired{};
    bool m_checkRun = false; // whether m_beforeRequired leaves any byte out
    bool m_branches = false;
};
