/*
 * Exercises ArgScanner and its Lead and File variants by draining each scanner through its Next
 * calls and comparing what comes back with tables of command lines. The first group tests
 * splitting into tokens and quote handling. The next groups test option clusters and their
 * arguments, the names after the redirection operators, and the error code and range that Validate
 * records. The last group runs file name expansion in a fixture that builds a small tree and
 * enters it. Each table row builds its own scanner, so no state passes between rows.
 */
#include "command/arg_scanner.h"
#include "command/dir_lister.h"
#include "platform/host/profile.h"
#include "support/row_names.h"
#include "support/test_env.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Calls NextArgument until it answers null, keeping the arguments in text order. The command word
// and any option or redirection tokens never appear among them.
Strings Arguments(ArgScanner& scanner) {
    Strings result;
    while (const char* argument = scanner.NextArgument())
        result.push_back(argument);
    return result;
}

// Each entry is an option letter, or for a letter that takes an argument, the letter, a space and
// the argument: "head -n5" gives "n 5".
Strings Options(ArgScanner& scanner) {
    Strings result;
    while (const char* option = scanner.NextOption())
        result.push_back(option);
    return result;
}

// Wildcards come back expanded, one name per call, until null.
Strings FileNames(FileArgScanner& scanner) {
    Strings result;
    while (const char* name = scanner.NextFileName())
        result.push_back(name);
    return result;
}

// For expansions whose order follows the directory, which the host does not fix.
Strings Sorted(Strings strings) {
    std::sort(strings.begin(), strings.end());
    return strings;
}

// ---------------------------------------------------------------- tokens

struct TokenCase {
    // The whole line, command word included; the word is never returned as an argument.
    const char* text;
    // When true, quote characters stay in the argument: "\"a b\"" rather than "a b".
    bool keepQuotes;
    Strings arguments;
};

// Cases show as their texts in test listings.
void PrintTo(const TokenCase& c, std::ostream* out) {
    *out << testing::PrintToString(std::string(c.text)) << (c.keepQuotes ? " keeping quotes" : "");
}

class ScannerTokens : public testing::TestWithParam<TokenCase> {};

// Quote handling is set before the first NextArgument, so it applies to every token.
TEST_P(ScannerTokens, GiveTheseArguments) {
    const TokenCase& c = GetParam();
    ArgScanner scanner(c.text);
    scanner.SetKeepQuotes(c.keepQuotes);
    EXPECT_EQ(Arguments(scanner), c.arguments) << c.text;
}

// Only spaces separate tokens, not TAB. An unterminated quote runs to the end of the text. A quote
// inside a word, as in it's, is an ordinary character.
INSTANTIATE_TEST_SUITE_P(
    Table, ScannerTokens,
    testing::Values(
        TokenCase{"cat  \"a b\" c", false, {"a b", "c"}},
        TokenCase{"cat  \"a b\" c", true, {"\"a b\"", "c"}},
        TokenCase{"x 'it is'", false, {"it is"}}, TokenCase{"x \"it is\"", false, {"it is"}},
        TokenCase{"x it's", false, {"it's"}}, TokenCase{"x it's", true, {"it's"}},
        TokenCase{"x \"a b", false, {"a b"}},                // unterminated: to the end
        TokenCase{"x 'a \"b\" c'", false, {"a \"b\" c"}},    // the other quote is ordinary
        TokenCase{"x \"a b\"c d", false, {"a b", "c", "d"}}, // next token right after the quote
        TokenCase{"x a\tb", false, {"a\tb"}},                // a TAB separates nothing
        TokenCase{"x   a    b   ", false, {"a", "b"}},
        TokenCase{"x \"\" y", false, {"", "y"}}, // an empty quoted argument stays one
        TokenCase{"x '' y", true, {"''", "y"}}, TokenCase{"x", false, {}},
        TokenCase{"", false, {}}),
                         RowName());

// A 300-character word comes back whole, not split or shortened.
TEST(ScannerTokens, LongTokenIsNotCut) {
    std::string longWord(300, 'w');
    ArgScanner scanner("x " + longWord + " y");
    EXPECT_EQ(Arguments(scanner), (Strings{longWord, "y"}));
}

