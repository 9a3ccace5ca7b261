// Fuzzes the pattern engine. The input is a pattern length (first byte), the
// pattern, then the text; a byte of the text also picks the scan's start. Every
// compiled pattern is scanned, matched through MatchPattern and attempted at a
// few positions; the scan's result must equal that of the plain rendering of
// the rules whenever that rendering finishes within its step limit.
#include "pattern/pattern_compiler.h"
#include "pattern/pattern_matcher.h"
#include "reference_matcher.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kStepLimit = 20000;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void CheckSpans(const MatchResult& result, std::size_t start, std::size_t end) {
    if (result.status != PAT_MATCH)
        return;
    const MatchSpan& match = result.spans[0];
    Check(match.start >= start && match.start <= end && match.length >= 0 &&
          match.start + static_cast<std::size_t>(match.length) <= end);
    for (const MatchSpan& group : result.spans)
        Check(group.start <= end);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t patternLength = std::min<std::size_t>(data[0], size - 1);
    const std::string pattern(reinterpret_cast<const char*>(data + 1), patternLength);
    const std::string_view text(reinterpret_cast<const char*>(data + 1 + patternLength),
                                size - 1 - patternLength);

    CompiledPattern compiled;
    const PatternStatus compiledStatus = CompilePattern(compiled.program, pattern.c_str());
    Check(compiledStatus == PAT_OK || compiledStatus == PAT_SYNTAX ||
          compiledStatus == PAT_NO_MEMORY);
    if (compiledStatus != PAT_OK) {
        Check(!compiled.program);
        return 0;
    }
    const PatternProgram& program = *compiled.program;

    const PatternStatus whole = MatchPattern(compiled, text.data(), text.size());
    Check(whole == PAT_MATCH || whole == PAT_NO_MATCH);
    CheckSpans(*compiled.result, 0, text.size());

    const std::size_t start =
        text.empty() ? 0 : static_cast<unsigned char>(text[0]) % (text.size() + 1);
    MatchResult result(program.GroupCount());
    const PatternStatus scanned = ScanPattern(program, text.data(), start, text.size(), result);
    CheckSpans(result, start, text.size());
    const ReferenceResult expected = ReferenceScan(program, text, start, kStepLimit);
    if (expected.outcome != ReferenceResult::GaveUp) {
        Check(scanned == (expected.outcome == ReferenceResult::Match ? PAT_MATCH : PAT_NO_MATCH));
        Check(result.spans == expected.spans);
    }

    for (std::size_t at : {std::size_t{0}, text.size() / 2, text.size()}) {
        const PatternStatus attempted = MatchAt(program, text.data(), at, text.size(), result);
        Check(attempted == PAT_MATCH || attempted == PAT_NO_MATCH);
        CheckSpans(result, at, text.size());
    }
    return 0;
}
