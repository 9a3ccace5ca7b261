/*
 * A slow backtracking interpreter for PatternProgram words, kept as a reference. ReferenceScan
 * tries each start offset in turn and passes it to Attempt. Attempt runs the program from word 1,
 * saves (resume, position) alternatives on an explicit stack, and pops the newest one whenever a
 * word fails. All attempts draw on one step budget, so the scan stops at the first Match or when
 * the budget runs out.
 */
#include "reference_matcher.h"

#include <algorithm>
#include <utility>

namespace {

struct Pending {
    std::size_t resume;
    std::size_t pos;
};

ReferenceResult::Outcome Attempt(const PatternProgram& program, std::string_view text,
                                 std::size_t start, std::vector<MatchSpan>& spans,
                                 std::size_t& steps) {
    std::fill(spans.begin(), spans.end(), MatchSpan{});
    std::vector<Pending> stack;
    std::size_t pc = 1;
    std::size_t pos = start;
    const std::size_t end = text.size();
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (;;) {
        // The check comes before the decrement. With a budget of 2, two words run and the third
        // check gives up.
        if (steps-- == 0)
            return ReferenceResult::GaveUp;
        const PatternWord word = program.Word(pc);
        bool ok = true;
        // A word below 256 is a literal byte. The position advances even when the byte fails,
        // because a failure restores pc and pos from the stack or ends the attempt.
        if (word < 256) {
            ok = pos != end && at(pos) == word;
            ++pc;
            ++pos;
        } else if (word == OP_GROUP_START) {
            spans[program.Word(pc + 1)] = MatchSpan{pos, 0};
            pc += 2;
        } else if (word == OP_GROUP_END) {
            MatchSpan& span = spans[program.Word(pc + 1)];
            // Spans are not saved on the stack. After backtracking, a span keeps whatever the
            // latest group word on any path wrote.
            span.length =
                static_cast<std::ptrdiff_t>(pos) - static_cast<std::ptrdiff_t>(span.start);
            pc += 2;
        } else if (word == OP_CHOICE) {
            const std::size_t resume = program.Word(pc + 1);
            // This is the guard. A choice whose (resume, pos) pair is already pending fails this
            // path instead of stacking a duplicate.
            ok = std::none_of(stack.begin(), stack.end(),
                              [&](const Pending& p) { return p.resume == resume && p.pos == pos; });
            if (ok)
                stack.push_back(Pending{resume, pos});
            pc += 2;
        } else if (word == OP_JUMP) {
            pc = program.Word(pc + 1);
        } else if (word == OP_SUCCEED) {
            spans[0] = MatchSpan{start, static_cast<std::ptrdiff_t>(pos - start)};
            return ReferenceResult::Match;
        } else if (word == OP_LINE_START) {
            // This tests position 0 of the whole text, not `start`, so attempts from later offsets
            // fail here.
            ok = pos == 0;
            ++pc;
        } else if (word == OP_LINE_END) {
            ok = AtLineEnd(reinterpret_cast<const unsigned char*>(text.data()), pos, end);
            ++pc;
        } else if (word == OP_ANY) {
            ok = pos != end && at(pos) != 0;
            ++pc;
            ++pos;
        } else { // OP_CLASS
            ok = pos != end && ClassContains(program.Words() + pc + 1, at(pos));
            pc += 1 + kClassBitmapWords;
            ++pos;
        }
        if (ok)
            continue;
        if (stack.empty())
            return ReferenceResult::NoMatch;
        // The newest alternative is resumed first, so paths are explored depth first.
        pc = stack.back().resume;
        pos = stack.back().pos;
        stack.pop_back();
    }
}

} // namespace

// Offsets run up to and including text.size(), so an empty match at the end is tried. For "ab"
// from 0, the offsets are 0, 1 and 2.
ReferenceResult ReferenceScan(const PatternProgram& program, std::string_view text,
                              std::size_t start, std::size_t stepLimit) {
    ReferenceResult result{ReferenceResult::NoMatch,
                           std::vector<MatchSpan>(program.GroupCount() + 1)};
    std::size_t steps = stepLimit;
    for (std::size_t s = start; s <= text.size(); ++s) {
        result.outcome = Attempt(program, text, s, result.spans, steps);
        if (result.outcome != ReferenceResult::NoMatch)
            break;
    }
    return result;
}