// A run of quotes is read in one pass: each pair is an empty argument, and a
// line of a million quotes is no harder than a line of a million letters.
TEST(ScannerTokens, AdjacentQuotesAreEmptyArgumentsReadInOnePass) {
    // One million quotes form 500000 pairs, each an empty argument. The loop stops at the first
    // non-empty argument, which must be "y".
    ArgScanner scanner("x " + std::string(1000000, '\'') + " y");
    std::size_t empty = 0;
    const char* argument = nullptr;
    while ((argument = scanner.NextArgument()) != nullptr && argument[0] == '\0')
        ++empty;
    EXPECT_EQ(empty, 500000u);
    EXPECT_STREQ(argument, "y");
}

// Raw tokens split only at spaces and keep their quotes, so the quoted command word comes back as
// two pieces, "\"my" and "cmd\"".
TEST(ScannerTokens, RestartGivesTheCommandWordWithoutQuoteHandling) {
    ArgScanner scanner("\"my cmd\" a");
    EXPECT_STREQ(scanner.Restart(), "\"my");
    EXPECT_STREQ(scanner.NextRawToken(), "cmd\"");
    EXPECT_STREQ(scanner.NextRawToken(), "a");
    EXPECT_EQ(scanner.NextRawToken(), nullptr);
}

// Each character of ", " is a delimiter, and a run of delimiters yields no empty token.
// UnreadToken steps back by one token, so "b" is read twice.
TEST(ScannerTokens, ReadTokenUsesTheDelimiterSetAndUnreadReadsAgain) {
    ArgScanner scanner("find  a,b c");
    scanner.Restart();
    EXPECT_STREQ(scanner.ReadToken(", "), "a");
    EXPECT_STREQ(scanner.ReadToken(", "), "b");
    scanner.UnreadToken();
    EXPECT_STREQ(scanner.ReadToken(", "), "b");
    EXPECT_STREQ(scanner.ReadToken(", "), "c");
    EXPECT_EQ(scanner.ReadToken(", "), nullptr);
}

// IsQuoted describes only the token that NextRawToken gave last.
TEST(ScannerTokens, QuotedFlagFollowsTheLastRawToken) {
    ArgScanner scanner("x 'a' b");
    scanner.Restart();
    scanner.NextRawToken();
    EXPECT_TRUE(scanner.IsQuoted());
    scanner.NextRawToken();
    EXPECT_FALSE(scanner.IsQuoted());
}

// ---------------------------------------------------------------- options

struct OptionCase {
    const char* text;
    // Each character is an option letter; a space after a letter means that letter takes an
    // argument ("cd fs": d takes one, f does not). A leading "-" lets the dash of an option token
    // pass Validate.
    const char* letters;
    // The characters that start an option token for LeadArgScanner, as "+" does for tail.
    const char* leads; // null: a plain scanner
    Strings options;
    Strings arguments;
};

void PrintTo(const OptionCase& c, std::ostream* out) {
    *out << '[' << c.text << "] letters [" << c.letters << ']';
}

class ScannerOptions : public testing::TestWithParam<OptionCase> {};

// Options and arguments are each read from a new scanner, so the result of one does not depend on
// having read the other first.
TEST_P(ScannerOptions, GiveTheseOptionsAndArguments) {
    const OptionCase& c = GetParam();
    auto options = [&]() -> Strings {
        if (c.leads == nullptr) {
            ArgScanner scanner(c.text, c.letters);
            return Options(scanner);
        }
        LeadArgScanner scanner(c.text, c.letters, c.leads);
        return Options(scanner);
    };
    auto arguments = [&]() -> Strings {
        if (c.leads == nullptr) {
            ArgScanner scanner(c.text, c.letters);
            return Arguments(scanner);
        }
        LeadArgScanner scanner(c.text, c.letters, c.leads);
        return Arguments(scanner);
    };
    EXPECT_EQ(options(), c.options) << c.text;
    EXPECT_EQ(arguments(), c.arguments) << c.text;
}

