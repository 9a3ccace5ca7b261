#include "pattern/pattern_compiler.h"
#include "pattern/pattern_matcher.h"
#include "pattern/state_walk.h"
#include "reference_matcher.h"
#include "support/row_names.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

std::unique_ptr<PatternProgram> Compile(const std::string& pattern) {
    std::unique_ptr<PatternProgram> program;
    EXPECT_EQ(CompilePattern(program, pattern.c_str()), PAT_OK) << pattern;
    return program;
}

struct ScanCase {
    std::string pattern;
    std::string text;
    PatternStatus status;
    MatchSpan match;
    std::vector<MatchSpan> groups; // spans 1 .. n, when the case checks them
};

void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << '"' << c.pattern << "\" on \"" << c.text << '"';
}

ScanCase Matches(std::string pattern, std::string text, std::size_t start, std::ptrdiff_t length,
                 std::vector<MatchSpan> groups = {}) {
    return ScanCase{std::move(pattern), std::move(text), PAT_MATCH, MatchSpan{start, length},
                    std::move(groups)};
}

ScanCase Fails(std::string pattern, std::string text) {
    return ScanCase{std::move(pattern), std::move(text), PAT_NO_MATCH, MatchSpan{}, {}};
}

class Scan : public testing::TestWithParam<ScanCase> {};

TEST_P(Scan, FindsTheFirstMatchInPriorityOrder) {
    const ScanCase& c = GetParam();
    auto program = Compile(c.pattern);
    ASSERT_TRUE(program);
    MatchResult result(program->GroupCount());
    EXPECT_EQ(ScanPattern(*program, c.text.data(), 0, c.text.size(), result), c.status);
    EXPECT_EQ(result.status, c.status);
    if (c.status != PAT_MATCH)
        return;
    EXPECT_EQ(result.spans[0], c.match);
    if (!c.groups.empty()) {
        EXPECT_EQ(std::vector<MatchSpan>(result.spans.begin() + 1, result.spans.end()), c.groups);
    }
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Basics, Scan,
    testing::Values(Matches("", "", 0, 0), Matches("", "abc", 0, 0), Matches("$", "abc", 3, 0),
                    Matches("b", "abc", 1, 1), Fails("^b", "ab"), Matches("b$", "ab", 1, 1),
                    Fails("a^", "aa"), Matches("(^!b)a", "ba", 0, 2), Matches("a.c", "xa.c", 1, 3),
                    Fails("a.c", "abc"), Matches("\\.", "a.b", 1, 1), Matches("a?c", "abc", 0, 3),
                    Matches("[a-c]#", "xxbcax", 2, 3),
                    // the text ends at a NUL as far as `?` and `$` are concerned
                    Matches("a$", "a\0b"s, 0, 1), Fails("a?", "a\0"s), Fails("a?", "a"),
                    Matches("a\\x00b", "a\0b"s, 0, 3),
                    // a negated class holds code 0 but still needs a character
                    Fails("a[~b]", "a"), Matches("a[~b]", "a\0"s, 0, 2),
                    Matches("a[~b]", "ac", 0, 2), Fails("[~b]", ""),
                    // a line end holds before the line feed that ends the text,
                    // and before a CR directly in front of it
                    Matches("b$", "ab\n", 1, 1), Matches("b$", "ab\r\n", 1, 1),
                    Matches("$", "abc\n", 3, 0), Matches("\\r$", "a\r\r\n", 1, 1),
                    Fails("b$", "ab\r"), Fails("b$", "ab\nc"), Fails("b$", "ab\n\n"),
                    Fails("b$", "ab\r\r\n")),
                         RowName());

// Under folded case the program meets text in lower case, as grep -i gives it.
struct FoldCase {
    std::string pattern;
    std::string loweredText;
    bool matches;
};

void PrintTo(const FoldCase& c, std::ostream* os) {
    *os << '"' << c.pattern << "\" on \"" << c.loweredText << '"';
}

class FoldedScan : public testing::TestWithParam<FoldCase> {};

