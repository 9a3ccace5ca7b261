// The key-option reader: key positions and letters from the command lines of
// sort, uniq and tail, and the option test that makes the scanner pass over
// key positions.
#include "command/key_option_reader.h"
#include "support/row_names.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The letters 't' and 'o' are each followed by a space here, and the cases show those two taking
// the next token: "sort -t : a" gives "t :" and "sort -o out.txt in.txt" gives "o out.txt". With
// no next token, as in "sort a -t", the option is "t " with nothing after the space.
constexpr const char* kSortLetters = "bc.+-1234567890fruzo t ";
// The signs and digits are listed so that "-1" and "+1" count as key positions: "uniq -1 +1 in
// out" gives both as options and leaves "in" and "out".
constexpr const char* kUniqLetters = "cdu+-1234567890";
// No digits or signs are listed, yet the Tail cases still give "-20" and "+3" as options.
constexpr const char* kTailLetters = "bcfl";

// Reads options until NextKeyOption returns null. This uses up the scanner, so the test builds a
// second scanner for the arguments.
Strings ReadKeyOptions(ArgScanner& scanner) {
    KeyOptionReader reader(scanner);
    Strings result;
    while (const char* option = reader.NextKeyOption())
        result.push_back(option);
    return result;
}

// Reads arguments until NextArgument returns null.
Strings Arguments(ArgScanner& scanner) {
    Strings result;
    while (const char* argument = scanner.NextArgument())
        result.push_back(argument);
    return result;
}

struct KeyOptionCase {
    const char* text;
    // The command line, the letters it is scanned with, the options the reader must give in order,
    // and the arguments the scanner must leave.
    const char* letters;
    Strings options;
    Strings arguments; // what the scanner leaves, with the reader's option test
};