// "head -n" at the end gives "n " with an empty argument. A letter missing from the letters is
// dropped, as y is. A lone "-" ends option scanning, and neither it nor what follows is returned.
// Names after < and > are not arguments. With lead "+", "+ 16" takes its argument from the same
// token or the next one.
INSTANTIATE_TEST_SUITE_P(
    Table, ScannerOptions,
    testing::Values(
        OptionCase{"head -n5 a", "n ", nullptr, {"n 5"}, {"a"}},
        OptionCase{"head -n 5 a", "n ", nullptr, {"n 5"}, {"a"}},
        OptionCase{"head -n", "n ", nullptr, {"n "}, {}},
        OptionCase{"head -cn5 a", "cn ", nullptr, {"c", "n 5"}, {"a"}},
        OptionCase{
            "head -n'5' a", "n ", nullptr, {"n 5"}, {"a"}},    // quotes leave a cluster argument
        OptionCase{"x -xyz", "xz", nullptr, {"x", "z"}, {}},   // y is dropped
        OptionCase{"x -a - -b", "ab", nullptr, {"a"}, {}},     // a lone "-" ends the options
        OptionCase{"x '-a' b", "a", nullptr, {}, {"-a", "b"}}, // a quoted token is no option
        OptionCase{"cut -d , -f 2 f", "cd fs", nullptr, {"d ,", "f"}, {"2", "f"}},
        OptionCase{"cmp -ls a", "-ls", nullptr, {"l", "s"}, {"a"}},
        OptionCase{"cat < in a > out b", "", nullptr, {}, {"a", "b"}},
        OptionCase{"tail +16 f", "cSx+ ", "+", {"+ 16"}, {"f"}},
        OptionCase{"tail + 8 f", "cSx+ ", "+", {"+ 8"}, {"f"}},
        OptionCase{"tail -c +5x f", "cSx+ ", "+", {"c", "+ 5x"}, {"f"}},
        OptionCase{"tail +S f", "cSx", "+", {"S"}, {"f"}}, // "+" is no letter: it only leads
        OptionCase{"tail + f", "cSx", "+", {}, {"f"}}),
                         RowName());

// With checking off, "n5" gives two letters, any character counts as a letter, and no letter takes
// an argument, even n, which the letters mark with a space.
TEST(ScannerOptions, WithOptionCheckingOffEveryCharacterIsALetterAndNoneTakesAnArgument) {
    ArgScanner scanner("x -n5 a", "n ");
    scanner.SetCheckOptions(false);
    EXPECT_EQ(Options(scanner), (Strings{"n", "5"}));
    EXPECT_TRUE(scanner.IsOptionLetter('q'));
    EXPECT_FALSE(scanner.TakesArgument('n'));
}

// The cluster argument keeps its quotes only when KeepQuotes is set.
TEST(ScannerOptions, KeepQuotesKeepsThemInAClusterArgument) {
    ArgScanner scanner("x -n'5'", "n ");
    scanner.SetKeepQuotes(true);
    EXPECT_EQ(Options(scanner), (Strings{"n '5'"}));
}

// The replacement test treats tokens starting with "+" as options. Arguments then give only "f",
// and Options give only "r", since "+" and "2" are not letters. An empty test restores the
// default, so "+2" is an argument again and Validate passes.
TEST(ScannerOptions, AReplacedOptionTestServesArgumentsOptionsAndValidation) {
    ArgScanner scanner("sort +2 -r f", "-r");
    scanner.SetOptionTest([](const ArgScanner& s, std::string_view token) {
        return !s.IsQuoted() && !token.empty() && (token[0] == '-' || token[0] == '+');
    });
    EXPECT_EQ(Arguments(scanner), (Strings{"f"}));
    EXPECT_EQ(Options(scanner), (Strings{"r"}));
    EXPECT_FALSE(scanner.Validate()); // "+" and "2" are not option letters
    scanner.SetOptionTest({});
    EXPECT_TRUE(scanner.Validate()); // +2 is an argument again
}

// ---------------------------------------------------------------- redirection

TEST(ScannerRedirection, NamesAfterTheOperators) {
    // The token after each operator is its name and is left out of the arguments.
    ArgScanner scanner("cat a  < in > out");
    EXPECT_STREQ(scanner.InputName(), "in");
    EXPECT_STREQ(scanner.OutputName(), "out");
    EXPECT_EQ(Arguments(scanner), (Strings{"a"}));
}

