/*
 * Runs a compiled pattern from one start position at a time, with an explicit stack of choice
 * points. BeginScan sizes the per-scan tables and budgets once. Each Attempt then runs Run from
 * its start, and Unwind resets only the index entries that attempt set, so between attempts those
 * tables hold kNone throughout. Run consumes characters, pushes alternatives through Choose and
 * goes back through Backtrack. Once remembering is on, Enter opens a record after each consumed
 * character, and CloseFailedStates turns the records above an exhausted choice into FailureMemo
 * entries, with the group effects told apart by a span-write clock shared by StartGroup, EndGroup
 * and Enter.
 */
#include "pattern/backtracker.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

// Marks an empty entry in the per-resume and per-choice tables and ends the lists threaded through
// the stack records.
constexpr std::size_t kNone = SIZE_MAX;

// The failures a scan may take before it remembers failed states: a fixed part
// and a part per character of the text.
constexpr std::size_t kPatience = 256;
// A 100-character text allows 256 + 8 × 100 = 1056 failures before remembering can start.
constexpr std::size_t kPatiencePerChar = 8;

// The steps a scan may take: a fixed part and a part per state (instruction
// and position). Ordinary searches use a small share of it.
constexpr std::uint64_t kSteps = 1 << 20;
// A program with Count 9 on a 99-character text gets 1048576 + 16 × 10 × 100 = 1064576 steps.
constexpr std::uint64_t kStepsPerState = 16;

// Signed, so an end before its start gives a negative length: from 7 to 4 gives -3.
std::ptrdiff_t Distance(std::size_t from, std::size_t to) {
    return static_cast<std::ptrdiff_t>(to) - static_cast<std::ptrdiff_t>(from);
}

// The position goes above the low 16 bits and the instruction index into them; indices fit because
// no program exceeds kMaxProgramIndex. pc 5 at position 3 gives 3 × 65536 + 5 = 196613.
std::uint64_t StateKey(std::size_t pc, std::size_t pos) {
    return (static_cast<std::uint64_t>(pos) << 16) | pc;
}

} // namespace

PatternStatus Backtracker::BeginScan(const PatternProgram& program, std::size_t length,
                                     std::vector<MatchSpan>& spans) {
    m_program = &program;
    m_failures.Clear();
    m_remember = false;
    m_patience = kPatience + kPatiencePerChar * length;
    m_gaveUp = false;
    m_stepsLeft = kSteps + kStepsPerState * (program.Count() + 1) * (length + 1);
    try {
        const std::size_t indices = program.Count() + 1;
        // The tables only grow; their existing entries are already kNone here because Unwind
        // resets every one an attempt set.
        if (m_pendingByResume.size() < indices) {
            m_pendingByResume.resize(indices, kNone);
            m_resumedByChoice.resize(indices, kNone);
        }
        const std::size_t spanCount = static_cast<std::size_t>(program.GroupCount()) + 1;
        spans.resize(spanCount);
        // m_clock is never reset, so ticks kept from earlier scans never exceed a later entry's
        // clock and read as writes made before that entry.
        if (m_lastWrite.size() < spanCount) {
            m_lastWrite.resize(spanCount, 0);
            m_lastStart.resize(spanCount, 0);
        }
    } catch (const std::bad_alloc&) {
        return PAT_NO_MEMORY;
    }
    return PAT_OK;
}

PatternStatus Backtracker::Attempt(const unsigned char* text, std::size_t start, std::size_t end,
                                   std::vector<MatchSpan>& spans) {
    // Groups the match never reaches are left as {0, 0}.
    std::fill(spans.begin(), spans.end(), MatchSpan{});
    PatternStatus status;
    try {
        // Pushes onto the stacks and the memo can throw bad_alloc, which becomes PAT_NO_MEMORY
        // here.
        status = Run(text, start, end, spans);
    } catch (const std::bad_alloc&) {
        status = PAT_NO_MEMORY;
    }
    // Runs on every outcome, a match included, so the next attempt finds the index tables clear.
    Unwind();
    return status;
}

