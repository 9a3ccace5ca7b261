#include "pattern/pattern_matcher.h"

#include <algorithm>
#include <new>

namespace {

const unsigned char* Bytes(const char* text) {
    return reinterpret_cast<const unsigned char*>(text);
}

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

PatternStatus MatchResult::Walk(const PatternProgram& program, const unsigned char* text,
                                std::size_t first, std::size_t last, std::size_t end) {
    std::fill(spans.begin(), spans.end(), MatchSpan{});
    return status = m_walk.Find(program, text, first, last, end, spans[0]);
}

// Start positions that the program's scan plan rules out are skipped: an
// attempt there could only fail and leaves nothing that a later attempt does
// not overwrite. The attempt at end decides what a failed scan leaves in the
// result.
PatternStatus ScanPattern(const PatternProgram& program, const char* text, std::size_t start,
                          std::size_t end, MatchResult& result) {
    if (start > end)
        return result.status = PAT_NO_MATCH;
    Backtracker& backtracker = result.m_backtracker;
    if (backtracker.BeginScan(program, end - start, result.spans) != PAT_OK)
        return result.status = PAT_NO_MEMORY;
    const unsigned char* bytes = Bytes(text);
    const ScanPlan& plan = program.Plan();
    if (plan.MayMatchIn(bytes, start, end)) {
        for (std::size_t at = plan.NextCandidate(bytes, start, end); at < end;
             at = plan.NextCandidate(bytes, at + 1, end)) {
            result.status = backtracker.Attempt(bytes, at, end, result.spans);
            if (backtracker.GaveUp())
                return result.Walk(program, bytes, at, end, end);
            if (result.status != PAT_NO_MATCH)
                return result.status;
        }
    }
    // Without groups a failed attempt leaves nothing but cleared spans, so the
    // attempt at the end need not run when it cannot match.
    if (program.GroupCount() == 0 && plan.MustConsumeFrom(end)) {
        result.spans[0] = MatchSpan{};
        return result.status = PAT_NO_MATCH;
    }
    result.status = backtracker.Attempt(bytes, end, end, result.spans);
    return backtracker.GaveUp() ? result.Walk(program, bytes, end, end, end) : result.status;
}

PatternStatus MatchAt(const PatternProgram& program, const char* text, std::size_t start,
                      std::size_t end, MatchResult& result) {
    if (start > end)
        return result.status = PAT_NO_MATCH;
    Backtracker& backtracker = result.m_backtracker;
    if (backtracker.BeginScan(program, end - start, result.spans) != PAT_OK)
        return result.status = PAT_NO_MEMORY;
    result.status = backtracker.Attempt(Bytes(text), start, end, result.spans);
    return backtracker.GaveUp() ? result.Walk(program, Bytes(text), start, start, end)
                                : result.status;
}