// A quoted "<" is an ordinary argument, not an operator.
TEST(ScannerRedirection, NoneWithoutAnOperatorOrForAQuotedOne) {
    ArgScanner plain("cat a > out");
    EXPECT_EQ(plain.InputName(), nullptr);
    ArgScanner quoted("cat '<' in");
    EXPECT_EQ(quoted.InputName(), nullptr);
    EXPECT_EQ(Arguments(quoted), (Strings{"<", "in"}));
}

// ---------------------------------------------------------------- validation

struct ValidateCase {
    const char* text;
    // Null turns option checking off and uses empty letters.
    const char* letters; // null: option checking off
    // Zero means no error; codes 1 to 6 name the messages listed in MessagesNameEachCode, in that
    // order.
    int code;
    // Start and end of the text range that GetError reports; they are checked only when there is
    // an error.
    std::size_t start;
    std::size_t end;
};

void PrintTo(const ValidateCase& c, std::ostream* out) {
    *out << '[' << c.text << ']';
}

class ScannerValidate : public testing::TestWithParam<ValidateCase> {};

TEST_P(ScannerValidate, RecordsTheFirstError) {
    const ValidateCase& c = GetParam();
    ArgScanner scanner(c.text, c.letters != nullptr ? c.letters : "");
    scanner.SetCheckOptions(c.letters != nullptr);
    // Validate succeeds exactly when the recorded code is zero, and GetError answers true only
    // when there is one.
    EXPECT_EQ(scanner.Validate(), c.code == 0) << c.text;
    EXPECT_EQ(scanner.ErrorCode(), c.code) << c.text;
    std::string message;
    ArgScanner::ErrorRange range;
    ASSERT_EQ(scanner.GetError(message, range), c.code != 0);
    if (c.code != 0) {
        EXPECT_EQ(range.start, c.start) << c.text;
        EXPECT_EQ(range.end, c.end) << c.text;
    }
}

// "cat <" at the end is no error, but a second operator, a quoted name or an option token after an
// operator gives code 6. "ls > a | wc" counts as a second output, because the pipe also takes the
// output. "ls | wc < x" counts as a second input. An option token or the end of the text where an
// argument is needed gives code 3.
INSTANTIATE_TEST_SUITE_P(
    Table, ScannerValidate,
    testing::Values(
        ValidateCase{"cat <", nullptr, 0, 0, 0}, ValidateCase{"cat < in > out", nullptr, 0, 0, 0},
        ValidateCase{"ls | wc > out", nullptr, 0, 0, 0}, ValidateCase{"cat < <", nullptr, 6, 5, 7},
        ValidateCase{"< x", nullptr, 1, 0, 2}, ValidateCase{"-x a", nullptr, 1, 0, 3},
        ValidateCase{"cat < a < b", nullptr, 4, 8, 10},
        ValidateCase{"ls > a | wc", nullptr, 5, 7, 9},
        ValidateCase{"ls | wc < x", nullptr, 4, 8, 10},
        ValidateCase{"cat < 'my file'", nullptr, 6, 5, 15},
        ValidateCase{"cat > -x", nullptr, 6, 5, 8}, ValidateCase{"cmp -x a b", "-ls", 2, 5, 7},
        ValidateCase{"cmp  -lx a b", "-ls", 2, 7, 9}, ValidateCase{"cmp -l a b", "-ls", 0, 0, 0},
        ValidateCase{"head -n -5", "-n ", 3, 5, 10}, ValidateCase{"head -n < a", "-n ", 3, 5, 10},
        // the end of the text is no argument either
        ValidateCase{"sort a -o", "-o ", 3, 7, 9},
        ValidateCase{"head -n", "-n ", 3, 5, 7}, ValidateCase{"", nullptr, 0, 0, 0}),
                         RowName());