TEST_P(FoldedScan, MatchesEitherCase) {
    const FoldCase& c = GetParam();
    std::unique_ptr<PatternProgram> program;
    ASSERT_EQ(CompilePattern(program, c.pattern.c_str(), CompileOptions{.foldCase = true}), PAT_OK);
    MatchResult result(program->GroupCount());
    EXPECT_EQ(ScanPattern(*program, c.loweredText.data(), 0, c.loweredText.size(), result),
              c.matches ? PAT_MATCH : PAT_NO_MATCH);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, FoldedScan,
    testing::Values(FoldCase{"MaIn", "main", true}, FoldCase{"[A-C]#x", "cabx", true},
                    FoldCase{"[~A]", "a", false}, FoldCase{"[~A]", "b", true},
                    FoldCase{"[~a-z]", "q", false}, FoldCase{"{M}(A!B)", "ma", true},
                    // escapes keep their meaning: \x41 is A, \T and \N are letters
                    FoldCase{"\\x41b", "ab", true}, FoldCase{"[\\x41]", "a", true},
                    FoldCase{"\\T", "t", true}, FoldCase{"\\T", "\t", false},
                    FoldCase{"\\N", "n", true}, FoldCase{"\\N", "\n", false},
                    FoldCase{"[\\x5b]", "[", true}),
                         RowName());

INSTANTIATE_TEST_SUITE_P(Preferences, Scan,
                         testing::Values(Matches("a@", "aaa", 0, 3), Matches("a#", "aaa", 0, 3),
                                         Matches("a*", "aaa", 0, 0), Matches("a+", "aaa", 0, 1),
                                         Matches("b*", "abc", 0, 0), Matches("a*b", "aab", 0, 3),
                                         Matches("?*b", "abab", 0, 2), Matches("?@b", "abab", 0, 4),
                                         Matches("?+b", "bab", 0, 3), Matches("?#b", "abab", 0, 4),
                                         Matches("(a!ab)", "ab", 0, 1),
                                         Matches("(ab!a)", "ab", 0, 2), Matches("(!a)", "a", 0, 0),
                                         Matches("(a!)", "ba", 1, 1), Matches("()", "a", 0, 0),
                                         Matches("x(a!b)@y", "xabbay", 0, 6)),
                         RowName());

INSTANTIATE_TEST_SUITE_P(
    Groups, Scan,
    testing::Values(
        Matches("{a}{b}", "ab", 0, 2, {{0, 1}, {1, 1}}),
        Matches("{{a}b}", "xab", 1, 2, {{1, 2}, {1, 1}}), Matches("{a*}b", "aab", 0, 3, {{0, 2}}),
        Matches("(a!{b})", "a", 0, 1, {{0, 0}}),
        // spans are not restored when a path is given up
        Matches("({a}b!ac)", "ac", 0, 2, {{0, 1}}), Matches("{a@}@b", "aab", 0, 3, {{2, 0}}),
        Matches("{?}@", "abc", 0, 3, {{3, 0}}),
        // states whose exploration failed are not explored again,
        // yet the spans end as the exploration would have left them
        Matches("{a}@#a", "a", 0, 1, {{1, 0}}), Matches("(?@{?*}b!?)", "aaa", 0, 1, {{0, 3}}),
        // the same with texts long enough for failed states to be
        // remembered
        Matches("({a#}#b!?)", std::string(16, 'a'), 0, 1, {{16, 0}}),
        Matches("(?@{?*}b!?)", std::string(40, 'a'), 0, 1, {{0, 40}})),
                         RowName());

// Repetitions whose operand can match nothing must still end.
INSTANTIATE_TEST_SUITE_P(EmptyIterations, Scan,
                         testing::Values(Fails("{a@}*x", "aaa"), Fails("{a@}+x", "aaa"),
                                         Fails("(!a)*x", "aa"), Matches("(!a)*b", "aab", 0, 3),
                                         Matches("{a@}*b", "aab", 0, 3),
                                         Matches("{a@}@b", "aab", 0, 3), Fails("{a@}@x", "aab"),
                                         Matches("(a@!b)*c", "abac", 0, 4), Fails("($)*x", "ab"),
                                         Matches("{^@}*a", "ba", 1, 1), Fails("{(!)@}+x", "aa")),
                         RowName());

