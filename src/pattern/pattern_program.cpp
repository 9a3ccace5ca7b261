/*
 * Keeps emitted instruction words in a vector one slot larger than requested, filling from index
 * 1, then derives the scan plan and empty-loop table.
 */
#include "pattern/pattern_program.h"

#include "pattern/empty_loops.h"

PatternProgram::PatternProgram(std::size_t wordCount) : m_words(wordCount + 1, 0) {}

bool PatternProgram::Append(PatternWord word) {
    // With wordCount 3 the vector holds 4 slots, so the fourth Append sees 3 + 1 >= 4 and fails.
    if (m_count + 1 >= m_words.size())
        return false;
    m_words[++m_count] = word;
    return true;
}

bool PatternProgram::AppendPair(PatternWord first, PatternWord second) {
    return Append(first) && Append(second);
}

void PatternProgram::Analyze() {
    m_plan = ScanPlan::For(m_words.data(), m_count);
    m_emptyLoops = FindEmptyLoops(m_words.data(), m_count);
}