TEST(ScannerValidate, MessagesNameEachCode) {
    const char* messages[] = {"Invalid command",
                              "Invalid option for this command",
                              "Option must be followed by option argument",
                              "Multiple redirection of standard input",
                              "Multiple redirection of standard output",
                              "Name must follow redirection operator"};
    // Texts in code order: texts[i] gives the code i+1, whose message is messages[i].
    const char* texts[] = {"< x", "cmp -q", "head -n -q", "a < b < c", "a > b > c", "a > >"};
    for (int i = 0; i < 6; ++i) {
        ArgScanner scanner(texts[i], "-ln ");
        EXPECT_FALSE(scanner.Validate());
        std::string message;
        ArgScanner::ErrorRange range;
        ASSERT_TRUE(scanner.GetError(message, range));
        EXPECT_EQ(message, messages[i]) << texts[i];
    }
}

TEST(ScannerValidate, EveryCharacterOfAnOptionTokenIsCheckedLeadCharacterIncluded) {
    // "+" must be among the letters, because Validate checks the lead character too; without it
    // the code is 2, invalid option.
    LeadArgScanner accepted("tail +S f", "cSx+", "+");
    EXPECT_TRUE(accepted.Validate());
    LeadArgScanner refused("tail +S f", "cSx", "+");
    EXPECT_FALSE(refused.Validate());
    EXPECT_EQ(refused.ErrorCode(), 2);
    // Digits are letters too: "-n5" passes only when the option letters hold "5".
    ArgScanner digits("head -n5", "-n ");
    EXPECT_FALSE(digits.Validate());
    ArgScanner withDigits("head -n5", "-n 5");
    EXPECT_TRUE(withDigits.Validate());
}

// ---------------------------------------------------------------- file names

class FileNameExpansion : public testing::Test {
  protected:
    // m_enter is built after m_dir, because members are built in declaration order, so the
    // directory exists when it is entered. The patterns below then resolve against the new tree.
    FileNameExpansion() : m_enter(m_dir.path()) {
        WriteFile(m_dir.file("README"), "r");
        WriteFile(m_dir.file("Main.C"), "m");
        WriteFile(m_dir.file(".hidden.c"), "h");
        std::filesystem::create_directory(m_dir.path() / "sub");
        WriteFile(m_dir.file("sub/x.c"), "x");
        WriteFile(m_dir.file("sub/y.h"), "y");
    }

    // The names given, a wildcard that matched nothing marked with "!".
    Strings Expand(const std::string& text, unsigned mask = 0x21) {
        // With mask 0x21, the tests below give plain files only. 0x31 adds the directory sub, and
        // 0x33 also adds .hidden.c.
        FileArgScanner scanner(text, "", mask);
        Strings names;
        while (const char* name = scanner.NextFileName()) {
            // NamesNothing is true while the current name is the text of an unmatched wildcard.
            std::string shown = scanner.NamesNothing() ? "!" : "";
            names.push_back(shown.append(name));
        }
        return names;
    }

    TempDir m_dir;
    ChangeDir m_enter;
};

TEST_F(FileNameExpansion, MatchesWithoutRegardToCaseAndKeepsTheCase) {
    // Matching ignores case, so "*.c" matches Main.C but neither .hidden.c, which is hidden, nor
    // sub/x.c.
    EXPECT_EQ(Expand("x *.c"), (Strings{"Main.C"}));
}

TEST_F(FileNameExpansion, StarDotStarGivesEveryPlainFileInDirectoryOrder) {
    Strings expected;
    // AttrLister with the same mask gives the order that expansion must repeat. "*.*" also matches
    // README, which has no dot.
    AttrLister lister("*", 0x21);
    while (const char* name = lister.NextAllowed())
        expected.push_back(name);
    EXPECT_EQ(Sorted(expected), (Strings{"Main.C", "README"}));
    EXPECT_EQ(Expand("x *.*"), expected);
}

TEST_F(FileNameExpansion, MaskDecidesOnDirectoriesAndHiddenFiles) {
    EXPECT_EQ(Sorted(Expand("x *", 0x31)), (Strings{"Main.C", "README", "sub"}));
    EXPECT_EQ(Sorted(Expand("x *", 0x33)), (Strings{".hidden.c", "Main.C", "README", "sub"}));
}

