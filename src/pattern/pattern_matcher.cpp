#include "pattern/pattern_matcher.h"

#include <new>

namespace {

const unsigned char* Bytes(const char* text) { return reinterpret_cast<const unsigned char*>(text); }

} // namespace

PatternStatus MatchPattern(CompiledPattern& compiled, const char* text, std::size_t length) {
    if (!compiled.program)
        return PAT_NO_MATCH;
    if (!compiled.result) {
        try {
            compiled.result = std::make_unique<MatchResult>(compiled.program->GroupCount());
        } catch (const std::bad_alloc&) {
            return PAT_NO_MEMORY;
        }
    }
    return ScanPattern(*compiled.program, text, 0, length, *compiled.result);
}

// Start positions that the program's scan plan rules out are skipped: an
// attempt there could only fail, and the attempt at end, which decides what a
// failed scan leaves in the result, is always made.
PatternStatus ScanPattern(const PatternProgram& program, const char* text, std::size_t start,
                          std::size_t end, MatchResult& result) {
    if (start > end)
        return result.status = PAT_NO_MATCH;
    const unsigned char* bytes = Bytes(text);
    const ScanPlan& plan = program.Plan();
    Backtracker& backtracker = result.m_backtracker;
    backtracker.BeginText();
    for (std::size_t at = plan.NextCandidate(bytes, start, end); at < end;
         at = plan.NextCandidate(bytes, at + 1, end)) {
        result.status = backtracker.Attempt(program, bytes, at, end, result.spans);
        if (result.status != PAT_NO_MATCH)
            return result.status;
    }
    return result.status = backtracker.Attempt(program, bytes, end, end, result.spans);
}

PatternStatus MatchAt(const PatternProgram& program, const char* text, std::size_t start,
                      std::size_t end, MatchResult& result) {
    if (start > end)
        return result.status = PAT_NO_MATCH;
    result.m_backtracker.BeginText();
    return result.status = result.m_backtracker.Attempt(program, Bytes(text), start, end,
                                                        result.spans);
}
