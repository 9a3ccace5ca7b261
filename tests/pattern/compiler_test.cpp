/*
 * Tests the pattern compiler by comparing the whole word sequence each pattern compiles to, with
 * jump and choice operands as absolute word indices. Classes are checked byte by byte through
 * ClassContains. Syntax errors must leave the caller's program untouched, and over-deep nesting or
 * over-long programs must be refused with PAT_NO_MEMORY. ReadPatternChar and ParseClass are also
 * checked directly for what they return and how far they move the cursor. Parameterized suites get
 * readable row names from their PrintTo overloads and RowName.
 */
#include "pattern/pattern_compiler.h"
#include "pattern/pattern_program.h"
#include "support/row_names.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// Short names for the opcodes, so that expected word lists read like the compiled programs.
constexpr int G0 = OP_GROUP_START, G1 = OP_GROUP_END, CH = OP_CHOICE, JP = OP_JUMP, OK = OP_SUCCEED,
              LS = OP_LINE_START, LE = OP_LINE_END, ANY = OP_ANY;

// Program words are numbered from 1, and Count includes the final success word, so the empty
// pattern yields the single word {OK}.
std::vector<int> Words(const PatternProgram& program) {
    std::vector<int> words;
    for (std::size_t i = 1; i <= program.Count(); ++i)
        words.push_back(program.Word(i));
    return words;
}

// A failed compile is recorded as a non-fatal failure naming the pattern, and the returned pointer
// may then be null, which callers check.
std::unique_ptr<PatternProgram> Compile(const std::string& pattern) {
    std::unique_ptr<PatternProgram> program;
    EXPECT_EQ(CompilePattern(program, pattern.c_str()), PAT_OK) << pattern;
    return program;
}

// The members of the class that a pattern made of one class compiles to.
std::set<int> ClassMembers(const std::string& pattern) {
    auto program = Compile(pattern);
    std::set<int> members;
    // A lone class compiles to 18 words: the opcode, 16 words holding the 32-byte bitmap, and the
    // success word. Anything else is reported rather than probed.
    if (!program || program->Count() != 18 || program->Word(1) != OP_CLASS) {
        ADD_FAILURE() << pattern << " is not a single class";
        return members;
    }
    // Words()+2 points at the bitmap right after the opcode at word 1. All 256 byte values are
    // probed, so a negated class shows every member it holds.
    for (int c = 0; c < 256; ++c)
        if (ClassContains(program->Words() + 2, static_cast<unsigned char>(c)))
            members.insert(c);
    return members;
}

// Inclusive at both ends, and empty when lo is greater than hi.
std::set<int> Range(int lo, int hi) {
    std::set<int> set;
    for (int c = lo; c <= hi; ++c)
        set.insert(c);
    return set;
}

struct WordsCase {
    std::string pattern;
    std::vector<int> words;
};

// Lets gtest show the pattern, not raw bytes, when a case fails.
void PrintTo(const WordsCase& c, std::ostream* os) {
    *os << '"' << c.pattern << '"';
}

class CompiledWords : public testing::TestWithParam<WordsCase> {};

TEST_P(CompiledWords, AreExact) {
    auto program = Compile(GetParam().pattern);
    ASSERT_TRUE(program);
    EXPECT_EQ(Words(*program), GetParam().words);
}