TEST_F(FileNameExpansion, QuotedOrPlainArgumentsComeBackUnchanged) {
    EXPECT_EQ(Expand("x '*.c' nofile.txt"), (Strings{"*.c", "nofile.txt"}));
}

// A wildcard that matched nothing keeps its place: the names after it keep
// theirs (the last one stays the last).
TEST_F(FileNameExpansion, NoMatchGivesItsOwnTextOnceAndMovesOn) {
    // Each unmatched wildcard appears once, in its own place, followed by the names after it.
    EXPECT_EQ(Expand("x nosuch*.x b"), (Strings{"!nosuch*.x", "b"}));
    EXPECT_EQ(Expand("x *.c nosuch* *.h README"), (Strings{"Main.C", "!nosuch*", "!*.h", "README"}));
}

TEST_F(FileNameExpansion, DirectoryPartIsSearchedAndKeptAsTyped) {
    auto before = std::filesystem::current_path();
    // Both "/" and "\\" separate the directory part. The case-blind pattern "*.H" still finds y.h,
    // and the prefix comes back exactly as typed.
    FileArgScanner scanner("x sub/*.c sub\\*.H", "", 0x21);
    EXPECT_STREQ(scanner.NextFileName(), "sub/x.c");
    // Expansion searches the directory part without changing the current directory, both during
    // and after the scan.
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_STREQ(scanner.NextFileName(), "sub\\y.h");
    EXPECT_EQ(scanner.NextFileName(), nullptr);
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(FileNameExpansion, AbsoluteDirectoryPart) {
    std::string typed = m_dir.path().string() + "/sub/*.c";
    EXPECT_EQ(Expand("x " + typed), (Strings{m_dir.path().string() + "/sub/x.c"}));
}

TEST_F(FileNameExpansion, LeadingSeparatorListsTheRoot) {
    // A leading separator of either kind lists the root, which on this host holds tmp.
    Strings names = Expand("x \\tm* /tm*", 0x31);
    EXPECT_NE(std::find(names.begin(), names.end(), "\\tmp"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "/tmp"), names.end());
}

TEST_F(FileNameExpansion, MissingDirectoryPartMatchesNothing) {
    // The pattern must not be matched in the current directory instead.
    EXPECT_EQ(Expand("x nosuch/*.c last"), (Strings{"!nosuch/*.c", "last"}));
}

// "c:" without a separator after it is no drive, so the whole text is a pattern that matches
// nothing.
TEST_F(FileNameExpansion, DrivePrefixWithoutSeparatorIsPartOfThePattern) {
    EXPECT_EQ(Expand("x c:*.c"), Strings{"!c:*.c"});
}

TEST_F(FileNameExpansion, DriveFromTheTable) {
    // The Drives section maps the letter Q to sub, and both q: and Q: use it. After the entries
    // are removed, q: matches nothing.
    ASSERT_TRUE(WritePrivateProfileString("Drives", "Q", m_dir.file("sub").c_str(), "vesk.ini"));
    EXPECT_EQ(Expand("x q:\\*.c Q:/*.h"), (Strings{"q:\\x.c", "Q:/y.h"}));
    WritePrivateProfileString("Drives", nullptr, nullptr, "vesk.ini");
    EXPECT_EQ(Expand("x q:\\*.c"), Strings{"!q:\\*.c"});
}

TEST_F(FileNameExpansion, OptionsAndRedirectionNamesAreNotExpanded) {
    // "*.c" is the argument of -n and "*.h" is the input name, so neither is expanded and no file
    // name is given.
    FileArgScanner scanner("x -n *.c < *.h", "n ", 0x21);
    EXPECT_EQ(FileNames(scanner), Strings{});
}

TEST_F(FileNameExpansion, LeadScannerExpandsToo) {
    // With lead "+" and "+ " in the letters, "+3" is an option with argument 3, and "*.c" is still
    // expanded.
    LeadFileArgScanner scanner("x +3 *.c", "+ ", "+", 0x21);
    EXPECT_EQ(Options(scanner), (Strings{"+ 3"}));
    EXPECT_EQ(FileNames(scanner), (Strings{"Main.C"}));
}

} // namespace
