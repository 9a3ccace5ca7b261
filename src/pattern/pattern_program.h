// The compiled form of a search pattern: a flat array of 16-bit instruction
// words that the backtracking matcher interprets.
#pragma once

#include "pattern/pattern_codes.h"
#include "pattern/scan_plan.h"

#include <cstddef>
#include <vector>

class PatternProgram {
  public:
    // Room for exactly wordCount words; index 0 is never used, so the first word
    // lands at index 1 and jump targets are plain indices.
    explicit PatternProgram(std::size_t wordCount);

    // False when the program is already full.
    bool Append(PatternWord word);
    // Appends the second word only if the first one fitted.
    bool AppendPair(PatternWord first, PatternWord second);
    // Numbers the next group: 1, 2, 3 ... in the order of the calls.
    int NewGroup() { return ++m_groupCount; }

    // The number of words emitted so far, which is also the index of the last.
    std::size_t Count() const { return m_count; }
    int GroupCount() const { return m_groupCount; }
    PatternWord Word(std::size_t index) const { return m_words[index]; }
    // The words by index (index 0 unused).
    const PatternWord* Words() const { return m_words.data(); }

    // Learns from the finished program what the matcher relies on: where a
    // match can begin, and which choices can loop without consuming text.
    void Analyze();
    const ScanPlan& Plan() const { return m_plan; }
    bool IsEmptyLoop(std::size_t choiceIndex) const { return m_emptyLoops[choiceIndex]; }

  private:
    std::vector<PatternWord> m_words;
    std::size_t m_count = 0;
    int m_groupCount = 0;
    ScanPlan m_plan;
    std::vector<bool> m_emptyLoops;
};