// Patterns whose paths multiply with the text must still finish.
INSTANTIATE_TEST_SUITE_P(
    ManyPaths, Scan,
    testing::Values(Fails("(a!a)@b", std::string(512, 'a')),
                    Matches("(a!a)@b", std::string(512, 'a') + "b", 0, 513),
                    Fails("{a#}#b", std::string(512, 'a')),
                    Fails("{a@}@{a@}@b", std::string(512, 'a')),
                    Fails("?@?@?@?@?@x", std::string(512, 'a')),
                    Fails("(!)(!)(!)(!)(!)(!)x", std::string(512, 'a')),
                    Fails("{(a!ab)*}*c", std::string(300, 'a') + std::string(300, 'b')),
                    Matches("{a+}@{a*}#c", std::string(200, 'a') + "c", 0, 201)),
                         RowName());

// Repetitions of repetitions of something that may match nothing multiply
// their paths without consuming a character: the search still ends, in time
// bounded by the pattern's length times the text's.
std::string NestedEmptyLoops(std::size_t depth) {
    return "^M@" + std::string(depth, '#');
}

INSTANTIATE_TEST_SUITE_P(
    PathsThatConsumeNothing, Scan,
    testing::Values(Matches(NestedEmptyLoops(40), "x", 0, 0),
                    Fails(NestedEmptyLoops(40) + "$", "x"),
                    Matches(NestedEmptyLoops(40).substr(1) + "$", std::string(100, 'x'), 100, 0)),
    RowName());

TEST(MatchAt, IsAnchoredAtItsStart) {
    auto program = Compile("b");
    MatchResult result(0);
    EXPECT_EQ(MatchAt(*program, "ab", 0, 2, result), PAT_NO_MATCH);
    EXPECT_EQ(MatchAt(*program, "ab", 1, 2, result), PAT_MATCH);
    EXPECT_EQ(result.spans[0], (MatchSpan{1, 1}));
    EXPECT_EQ(MatchAt(*program, "ab", 3, 2, result), PAT_NO_MATCH);
}

TEST(MatchAt, LineStartMeansTheTextStartWhateverTheAttemptStart) {
    auto program = Compile("^a");
    MatchResult result(0);
    EXPECT_EQ(MatchAt(*program, "aa", 1, 2, result), PAT_NO_MATCH);
    EXPECT_EQ(ScanPattern(*program, "aa", 1, 2, result), PAT_NO_MATCH);
    EXPECT_EQ(ScanPattern(*program, "aa", 0, 2, result), PAT_MATCH);
}

TEST(ScanPattern, StaysWithinStartAndEnd) {
    auto program = Compile("c");
    MatchResult result(0);
    EXPECT_EQ(ScanPattern(*program, "abc", 0, 2, result), PAT_NO_MATCH);
    program = Compile("b$");
    EXPECT_EQ(ScanPattern(*program, "abc", 0, 2, result), PAT_MATCH);
    EXPECT_EQ(result.spans[0], (MatchSpan{1, 1}));
    program = Compile("a");
    EXPECT_EQ(ScanPattern(*program, "aba", 1, 3, result), PAT_MATCH);
    EXPECT_EQ(result.spans[0], (MatchSpan{2, 1}));
    program = Compile("$");
    EXPECT_EQ(ScanPattern(*program, "ab", 2, 2, result), PAT_MATCH);
    EXPECT_EQ(result.spans[0], (MatchSpan{2, 0}));
}

TEST(ScanPattern, FailedScanLeavesWhatTheAttemptAtTheEndWrote) {
    // Only position 0 can start this match, yet the scan still makes its
    // attempt at the end, which opens the group there.
    auto program = Compile("{a}x");
    MatchResult result(program->GroupCount());
    EXPECT_EQ(ScanPattern(*program, "ab", 0, 2, result), PAT_NO_MATCH);
    EXPECT_EQ(result.spans[1], (MatchSpan{2, 0}));
}

TEST(MatchPattern, CreatesItsResultOnceAndReusesIt) {
    CompiledPattern compiled;
    EXPECT_EQ(MatchPattern(compiled, "abc", 3), PAT_NO_MATCH); // nothing compiled
    ASSERT_EQ(CompilePattern(compiled.program, "{b}{c}"), PAT_OK);
    EXPECT_EQ(MatchPattern(compiled, "abc", 3), PAT_MATCH);
    ASSERT_TRUE(compiled.result);
    MatchResult* result = compiled.result.get();
    EXPECT_EQ(result->spans.size(), 3u);
    EXPECT_EQ(result->spans[2], (MatchSpan{2, 1}));
    EXPECT_EQ(MatchPattern(compiled, "xbcx", 4), PAT_MATCH);
    EXPECT_EQ(compiled.result.get(), result);
    EXPECT_EQ(result->spans[0], (MatchSpan{1, 2}));
    EXPECT_EQ(MatchPattern(compiled, "cb", 2), PAT_NO_MATCH);
    EXPECT_EQ(result->status, PAT_NO_MATCH);
}