// Traced for "{a@}x": G0 1 fills words 1-2, CH 8 is at 3, 'a' at 5, JP 3 at 6. The choice either
// enters 'a' or skips to the group end at word 8, and the jump returns to the choice. 'x' is at 10
// and OK at 11.
INSTANTIATE_TEST_SUITE_P(
    Patterns, CompiledWords,
    testing::Values(
        WordsCase{"", {OK}}, WordsCase{"{a@}x", {G0, 1, CH, 8, 'a', JP, 3, G1, 1, 'x', OK}},
        // ordinary characters outside their constructs
        WordsCase{".]~-)!}", {'.', ']', '~', '-', ')', '!', '}', OK}},
        WordsCase{"?^$", {ANY, LS, LE, OK}},
        // escapes
        WordsCase{"a\\.b", {'a', '.', 'b', OK}}, WordsCase{"\\x41\\x7e\\xFf", {'A', '~', 255, OK}},
        WordsCase{"\\x4g", {'x', '4', 'g', OK}}, WordsCase{"\\x", {'x', OK}},
        WordsCase{"\\q\\\\\\*\\[\\]\\-\\(", {'q', '\\', '*', '[', ']', '-', '(', OK}},
        WordsCase{"\\b\\f\\n\\r\\t", {8, 12, 10, 13, 9, OK}}, WordsCase{"a\\", {'a', '\\', OK}},
        // the four repetitions
        WordsCase{"a*", {JP, 4, 'a', CH, 3, OK}}, WordsCase{"a+", {'a', CH, 1, OK}},
        WordsCase{"a@", {CH, 6, 'a', JP, 1, OK}}, WordsCase{"a#", {'a', CH, 6, JP, 1, OK}},
        WordsCase{"xa*", {'x', JP, 5, 'a', CH, 4, OK}},
        WordsCase{"xa#", {'x', 'a', CH, 7, JP, 2, OK}},
        // a repetition binds to the single item before it, whatever it is
        WordsCase{"a*+", {JP, 4, 'a', CH, 3, CH, 1, OK}},
        WordsCase{"ab@", {'a', CH, 7, 'b', JP, 2, OK}},
        // ... except an anchor: right after `^` or `$` the four stand for themselves
        WordsCase{"^@", {LS, '@', OK}}, WordsCase{"^#include", {LS, '#', 'i', 'n', 'c', 'l', 'u', 'd', 'e', OK}},
        WordsCase{"x$*+", {'x', LE, '*', CH, 3, OK}}, WordsCase{"^\\#", {LS, '#', OK}},
        WordsCase{"{^}@", {CH, 10, G0, 1, LS, G1, 1, JP, 1, OK}},
        // alternations
        WordsCase{"(a!b)", {CH, 6, 'a', JP, 7, 'b', OK}},
        WordsCase{"(a!bc!d)", {CH, 6, 'a', JP, 13, CH, 12, 'b', 'c', JP, 13, 'd', OK}},
        WordsCase{"(!a)", {CH, 5, JP, 6, 'a', OK}},
        WordsCase{"(a!!b)", {CH, 6, 'a', JP, 11, CH, 10, JP, 11, 'b', OK}},
        WordsCase{"(a!)", {'a', OK}}, WordsCase{"()", {OK}},
        WordsCase{"x(a!b)@", {'x', CH, 12, CH, 9, 'a', JP, 10, 'b', JP, 2, OK}},
        // groups are numbered in the order of their opening braces
        WordsCase{"{{a}b}", {G0, 1, G0, 2, 'a', G1, 2, 'b', G1, 1, OK}},
        WordsCase{"{a}{b}", {G0, 1, 'a', G1, 1, G0, 2, 'b', G1, 2, OK}},
        WordsCase{"({a}!{b})", {CH, 10, G0, 1, 'a', G1, 1, JP, 15, G0, 2, 'b', G1, 2, OK}},
        // `)` and `!` are ordinary inside a group, `}` inside an alternative
        WordsCase{"{a!b)}", {G0, 1, 'a', '!', 'b', ')', G1, 1, OK}},
        WordsCase{"(}!a)", {CH, 6, '}', JP, 7, 'a', OK}}),
    RowName());

// expected[k] holds Word(k+1). A code c lives in byte c/8 at bit c%8, and an odd byte takes the
// high half of word (c/8)/2.
TEST(CompiledClass, StoresTheBitmapTwoBytesAWordLowByteFirst) {
    auto program = Compile("[\\x00\\x09\\x12\\xff]");
    ASSERT_TRUE(program);
    std::vector<int> expected(18, 0);
    expected[0] = OP_CLASS;
    expected[1] = 0x0001 | 0x0200; // byte 0 holds code 0 (bit 0), byte 1 code 9 (bit 1)
    expected[2] = 0x0004;          // byte 2 holds code 18 (bit 2)
    expected[16] = 0x8000;         // byte 31 holds code 255 (bit 7), in the high half
    expected[17] = OP_SUCCEED;
    EXPECT_EQ(Words(*program), expected);
}

