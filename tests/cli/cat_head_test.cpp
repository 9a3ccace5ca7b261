// cat and head from the command line.
#include "cli/cli_harness.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

namespace {

// kA has three lines and kB two, so each cat row's expected output is simply their texts joined in
// argument order.
const std::pair<std::string, std::string> kA{"a.txt", "one\ntwo\nthree\n"};
const std::pair<std::string, std::string> kB{"b.txt", "alpha\nbeta\n"};
const std::pair<std::string, std::string> kEleven{"eleven", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n"};

// Each CliCase row below becomes one test of this value-parameterised suite, named through
// RowName().
class CatHeadTable : public testing::TestWithParam<CliCase> {};

// RunCliCase runs the whole program and reports each mismatch as a non-fatal failure, so one row
// can show several differences at once.
TEST_P(CatHeadTable, Runs) {
    RunCliCase(GetParam());
}

// 1 << 20 = 1,048,576 copies of x plus a line end, one line of just over a mebibyte for the
// long-line rows; it must be defined before the instantiation below uses it.
const std::string kLongLine = Repeat('x', 1 << 20) + "\n";

// Positional rows read name, command line, input files, expected standard output, then optionally
// expected files, status, standard error and clipboard text; fields left out keep CliCase's
// defaults. cat_missing_file still prints a.txt but ends with status 1, cat_input_only shows
// redirected input taking the place of the named file, the onto-itself rows leave the target as it
// was, head_n_is_a_file fails with 5 read as a name, and command_word_in_capitals shows the
// command word matched regardless of case.
INSTANTIATE_TEST_SUITE_P(
    Cli, CatHeadTable,
    testing::Values(
        CliCase{"cat_files", "cat a.txt b.txt", {kA, kB}, "one\ntwo\nthree\nalpha\nbeta\n"},
        CliCase{"cat_wildcard", "cat *.txt", {kA}, "one\ntwo\nthree\n"},
        CliCase{"cat_nothing", "cat", {}, ""},
        CliCase{"cat_input_only", "cat b.txt < a.txt", {kA, kB}, "one\ntwo\nthree\n"},
        CliCase{"cat_to_file",
                "cat a.txt b.txt > c",
                {kA, kB},
                "",
                {{"c", "one\ntwo\nthree\nalpha\nbeta\n"}}},
        CliCase{"cat_pipe_head", "cat a.txt | head -2", {kA}, "one\ntwo\n"},
        CliCase{"cat_missing_file",
                "cat nosuch a.txt",
                {kA},
                "one\ntwo\nthree\n",
                {},
                1,
                "vesk: Can't read nosuch\n"},
        CliCase{"cat_long_line", "cat long", {{"long", kLongLine}}, kLongLine},
        CliCase{"cat_no_final_line_end", "cat a", {{"a", "x\ny"}}, "x\ny"},
        CliCase{"cat_crlf", "cat a", {{"a", "x\r\ny\r\n"}}, "x\r\ny\r\n"},
        CliCase{"cat_onto_itself",
                "cat a.txt > a.txt",
                {kA},
                "",
                {kA},
                1,
                "vesk: Cannot write a.txt: it is also an input\n"},
        CliCase{"cat_onto_an_input",
                "cat b.txt a.txt > a.txt",
                {kA, kB},
                "",
                {kA},
                1,
                "vesk: Cannot write a.txt: it is also an input\n"},
        CliCase{"cat_clipboard",
                "cat < &c",
                {},
                "from the clipboard\nsecond\n",
                {},
                0,
                "",
                "from the clipboard\nsecond\n"},
        CliCase{"head_default", "head eleven", {kEleven}, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n"},
        CliCase{"head_count", "head -2 a.txt b.txt", {kA, kB}, "one\ntwo\nalpha\nbeta\n"},
        CliCase{"head_zero", "head -0 a.txt", {kA}, ""},
        CliCase{"head_n_is_a_file", "head -n 5 a.txt", {kA}, "", {}, 1, "vesk: Can't read 5\n"},
        CliCase{"head_input", "head -1 < a.txt", {kA}, "one\n"},
        CliCase{"head_long_lines",
                "head -2 long",
                {{"long", kLongLine + "short\nmore\n"}},
                kLongLine + "short\n"},
        CliCase{"head_to_itself",
                "head a.txt > a.txt",
                {kA},
                "",
                {kA},
                1,
                "vesk: Cannot write a.txt: it is also an input\n"},
        CliCase{"unknown_command", "nosuch a", {}, "", {}, 1, "vesk: Unknown command\n"},
        CliCase{"unknown_later_stage",
                "cat a.txt | nosuch",
                {kA},
                "",
                {},
                1,
                "vesk: Unknown command\n"},
        CliCase{"malformed",
                "cat a.txt >",
                {kA},
                "",
                {},
                1,
                "vesk: File name not found for output redirection\n"},
        CliCase{"command_word_in_capitals", "CAT a.txt", {kA}, "one\ntwo\nthree\n"}),
    RowName());

// The input and output rules every utility shares, seen through cat and head.
class StageIoTable : public testing::TestWithParam<CliCase> {};

TEST_P(StageIoTable, Runs) {
    RunCliCase(GetParam());
}

// A file inside sub: MakeFixtures creates sub as its parent directory, so rows can use sub as a
// directory or inside a path such as sub/../a.txt.
const std::pair<std::string, std::string> kSubdirectory{"sub/keep", "kept\n"};
// The explicit length of 22 keeps the embedded NUL; without it the string would end after "nul".
// The text holds a NUL, two bytes above 0x7f and a last line with no line end, so head -3 takes
// all three lines and must give the file back unchanged.
const std::string kOddBytes = std::string("nul\0inside\n\xff\xfe invalid\n", 22) + "last";

// Fields must follow CliCase's declaration order, as C++20 designated initialisers require, and
// omitted ones keep their defaults. output_through_another_spelling shows the also-an-input check
// comparing the files named rather than their spellings, while the /dev/null row lets a device be
// both read and written. In head_count_too_large the count, about 10^20, exceeds even an unsigned
// 64-bit integer (about 1.8 × 10^19), and the row expects it refused.
INSTANTIATE_TEST_SUITE_P(
    Cli, StageIoTable,
    testing::Values(
        CliCase{.name = "write_error_fails",
                .line = "cat a.txt > /dev/full",
                .files = {kA},
                .expectedFiles = {kA},
                .expectedStatus = 1,
                .expectedErr = "vesk: Can't write /dev/full: No space left on device\n"},
        CliCase{.name = "directory_as_a_file",
                .line = "cat sub a.txt",
                .files = {kA, kSubdirectory},
                .expectedOut = "one\ntwo\nthree\n",
                .expectedStatus = 1,
                .expectedErr = "vesk: Can't read sub\n"},
        CliCase{.name = "input_redirection_missing",
                .line = "cat a.txt < nosuch",
                .files = {kA},
                .expectedStatus = 1,
                .expectedErr = "vesk: Can't read nosuch\n"},
        CliCase{.name = "output_into_missing_directory",
                .line = "cat a.txt > nosuchdir/x",
                .files = {kA},
                .expectedStatus = 1,
                .expectedErr = "vesk: Can't create nosuchdir/x: No such file or directory\n"},
        CliCase{.name = "output_onto_a_directory",
                .line = "head a.txt > sub",
                .files = {kA, kSubdirectory},
                .expectedFiles = {kSubdirectory},
                .expectedStatus = 1,
                .expectedErr = "vesk: Can't create sub: Is a directory\n"},
        CliCase{.name = "redirected_input_onto_itself",
                .line = "cat < a.txt > a.txt",
                .files = {kA},
                .expectedFiles = {kA},
                .expectedStatus = 1,
                .expectedErr = "vesk: Cannot write a.txt: it is also an input\n"},
        CliCase{.name = "output_through_another_spelling",
                .line = "cat ./a.txt > sub/../a.txt",
                .files = {kA, kSubdirectory},
                .expectedFiles = {kA},
                .expectedStatus = 1,
                .expectedErr = "vesk: Cannot write sub/../a.txt: it is also an input\n"},
        CliCase{.name = "a_device_is_no_file_to_protect",
                .line = "cat /dev/null > /dev/null"},
        CliCase{.name = "longer_file_replaced",
                .line = "cat b.txt > a.txt",
                .files = {kA, kB},
                .expectedFiles = {{"a.txt", "alpha\nbeta\n"}}},
        CliCase{.name = "odd_bytes_copied",
                .line = "cat odd > copy",
                .files = {{"odd", kOddBytes}},
                .expectedFiles = {{"copy", kOddBytes}}},
        CliCase{.name = "odd_bytes_through_head",
                .line = "head -3 odd",
                .files = {{"odd", kOddBytes}},
                .expectedOut = kOddBytes},
        CliCase{.name = "head_count_too_large",
                .line = "head -99999999999999999999 a.txt",
                .files = {kA},
                .expectedStatus = 1,
                .expectedErr = "vesk: Line count too large: -99999999999999999999\n"}),
    RowName());

} // namespace