TEST(MatchPattern, OneResultServesPatternsWithDifferentGroupCounts) {
    MatchResult result(0);
    auto grouped = Compile("{a}{b}{c}");
    EXPECT_EQ(ScanPattern(*grouped, "abc", 0, 3, result), PAT_MATCH);
    EXPECT_EQ(result.spans.size(), 4u);
    auto plain = Compile("b");
    EXPECT_EQ(ScanPattern(*plain, "abc", 0, 3, result), PAT_MATCH);
    EXPECT_EQ(result.spans.size(), 1u);
}

// Random patterns and texts against the literal rendering of the rules: the
// status and every span must agree whenever that rendering finishes.
struct RandomCases {
    const char* name;
    unsigned seed;
    int cases;
    std::string patternAlphabet;
    std::size_t patternLength;
    std::string textAlphabet;
    std::size_t textMin, textMax;
    std::size_t stepLimit;
};

void PrintTo(const RandomCases& c, std::ostream* os) {
    *os << c.name;
}

std::string RandomText(std::mt19937& random, const std::string& alphabet, std::size_t minLength,
                       std::size_t maxLength) {
    std::string text(std::uniform_int_distribution<std::size_t>(minLength, maxLength)(random), ' ');
    for (char& c : text)
        c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    return text;
}

class AgreesWithTheRules : public testing::TestWithParam<RandomCases> {};

TEST_P(AgreesWithTheRules, OnRandomPatterns) {
    const RandomCases& config = GetParam();
    std::mt19937 random(config.seed);
    int compared = 0;
    for (int i = 0; i < config.cases; ++i) {
        const std::string pattern =
            RandomText(random, config.patternAlphabet, 0, config.patternLength);
        std::unique_ptr<PatternProgram> program;
        if (CompilePattern(program, pattern.c_str()) != PAT_OK)
            continue;
        const std::string text =
            RandomText(random, config.textAlphabet, config.textMin, config.textMax);
        const std::size_t start =
            std::uniform_int_distribution<std::size_t>(0, text.size() / 2)(random);
        const ReferenceResult expected = ReferenceScan(*program, text, start, config.stepLimit);
        if (expected.outcome == ReferenceResult::GaveUp)
            continue;
        MatchResult result(program->GroupCount());
        const PatternStatus status = ScanPattern(*program, text.data(), start, text.size(), result);
        ++compared;
        const PatternStatus wanted =
            expected.outcome == ReferenceResult::Match ? PAT_MATCH : PAT_NO_MATCH;
        ASSERT_EQ(status, wanted) << '"' << pattern << "\" on \"" << text << "\" from " << start;
        ASSERT_EQ(result.spans, expected.spans)
            << '"' << pattern << "\" on \"" << text << "\" from " << start;
    }
    EXPECT_GT(compared, config.cases / 5); // the comparison is not vacuous
}

// Whether the program's success instruction can be reached from an
// instruction at a position: every way through every choice, nothing
// remembered but the states already tried (what a pattern means, without the
// guards by which the rules end paths that come back to themselves).
bool Reaches(const PatternProgram& program, const std::string& text, std::size_t pc,
             std::size_t pos, std::vector<std::vector<bool>>& tried) {
    if (tried[pos][pc])
        return false;
    tried[pos][pc] = true;
    const PatternWord word = program.Word(pc);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const bool more = pos < text.size();
    switch (word) {
    case OP_SUCCEED:
        return true;
    case OP_GROUP_START:
    case OP_GROUP_END:
        return Reaches(program, text, pc + 2, pos, tried);
    case OP_CHOICE:
        return Reaches(program, text, pc + 2, pos, tried) ||
               Reaches(program, text, program.Word(pc + 1), pos, tried);
    case OP_JUMP:
        return Reaches(program, text, program.Word(pc + 1), pos, tried);
    case OP_LINE_START:
        return pos == 0 && Reaches(program, text, pc + 1, pos, tried);
    case OP_LINE_END:
        return AtLineEnd(bytes, pos, text.size()) && Reaches(program, text, pc + 1, pos, tried);
    case OP_ANY:
        return more && bytes[pos] != 0 && Reaches(program, text, pc + 1, pos + 1, tried);
    case OP_CLASS:
        return more && ClassContains(program.Words() + pc + 1, bytes[pos]) &&
               Reaches(program, text, pc + InstructionLength(OP_CLASS), pos + 1, tried);
    default:
        return more && bytes[pos] == word && Reaches(program, text, pc + 1, pos + 1, tried);
    }
}