struct ClassCase {
    std::string pattern;
    std::set<int> members;
};

void PrintTo(const ClassCase& c, std::ostream* os) {
    *os << '"' << c.pattern << '"';
}

class ClassContents : public testing::TestWithParam<ClassCase> {};

TEST_P(ClassContents, AreExact) {
    EXPECT_EQ(ClassMembers(GetParam().pattern), GetParam().members) << GetParam().pattern;
}

// Among these rules, a reversed range such as c-a adds nothing. A leading `~` negates, while `^`
// is an ordinary member. A `-` with nothing before it is literal, and `~` alone yields all 256
// codes.
INSTANTIATE_TEST_SUITE_P(
    Classes, ClassContents,
    testing::Values(ClassCase{"[]", {}}, ClassCase{"[~]", Range(0, 255)},
                    ClassCase{"[a-c]", {'a', 'b', 'c'}}, ClassCase{"[c-a]", {}},
                    ClassCase{"[c-ax]", {'x'}}, ClassCase{"[\\x80-\\xff]", Range(128, 255)},
                    ClassCase{"[-a]", {'-', 'a'}}, ClassCase{"[a\\-z]", {'a', '-', 'z'}},
                    // a `-` before the bracket reaches to `]` and does not close
                    ClassCase{"[a-]x]", {'x'}}, ClassCase{"[\\]\\\\]", {']', '\\'}},
                    ClassCase{"[^a]", {'^', 'a'}}, ClassCase{"[a~]", {'a', '~'}},
                    ClassCase{"[\\x41-\\x43\\t]", {'A', 'B', 'C', '\t'}},
                    ClassCase{"[\\xf0-\\xff]", Range(0xf0, 0xff)}, ClassCase{"[~\\x01-\\xff]", {0}},
                    ClassCase{"[~a-y]", [] {
                                  // Builds every byte except a through y, the complement that
                                  // `[~a-y]` must give.
                                  std::set<int> set = Range(0, 255);
                                  for (int c = 'a'; c <= 'y'; ++c)
                                      set.erase(c);
                                  return set;
                              }()}),
    RowName());

class SyntaxError : public testing::TestWithParam<std::string> {};

// The first compile gives an existing program, and the failing compile must neither free nor
// replace it, so the pointer stays the same.
TEST_P(SyntaxError, IsReportedAndLeavesTheProgram) {
    auto previous = Compile("kept");
    PatternProgram* kept = previous.get();
    EXPECT_EQ(CompilePattern(previous, GetParam().c_str()), PAT_SYNTAX);
    EXPECT_EQ(previous.get(), kept);
}

// Each case either has a repetition with no item before it (at the start, after `(`, `!` or `{`)
// or leaves a class, group or alternation unclosed.
INSTANTIATE_TEST_SUITE_P(Patterns, SyntaxError,
                         testing::Values("*x", "+", "@a", "#", "(*x)", "{#}", "{+a}", "(a!*b)",
                                         "a{*}", "[abc", "[", "[a-", "[a\\]", "[\\", "{a", "{a(b}",
                                         "(a", "(a!b", "(a{b)", "(", "{"),
                         RowName());

TEST(PatternLimits, NestingTooDeepIsRefusedNotOverflowed) {
    std::unique_ptr<PatternProgram> program;
    // 200000 nested groups, so deep that the compiler must report PAT_NO_MEMORY rather than
    // exhaust its stack.
    const std::string braces = std::string(200000, '{') + "a" + std::string(200000, '}');
    EXPECT_EQ(CompilePattern(program, braces.c_str()), PAT_NO_MEMORY);
    const std::string alternations = std::string(200000, '(') + std::string(200000, ')');
    EXPECT_EQ(CompilePattern(program, alternations.c_str()), PAT_NO_MEMORY);
    // One 'a' followed by 200000 pluses. Each `+` repeats the repetition before it, so the nesting
    // is as deep as in the brace cases.
    std::string pluses(200001, '+');
    pluses[0] = 'a';
    EXPECT_EQ(CompilePattern(program, pluses.c_str()), PAT_NO_MEMORY);
    // No compile here succeeded, so the pointer the caller passed in is still empty.
    EXPECT_FALSE(program);
}

