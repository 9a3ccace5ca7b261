// One matching attempt: the program's words are carried out one after another
// and every pending alternative waits on an explicit stack, so deep patterns and
// long texts cost heap, never machine stack.
//
// Three records keep an attempt finite and cheap:
// - the pending choice points, found by resume index in constant time: a choice
//   fails when one with its resume index and position is already pending;
// - the choices resumed on the current path: coming back to the same choice
//   instruction at the same position with the stack as it was when that choice
//   was resumed would repeat the same exploration for ever (a lazy repetition
//   whose operand matched nothing), so that path fails instead. Only choices
//   that can come back to themselves without consuming are watched;
// - once a scan has backtracked a lot, the states (instruction, position)
//   entered right after consuming a character whose exploration failed. What happens after such a
//   state depends on nothing else, so a second visit fails at once; the group spans are set as the
//   exploration would have set them.
// Paths that consume nothing can still multiply (repetitions of repetitions
// of something that may match nothing), so a scan also has a budget of steps
// in proportion to the program's length times the text's length; once it is
// spent the scan gives up (GaveUp) and the caller finishes the search another
// way (state_walk.h).
#pragma once

#include "pattern/failure_memo.h"
#include "pattern/match_span.h"
#include "pattern/pattern_program.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Backtracker {
  public:
    // Readies the attempts of one scan of a text of the given length with
    // program: sizes the tables and spans (one per group plus span 0, the whole
    // match) and forgets what earlier scans learnt, which held for their text
    // and program only. PAT_OK or PAT_NO_MEMORY.
    PatternStatus BeginScan(const PatternProgram& program, std::size_t length,
                            std::vector<MatchSpan>& spans);

    // One attempt of the scan, anchored at start; end is where the text ends.
    // Returns PAT_MATCH, PAT_NO_MATCH or PAT_NO_MEMORY.
    PatternStatus Attempt(const unsigned char* text, std::size_t start, std::size_t end,
                          std::vector<MatchSpan>& spans);
    // The scan's budget was spent: the last attempt ended unfinished.
    bool GaveUp() const { return m_gaveUp; }

  private:
    struct ChoicePoint {
        std::size_t pos;
        std::size_t olderSameResume; // the next older pending point with this resume index
        PatternWord resume;
        PatternWord choice; // the index of the choice instruction that pushed it
    };
    struct ResumedChoice {
        std::size_t pos;
        std::size_t level; // the stack height when it was resumed
        std::size_t olderSameChoice;
        PatternWord choice;
    };
    struct OpenState {
        std::uint64_t state;
        std::uint64_t clock; // the span-write clock on entry
        std::size_t level;   // the stack height on entry
    };

    PatternStatus Run(const unsigned char* text, std::size_t start, std::size_t end,
                      std::vector<MatchSpan>& spans);
    bool Choose(std::size_t choiceAt, PatternWord resume, std::size_t pos);
    bool Enter(std::size_t pc, std::size_t pos, std::vector<MatchSpan>& spans);
    bool Backtrack(std::size_t& pc, std::size_t& pos, std::vector<MatchSpan>& spans);
    void CloseFailedStates(std::size_t level, const std::vector<MatchSpan>& spans);
    void StartGroup(std::vector<MatchSpan>& spans, std::size_t group, std::size_t pos);
    void EndGroup(std::vector<MatchSpan>& spans, std::size_t group, std::size_t pos);
    void Unwind();

    // Failed states are only remembered once a scan has backtracked more than
    // an ordinary line needs: most lines never pay for the bookkeeping, and no
    // line pays more than a bounded amount of work before it starts.
    bool m_remember = false;
    std::size_t m_patience = 0; // failures left before remembering starts
    std::uint64_t m_stepsLeft = 0;
    bool m_gaveUp = false;
    const PatternProgram* m_program = nullptr;
    std::vector<ChoicePoint> m_choices;
    std::vector<std::size_t> m_pendingByResume; // newest pending point per resume index
    std::vector<ResumedChoice> m_resumed;
    std::vector<std::size_t> m_resumedByChoice; // newest resumed record per choice index
    std::vector<OpenState> m_open;
    FailureMemo m_failures;
    std::vector<SpanEffect> m_effects;
    // Each span write ticks the clock; a group's last ticks tell whether an
    // exploration that began at a given tick wrote it.
    std::uint64_t m_clock = 0;
    std::vector<std::uint64_t> m_lastWrite;
    std::vector<std::uint64_t> m_lastStart;
};
