// diff from the command line: the report, the merged output, names and failures.
#include "cli/cli_harness.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

namespace {

using File = std::pair<std::string, std::string>;

const File kOld{"old.txt", "x\nNEW\ny\n"};
// The output_onto_an_input_refused row expects this file to be unchanged after the refused
// redirection, so a write that happened anyway would show up in the file comparison.
const File kNew{"new.txt", "x\ny\n"};
// This is the header of every report that compares kOld with kNew; rows comparing other files
// spell their header out.
const std::string kOldNew = "diff: files are different - \"old.txt\" and \"new.txt\"\n";
// kLine1 and kLine2 are 300 characters plus the line end and differ only at position 290 (289 x's,
// then a or b, then 10 x's), so the long_line row shows the differing line is written whole rather
// than cut at some width.
const std::string kLine1 = Repeat('x', 289) + "a" + Repeat('x', 10) + "\n";
const std::string kLine2 = Repeat('x', 289) + "b" + Repeat('x', 10) + "\n";

// Each row of kDiffCases becomes one test, and RunCliCase compares the run's output, error text,
// status and written files with that row.
class DiffTable : public testing::TestWithParam<CliCase> {};

TEST_P(DiffTable, Runs) {
    RunCliCase(GetParam());
}

// The rows fix the report format: a header naming both files, "Line N:", the first file's lines
// after "<", "---", then the second file's lines after ">". "[EOF]" appears on a side when that
// file's end is part of the difference. A last line without a line end runs straight into "<
// [EOF]". With -b, blank lines are skipped but still counted in N. With -D, a symbol longer than
// 34 characters is left out and only "#ifndef " remains.
const CliCase kDiffCases[] = {
    {.name = "line_only_in_file_1",
     .line = "diff old.txt new.txt",
     .files = {kOld, kNew},
     .expectedOut = kOldNew + "Line 2:\n< NEW\n---\n"},
    {.name = "file_1_ends_first",
     .line = "diff a b",
     .files = {{"a", "x\n"}, {"b", "x\ny\n"}},
     .expectedOut = "diff: files are different - \"a\" and \"b\"\n"
                    "Line 2:\n< [EOF]\n---\n> y\n> [EOF]\n"},
    {.name = "identical",
     .line = "diff old.txt old.txt",
     .files = {kOld},
     .expectedOut = "diff: no differences found - \"old.txt\" and \"old.txt\"\n"},
    {.name = "identical_merged",
     .line = "diff -D SYM a b",
     .files = {{"a", "x\n\ny"}, {"b", "x\n\ny"}},
     .expectedOut = "x\n\ny"},
    {.name = "last_line_without_line_end",
     .line = "diff a b",
     .files = {{"a", "x\ny"}, {"b", "x\ny\n"}},
     .expectedOut = "diff: files are different - \"a\" and \"b\"\n"
                    "Line 2:\n< y< [EOF]\n---\n> y\n> [EOF]\n"},
    {.name = "last_line_end_ignored_by_b",
     .line = "diff -b a b",
     .files = {{"a", "x\ny"}, {"b", "x\ny\n"}},
     .expectedOut = "diff: no differences found - \"a\" and \"b\"\n"},
    {.name = "b_ignores_blank_lines_and_counts_them",
     .line = "diff -b a b",
     .files = {{"a", "p\n\n\nq \nr\n"}, {"b", "  p\nq\ns\n"}},
     .expectedOut = "diff: files are different - \"a\" and \"b\"\n"
                    "Line 5:\n< r\n< [EOF]\n---\n> s\n> [EOF]\n"},
    {.name = "long_line_written_whole",
     .line = "diff a b",
     .files = {{"a", "top\n" + kLine1 + "end\n"}, {"b", "top\n" + kLine2 + "end\n"}},
     .expectedOut = "diff: files are different - \"a\" and \"b\"\n"
                    "Line 2:\n< " + kLine1 + "---\n> " + kLine2},
    {.name = "i_resynchronises_on_an_upper_cased_copy",
     .line = "diff -i a b",
     .files = {{"a", "one\ntwo\nthree\n"}, {"b", "ONE\nInserted\nTWO\nTHREE\n"}},
     .expectedOut = "diff: files are different - \"a\" and \"b\"\n"
                    "Line 2:\n---\n> Inserted\n"},
    {.name = "merged_into_a_file",
     .line = "diff -D NEW old.txt new.txt > merged",
     .files = {kOld, kNew},
     .expectedFiles = {{"merged", "x\n#ifndef NEW\nNEW\n#else\n#endif\ny\n"}}},
    {.name = "symbol_longer_than_34_characters_left_out",
     .line = "diff -D " + Repeat('S', 35) + " old.txt new.txt",
     .files = {kOld, kNew},
     .expectedOut = "x\n#ifndef \nNEW\n#else\n#endif\ny\n"},
    {.name = "names_with_minus_signs",
     .line = "diff my-old.txt sub-dir/my-new.txt",
     .files = {{"my-old.txt", "x\n"}, {"sub-dir/my-new.txt", "x\n"}},
     .expectedOut = "diff: no differences found - \"my-old.txt\" and \"sub-dir/my-new.txt\"\n"},
    {.name = "wildcard_expanded",
     .line = "diff ol*.txt new.txt",
     .files = {kOld, kNew},
     .expectedOut = kOldNew + "Line 2:\n< NEW\n---\n"},
    {.name = "name_read_as_an_option_refused",
     .line = "diff \"-old.txt\" new.txt",
     .files = {{"-old.txt", "x\n"}, kNew},
     .expectedStatus = 1,
     .expectedErr = "vesk: illegal characters in file name\n"},
    {.name = "unexpanded_wildcard_refused",
     .line = "diff \"old*\" new.txt",
     .files = {kOld, kNew},
     .expectedStatus = 1,
     .expectedErr = "vesk: illegal characters in file name\n"},
    {.name = "missing_file_fails",
     .line = "diff old.txt nosuch",
     .files = {kOld},
     .expectedStatus = 1,
     .expectedErr = "vesk: Unable to open file nosuch\n"},
    {.name = "one_file_fails",
     .line = "diff old.txt",
     .files = {kOld},
     .expectedStatus = 1,
     .expectedErr = "vesk: diff requires two input files\n"},
    {.name = "directory_fails",
     .line = "diff sub-dir old.txt",
     .files = {kOld, {"sub-dir/x", ""}},
     .expectedStatus = 1,
     .expectedErr = "vesk: Can't read sub-dir\n"},
    {.name = "unknown_option_fails",
     .line = "diff -x old.txt new.txt",
     .files = {kOld, kNew},
     .expectedStatus = 1,
     .expectedErr = "vesk: Invalid option for this command\n"},
    {.name = "output_onto_an_input_refused",
     .line = "diff -D S old.txt new.txt > new.txt",
     .files = {kOld, kNew},
     .expectedFiles = {kNew},
     .expectedStatus = 1,
     .expectedErr = "vesk: Cannot write new.txt: it is also an input\n"},
    {.name = "write_error_fails",
     .line = "diff old.txt new.txt > /dev/full",
     .files = {kOld, kNew},
     .expectedStatus = 1,
     .expectedErr = "vesk: Can't write /dev/full: No space left on device\n"},
};

// RowName() is passed as the generator of the instance names.
INSTANTIATE_TEST_SUITE_P(Cli, DiffTable, testing::ValuesIn(kDiffCases), RowName());

} // namespace