// gtest uses this to print a case's parameter. Only the quoted command line is printed.
void PrintTo(const KeyOptionCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class KeyOptions : public testing::TestWithParam<KeyOptionCase> {};

TEST_P(KeyOptions, GiveTheseOptionsAndLeaveTheseArguments) {
    const KeyOptionCase& c = GetParam();
    ArgScanner optionScanner(c.text, c.letters);
    // Without the reader's option test on both scanners, the two passes could split the line
    // differently. With it, "+2" in "sort +2b a" is an option, and only "a" is left as an
    // argument.
    optionScanner.SetOptionTest(KeyOptionReader::IsOption);
    EXPECT_EQ(ReadKeyOptions(optionScanner), c.options) << c.text;

    ArgScanner argumentScanner(c.text, c.letters);
    argumentScanner.SetOptionTest(KeyOptionReader::IsOption);
    EXPECT_EQ(Arguments(argumentScanner), c.arguments) << c.text;
}

// In "sort -12.3.4x a" the whole position "-12.3.4" is one option. After a position, any letter
// follows as its own option, so "x" is given even though it is not a sort letter.
INSTANTIATE_TEST_SUITE_P(
    Sort, KeyOptions,
    testing::Values(
        KeyOptionCase{"sort -bf a", kSortLetters, {"b", "f"}, {"a"}},
        KeyOptionCase{"sort +2b a", kSortLetters, {"+2", "b"}, {"a"}},
        KeyOptionCase{"sort -t : a", kSortLetters, {"t :"}, {"a"}},
        // Within a token a letter takes no argument.
        KeyOptionCase{"sort -t: a", kSortLetters, {"t", ":"}, {"a"}},
        KeyOptionCase{"sort +2.3 -4 -r a b", kSortLetters, {"+2.3", "-4", "r"}, {"a", "b"}},
        KeyOptionCase{"sort -12.3.4x a", kSortLetters, {"-12.3.4", "x"}, {"a"}},
        // A letter that ends its token takes the next one, after a position too.
        KeyOptionCase{"sort -bt : a", kSortLetters, {"b", "t :"}, {"a"}},
        KeyOptionCase{"sort +1t : a", kSortLetters, {"+1", "t :"}, {"a"}},
        KeyOptionCase{"sort -t ' ' a", kSortLetters, {"t  "}, {"a"}},
        KeyOptionCase{"sort a -t", kSortLetters, {"t "}, {"a"}},
        KeyOptionCase{"sort -o out.txt in.txt", kSortLetters, {"o out.txt"}, {"in.txt"}},
        // Only the first letter after the sign must be an option letter.
        KeyOptionCase{"sort -xb a", kSortLetters, {"b"}, {"a"}},
        KeyOptionCase{"sort -x: a", kSortLetters, {":"}, {"a"}},
        KeyOptionCase{"sort -B +1", kSortLetters, {"+1"}, {}},
        // A lone sign ends the options.
        KeyOptionCase{"sort -r - -b a", kSortLetters, {"r"}, {"a"}},
        KeyOptionCase{"sort -r + 2", kSortLetters, {"r"}, {"2"}},
        // Quoted signs still start options; operators and their names are none.
        KeyOptionCase{"sort '+1' \"-r\" a", kSortLetters, {"+1", "r"}, {"a"}},
        KeyOptionCase{"sort < in -r > out", kSortLetters, {"r"}, {}},
        KeyOptionCase{"sort", kSortLetters, {}, {}}),
                         RowName());

// "uniq -2c in" splits into the position "-2" and the letter "c".
INSTANTIATE_TEST_SUITE_P(
    Uniq, KeyOptions,
    testing::Values(KeyOptionCase{"uniq -cd in", kUniqLetters, {"c", "d"}, {"in"}},
                    KeyOptionCase{"uniq -1 +1 in out", kUniqLetters, {"-1", "+1"}, {"in", "out"}},
                    KeyOptionCase{"uniq -2c in", kUniqLetters, {"-2", "c"}, {"in"}}),
                         RowName());

// "-x -f" gives only "f": the first letter after the sign is not a tail letter, so that token
// yields nothing. "-20x" still gives "x", because it follows a position.
INSTANTIATE_TEST_SUITE_P(
    Tail, KeyOptions,
    testing::Values(KeyOptionCase{"tail -20l f", kTailLetters, {"-20", "l"}, {"f"}},
                    KeyOptionCase{"tail -lf f", kTailLetters, {"l", "f"}, {"f"}},
                    KeyOptionCase{"tail -c 5", kTailLetters, {"c"}, {"5"}},
                    KeyOptionCase{"tail -5c f", kTailLetters, {"-5", "c"}, {"f"}},
                    KeyOptionCase{"tail +3 f", kTailLetters, {"+3"}, {"f"}},
                    KeyOptionCase{"tail -x -f f", kTailLetters, {"f"}, {"f"}},
                    KeyOptionCase{"tail -20x f", kTailLetters, {"-20", "x"}, {"f"}}),
                         RowName());

// The input and output names are asked for first. The reader still starts at the first option, and
// "in" and "out" are not among the options.
TEST(KeyOptionReaderTest, StartsAtTheBeginningAfterTheRedirectionNames) {
    ArgScanner scanner("sort -r < in +1 > out", kSortLetters);
    scanner.SetOptionTest(KeyOptionReader::IsOption);
    EXPECT_STREQ(scanner.InputName(), "in");
    EXPECT_STREQ(scanner.OutputName(), "out");
    EXPECT_EQ(ReadKeyOptions(scanner), (Strings{"r", "+1"}));
}

struct ValidateCase {
    const char* text;
    const char* letters;
    // The scanner's ErrorCode after Validate. It is 0 where the line passes.
    int code;
};

// "sort -t: a" fails validation, even though the reader splits that same line into "t" and ":".
TEST(KeyOptionReaderTest, ScannerValidatesKeyPositionsWithTheOptionTest) {
    const ValidateCase cases[] = {
        {"sort +1.2 -3 -rb a", kSortLetters, 0}, {"sort '+1' a", kSortLetters, 0},
        {"uniq -cd +2 -1 a b", kUniqLetters, 0}, {"sort -x a", kSortLetters, 2},
        {"sort -t: a", kSortLetters, 2}, // the separator must stand apart
        {"sort +1 -t -r", kSortLetters, 3},      {"+1 a", kSortLetters, 1},
    };
    for (const ValidateCase& c : cases) {
        ArgScanner scanner(c.text, c.letters);
        scanner.SetOptionTest(KeyOptionReader::IsOption);
        // Validate's return value is not checked. The result is read through ErrorCode.
        scanner.Validate();
        EXPECT_EQ(scanner.ErrorCode(), c.code) << c.text;
    }
}

} // namespace