PatternStatus Backtracker::Run(const unsigned char* text, std::size_t start, std::size_t end,
                               std::vector<MatchSpan>& spans) {
    const PatternWord* words = m_program->Words();
    // Instructions start at index 1.
    std::size_t pc = 1;
    std::size_t pos = start;
    for (;;) {
        // The budget is shared by the whole scan, and every instruction, consuming or not, costs
        // one step.
        if (m_stepsLeft == 0) {
            m_gaveUp = true;
            return PAT_NO_MATCH;
        }
        --m_stepsLeft;
        const PatternWord word = words[pc];
        bool ok = false;
        std::size_t next = pc + 1; // where a consuming instruction goes on
        if (word < 256) {
            // Words below 256 are literal bytes, compared exactly.
            ok = pos != end && text[pos] == word;
        } else {
            switch (word) {
            case OP_GROUP_START:
                StartGroup(spans, words[pc + 1], pos);
                pc += 2;
                continue;
            case OP_GROUP_END:
                EndGroup(spans, words[pc + 1], pos);
                pc += 2;
                continue;
            case OP_CHOICE:
                // The current path goes on after the operand; the resume index waits on the stack.
                if (Choose(pc, words[pc + 1], pos)) {
                    pc += 2;
                    continue;
                }
                break;
            case OP_JUMP:
                pc = words[pc + 1];
                continue;
            case OP_SUCCEED:
                spans[0] = MatchSpan{start, Distance(start, pos)};
                return PAT_MATCH;
            case OP_LINE_START:
                // Only the text's first position counts, not the attempt's start.
                if (pos == 0) {
                    ++pc;
                    continue;
                }
                break;
            case OP_LINE_END:
                if (AtLineEnd(text, pos, end)) {
                    ++pc;
                    continue;
                }
                break;
            case OP_ANY:
                // Any byte but NUL.
                ok = pos != end && text[pos] != 0;
                break;
            case OP_CLASS:
                ok = pos != end && ClassContains(words + pc + 1, text[pos]);
                // Skips the class word and its 16 bitmap words, so next is pc + 17.
                next = pc + InstructionLength(OP_CLASS);
                break;
            default: // the compiler emits no other word
                break;
            }
        }
        if (ok) { // a character was consumed
            pc = next;
            ++pos;
            // States are keyed right after a consumption; one that failed before sends the path
            // straight to Backtrack.
            if (!m_remember || Enter(pc, pos, spans))
                continue;
        }
        if (!Backtrack(pc, pos, spans))
            return PAT_NO_MATCH;
    }
}

bool Backtracker::Choose(std::size_t choiceAt, PatternWord resume, std::size_t pos) {
    // Positions on the stack never decrease towards the top and never exceed
    // the current one, so the newest pending point with this resume index is
    // the only one that can share the position.
    const std::size_t pending = m_pendingByResume[resume];
    // The same resume index is already pending at this position, so this path would only repeat
    // it.
    if (pending != kNone && m_choices[pending].pos == pos)
        return false;
    const std::size_t resumed = m_resumedByChoice[choiceAt];
    // This choice was resumed here at the same position with the stack at the same height, so
    // going on would loop without consuming.
    if (resumed != kNone && m_resumed[resumed].level == m_choices.size() &&
        m_resumed[resumed].pos == pos)
        return false;
    m_choices.push_back(ChoicePoint{pos, pending, resume, static_cast<PatternWord>(choiceAt)});
    // Threads the new point onto its resume index's list through olderSameResume.
    m_pendingByResume[resume] = m_choices.size() - 1;
    return true;
}

bool Backtracker::Enter(std::size_t pc, std::size_t pos, std::vector<MatchSpan>& spans) {
    const std::uint64_t state = StateKey(pc, pos);
    std::span<const SpanEffect> effects;
    // Replays the recorded writes, ticking the clock as the real writes would, so open states
    // entered earlier still count them as made after their entry.
    if (m_failures.Find(state, effects)) {
        for (const SpanEffect& effect : effects) {
            MatchSpan& span = spans[effect.group];
            if (effect.started) {
                span = effect.span;
                m_lastStart[effect.group] = ++m_clock;
            } else {
                // Only the end was recorded; the length is measured from whatever start the group
                // has now.
                span.length = Distance(span.start, effect.end);
                ++m_clock;
            }
            m_lastWrite[effect.group] = m_clock;
        }
        return false;
    }
    // The entry clock and stack height are what CloseFailedStates later compares against.
    m_open.push_back(OpenState{state, m_clock, m_choices.size()});
    return true;
}