// The walk over the states that finishes a search the backtracking gave up
// finds a match where the pattern has one, from the leftmost start that has.
TEST_P(AgreesWithTheRules, AWalkOverTheStatesFindsTheLeftmostReachableMatch) {
    const RandomCases& config = GetParam();
    std::mt19937 random(config.seed);
    StateWalk walk;
    for (int i = 0; i < config.cases; ++i) {
        const std::string pattern =
            RandomText(random, config.patternAlphabet, 0, config.patternLength);
        std::unique_ptr<PatternProgram> program;
        if (CompilePattern(program, pattern.c_str()) != PAT_OK)
            continue;
        const std::string text =
            RandomText(random, config.textAlphabet, config.textMin, config.textMax);
        const std::size_t first =
            std::uniform_int_distribution<std::size_t>(0, text.size() / 2)(random);
        std::optional<std::size_t> leftmost;
        std::vector<std::vector<bool>> tried(text.size() + 1,
                                             std::vector<bool>(program->Count() + 1));
        for (std::size_t at = first; at <= text.size() && !leftmost; ++at)
            if (Reaches(*program, text, 1, at, tried))
                leftmost = at;
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        MatchSpan match;
        const PatternStatus status =
            walk.Find(*program, bytes, first, text.size(), text.size(), match);
        const std::string shown = '"' + pattern + "\" on \"" + text + "\" from " + std::to_string(first);
        ASSERT_EQ(status, leftmost ? PAT_MATCH : PAT_NO_MATCH) << shown;
        if (leftmost) {
            ASSERT_EQ(match.start, *leftmost) << shown;
            ASSERT_LE(match.start + static_cast<std::size_t>(match.length), text.size()) << shown;
        }
    }
}

// A program made for any match, where `@` and `#` take the fewest repetitions
// first, finds a match in exactly the texts where the pattern has one.
TEST_P(AgreesWithTheRules, AnyMatchProgramsMatchTheSameTexts) {
    const RandomCases& config = GetParam();
    std::mt19937 random(config.seed);
    int compared = 0;
    for (int i = 0; i < config.cases; ++i) {
        const std::string pattern =
            RandomText(random, config.patternAlphabet, 0, config.patternLength);
        CompiledPattern exact;
        CompiledPattern any;
        if (CompilePattern(exact.program, pattern.c_str()) != PAT_OK)
            continue;
        ASSERT_EQ(CompilePattern(any.program, pattern.c_str(), CompileOptions{.anyMatch = true}),
                  PAT_OK);
        const std::string text =
            RandomText(random, config.textAlphabet, config.textMin, config.textMax);
        ++compared;
        ASSERT_EQ(MatchPattern(any, text.data(), text.size()),
                  MatchPattern(exact, text.data(), text.size()))
            << '"' << pattern << "\" on \"" << text << '"';
    }
    EXPECT_GT(compared, config.cases / 5);
}

INSTANTIATE_TEST_SUITE_P(
    ScanPattern, AgreesWithTheRules,
    testing::Values(
        // every construct, on short texts with line ends and NULs
        RandomCases{"short", 20240501, 30000, "aabbc??^$**++@@##{}{}{}(!)(!)[~a]\\", 16,
                    "aaabbbcc\n"s + '\0', 0, 40, 20000},
        // literals among other bytes, where the scan skips start positions
        RandomCases{"literals", 5, 20000, "abcxyz.@@#[a-c][~x]?(!){}\\", 12, "abcxyz. @\n", 0, 80,
                    20000},
        // repetitions and groups on texts long enough for the matcher to
        // remember failed states
        RandomCases{"long", 7, 4000, "ab?{}{}@#*+(!)", 10, "aaaab", 60, 160, 400000}),
                         RowName());

} // namespace