TEST(PatternLimits, ModerateNestingAndLongFlatPatternsCompile) {
    std::unique_ptr<PatternProgram> program;
    const std::string nested = std::string(300, '{') + "a" + std::string(300, '}');
    ASSERT_EQ(CompilePattern(program, nested.c_str()), PAT_OK);
    // 300 opening braces give 300 groups, numbered in order of opening.
    EXPECT_EQ(program->GroupCount(), 300);
    const std::string flat(60000, 'a');
    ASSERT_EQ(CompilePattern(program, flat.c_str()), PAT_OK);
    // One word per literal plus the success word.
    EXPECT_EQ(program->Count(), 60001u);
}

TEST(PatternLimits, ProgramBeyondTheReachOfAJumpIsRefused) {
    std::unique_ptr<PatternProgram> program;
    // Each class takes 17 words, the opcode plus 16 bitmap words, so 4000 of them pass the limit.
    std::string classes;
    for (int i = 0; i < 4000; ++i) // 68000 words
        classes += "[ab]";
    EXPECT_EQ(CompilePattern(program, classes.c_str()), PAT_NO_MEMORY);
    const std::string largest(65534, 'a'); // with the success word: index 65535
    EXPECT_EQ(CompilePattern(program, largest.c_str()), PAT_OK);
    // 65535 literals plus the success word need word 65536, one past the largest index a jump
    // operand holds here.
    const std::string tooLarge(65535, 'a');
    EXPECT_EQ(CompilePattern(program, tooLarge.c_str()), PAT_NO_MEMORY);
}

// used is how many characters ReadPatternChar must step past.
struct EscapeCase {
    std::string text;
    int value;
    std::size_t used;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class Escape : public testing::TestWithParam<EscapeCase> {};

TEST_P(Escape, ReadsTheCharacterAndConsumesExactlyItsText) {
    const char* cursor = GetParam().text.c_str();
    // The cursor is passed by reference and left just after the character's text.
    EXPECT_EQ(ReadPatternChar(cursor), GetParam().value);
    EXPECT_EQ(static_cast<std::size_t>(cursor - GetParam().text.c_str()), GetParam().used);
}

// An escape like `\x4` with fewer than two hex digits yields 'x' and consumes only the backslash
// and the x. A lone trailing backslash stands for itself and consumes one character.
INSTANTIATE_TEST_SUITE_P(Escapes, Escape,
                         testing::Values(EscapeCase{"ab", 'a', 1}, EscapeCase{"\\nb", 10, 2},
                                         EscapeCase{"\\x41b", 'A', 4}, EscapeCase{"\\xa0", 0xa0, 4},
                                         EscapeCase{"\\x4", 'x', 2}, EscapeCase{"\\x", 'x', 2},
                                         EscapeCase{"\\xg1", 'x', 2}, EscapeCase{"\\\\", '\\', 2},
                                         EscapeCase{"\\", '\\', 1}, EscapeCase{"\\\x80", 0x80, 2}),
                         RowName());

TEST(ParseClass, StopsOnTheClosingBracketOrTheEnd) {
    // Value-initialized, so all 32 bytes start at zero and only the members parsed show.
    ClassBitmap bitmap{};
    const std::string closed = "[a-c]x";
    const char* cursor = closed.c_str();
    // ParseClass is handed the cursor on the opening bracket.
    ParseClass(bitmap, cursor);
    EXPECT_EQ(*cursor, ']');
    EXPECT_EQ(bitmap[12], 0x0e); // a, b, c are codes 97-99: byte 12, bits 1-3
    const std::string open = "[ab\\";
    cursor = open.c_str();
    ParseClass(bitmap, cursor);
    // With no closing bracket, the cursor stops on the terminating NUL rather than reading past
    // it.
    EXPECT_EQ(cursor, open.c_str() + open.size());
}

} // namespace