bool Backtracker::Backtrack(std::size_t& pc, std::size_t& pos, std::vector<MatchSpan>& spans) {
    const std::size_t level = m_choices.size();
    // When remembering, every open state above the top choice has now failed. Otherwise one
    // failure is counted, and once patience is spent remembering turns on only if the program's
    // plan reports Branches.
    if (m_remember)
        CloseFailedStates(level, spans);
    else if (m_patience > 0)
        --m_patience;
    else
        m_remember = m_program->Plan().Branches();
    // No choice is left, so the attempt fails.
    if (level == 0)
        return false;
    // Resumed records above the new height belong to paths now given up.
    while (!m_resumed.empty() && m_resumed.back().level >= level) {
        m_resumedByChoice[m_resumed.back().choice] = m_resumed.back().olderSameChoice;
        m_resumed.pop_back();
    }
    const ChoicePoint point = m_choices.back();
    m_choices.pop_back();
    // Unlinks the point, so the older pending point with this resume index becomes the newest
    // again.
    m_pendingByResume[point.resume] = point.olderSameResume;
    // Only choices that can come back to themselves without consuming are watched, at the height
    // the stack has after this pop.
    if (m_program->IsEmptyLoop(point.choice)) {
        m_resumed.push_back(
            ResumedChoice{point.pos, level - 1, m_resumedByChoice[point.choice], point.choice});
        m_resumedByChoice[point.choice] = m_resumed.size() - 1;
    }
    pc = point.resume;
    pos = point.pos;
    return true;
}

// Every state entered at this stack height or above has now had all its paths
// tried, so it is remembered as failed together with its last span writes.
void Backtracker::CloseFailedStates(std::size_t level, const std::vector<MatchSpan>& spans) {
    while (!m_open.empty() && m_open.back().level >= level) {
        const OpenState open = m_open.back();
        m_effects.clear();
        // Group 0 is written only on success, so it is never part of a failure.
        for (std::size_t group = 1; group < spans.size(); ++group) {
            // Groups untouched since the state was entered are left out.
            if (m_lastWrite[group] <= open.clock)
                continue;
            const MatchSpan& span = spans[group];
            const auto end =
                static_cast<std::size_t>(static_cast<std::ptrdiff_t>(span.start) + span.length);
            // With an entry clock of 10, a last start at 8 and a last write at 12, the exploration
            // only ended the group, so the effect is end-only with end = start + length.
            m_effects.push_back(SpanEffect{group, m_lastStart[group] > open.clock, span, end});
        }
        m_failures.Record(open.state, m_effects);
        m_open.pop_back();
    }
}

void Backtracker::StartGroup(std::vector<MatchSpan>& spans, std::size_t group, std::size_t pos) {
    spans[group] = MatchSpan{pos, 0};
    m_lastStart[group] = ++m_clock;
    m_lastWrite[group] = m_clock;
}

void Backtracker::EndGroup(std::vector<MatchSpan>& spans, std::size_t group, std::size_t pos) {
    // The length goes negative when the start was written on a later path than the one that set
    // this end.
    spans[group].length = Distance(spans[group].start, pos);
    m_lastWrite[group] = ++m_clock;
}

void Backtracker::Unwind() {
    // Resets only the entries this attempt set, so the cost follows the stack depth, not the
    // program's length.
    for (const ChoicePoint& point : m_choices)
        m_pendingByResume[point.resume] = kNone;
    for (const ResumedChoice& resumed : m_resumed)
        m_resumedByChoice[resumed.choice] = kNone;
    m_choices.clear();
    m_resumed.clear();
    m_open.clear();
}
