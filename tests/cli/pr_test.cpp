// pr from the command line: pages, headers, spacing, numbering, tabs.
#include "cli/cli_harness.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

namespace {

// The header of a page of a named file dated 2001-02-03 04:05 (the year in
// two digits).
std::string FileHeader(int page, const std::string& name) {
    // The page number is right-aligned in four columns and the name in twelve, so page 1 of f
    // gives "Page", three spaces and "1", then 25 spaces, 11 spaces and "f".
    std::string number = std::to_string(page);
    // Nineteen spaces and the time set by kMtime close the header line. Two empty lines come
    // before it and two after, five lines in all.
    return "\n\nPage " + std::string(4 - number.size(), ' ') + number + std::string(25, ' ') +
           std::string(12 - name.size(), ' ') + name + std::string(19, ' ') + " 2/03/01   4:05\n\n\n";
}

// Five empty lines close each page; with the five header lines, a page of length L holds L - 10
// text lines, three for length 13. Lengths 0 and 10 give plain text without headers.
const std::string kTrailer = "\n\n\n\n\n";
// Gives f the time that FileHeader writes, so its header matches exactly.
const std::pair<std::string, std::string> kMtime{"f", "2001-02-03 04:05:06"};
// Four lines overflow a 13-line page by one line.
const std::pair<std::string, std::string> kFour{"f", "1\n2\n3\n4\n"};
// Three lines fill a 13-line page exactly, yet a second page holding only its header and eight
// empty lines follows.
const std::pair<std::string, std::string> kThree{"f", "1\n2\n3\n"};

// One fixture for every pr row; the last three refusals read standard output through a reader that
// stops after 100 bytes.
class PrTable : public testing::TestWithParam<CliCase> {};

TEST_P(PrTable, Runs) {
    RunCliCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cli, PrTable,
    testing::Values(
        // Page length 13: five header lines, three text lines, five trailer lines.
        CliCase{.name = "pr_pages_filled_to_their_length",
                .line = "pr -l 13 f",
                .files = {kFour},
                .expectedOut = FileHeader(1, "f") + "1\n2\n3\n" + kTrailer + FileHeader(2, "f") + "4\n" +
                               kTrailer + "\n\n",
                .mtimes = {kMtime}},
        CliCase{.name = "pr_exact_multiple_ends_with_an_empty_page",
                .line = "pr -l 13 f",
                .files = {kThree},
                .expectedOut = FileHeader(1, "f") + "1\n2\n3\n" + kTrailer + FileHeader(2, "f") + kTrailer +
                               "\n\n\n",
                .mtimes = {kMtime}},
        CliCase{.name = "pr_title_padded_to_54",
                .line = "pr -l 13 -h \"My Title\" f",
                .files = {kThree},
                .expectedOut = "\n\nPage    1  My Title" + std::string(46, ' ') + "\n\n\n1\n2\n3\n" + kTrailer +
                               "\n\nPage    2  My Title" + std::string(46, ' ') + "\n\n\n" + kTrailer +
                               "\n\n\n"},
        CliCase{.name = "pr_title_cut_at_54",
                .line = "pr -l 11 -h " + std::string(60, 'T') + " f",
                .files = {{"f", "x\n"}},
                .expectedOut = "\n\nPage    1  " + std::string(54, 'T') + "\n\n\nx\n" + kTrailer +
                               "\n\nPage    2  " + std::string(54, 'T') + "\n\n\n" + kTrailer + "\n"},
        CliCase{.name = "pr_start_page_counts_the_lines_before",
                .line = "pr -l 13 -n +2 f",
                .files = {kFour},
                .expectedOut = FileHeader(2, "f") + "     4  4\n" + kTrailer + "\n\n",
                .mtimes = {kMtime}},
        CliCase{.name = "pr_short_length_never_ends_endlessly",
                .line = "pr -l 11 -d f",
                .files = {{"f", "a\n"}},
                .expectedOut = FileHeader(1, "f") + "a\n\n" + kTrailer + FileHeader(2, "f") + kTrailer + "\n\n",
                .mtimes = {kMtime}},
        CliCase{.name = "pr_zero_length_without_headers", .line = "pr -l 0 f", .files = {kThree},
                .expectedOut = "1\n2\n3\n"},
        CliCase{.name = "pr_length_10_has_no_headers", .line = "pr -l 10 f", .files = {kThree},
                .expectedOut = "1\n2\n3\n"},
        CliCase{.name = "pr_double_spacing", .line = "pr -t -d f", .files = {kThree},
                .expectedOut = "1\n\n2\n\n3\n\n"},
        CliCase{.name = "pr_tabs_every_4", .line = "pr -t -e 4 f", .files = {{"f", "a\tb\n\tc\nabcd\te\n"}},
                .expectedOut = "a   b\n    c\nabcd    e\n"},
        CliCase{.name = "pr_tab_width_0_and_negative_mean_8", .line = "pr -t -e -3 f",
                .files = {{"f", "a\tb\n"}}, .expectedOut = "a       b\n"},
        CliCase{.name = "pr_tabs_count_characters_not_bytes", .line = "pr -t -e 4 f",
                .files = {{"f", "\xc3\xa9\tx\n"}}, .expectedOut = "\xc3\xa9   x\n"},
        CliCase{.name = "pr_numbers_and_offset", .line = "pr -t -n -o 3 f", .files = {{"f", "a\nb\n"}},
                .expectedOut = "     1     a\n     2     b\n"},
        CliCase{.name = "pr_negative_offset_is_none", .line = "pr -t -o -4 f", .files = {{"f", "a\n"}},
                .expectedOut = "a\n"},
        CliCase{.name = "pr_numbers_run_on_across_files", .line = "pr -t -n f g",
                .files = {{"f", "a\n"}, {"g", "b\n"}}, .expectedOut = "     1  a\n     2  b\n"},
        CliCase{.name = "pr_last_line_without_line_end", .line = "pr -t f", .files = {{"f", "a\nb"}},
                .expectedOut = "a\nb\n"},
        CliCase{.name = "pr_long_line_whole", .line = "pr -t f", .files = {{"f", Repeat('x', 600) + "\n"}},
                .expectedOut = Repeat('x', 600) + "\n"},
        CliCase{.name = "pr_nul_bytes_kept", .line = "pr -t f", .files = {{"f", std::string("a\0b\n", 4)}},
                .expectedOut = std::string("a\0b\n", 4)},
        CliCase{.name = "pr_redirected_input_dated_now",
                .line = "pr -l 11 < f",
                .files = {{"f", "x\n"}},
                .expectedOutPattern = "\n\nPage    1 {56}\\d\\d/\\d\\d/\\d\\d  \\d\\d:\\d\\d\n\n\nx\n\n\n\n\n\n"
                                      "\n\nPage    2 {56}\\d\\d/\\d\\d/\\d\\d  \\d\\d:\\d\\d\n\n\n\n\n\n\n\n\n"},
        CliCase{.name = "pr_missing_file_reported", .line = "pr -t nosuch f", .files = {{"f", "a\n"}},
                .expectedOut = "a\n", .expectedStatus = 1, .expectedErr = "vesk: Can't format nosuch\n"},
        CliCase{.name = "pr_onto_its_input_refused", .line = "pr -t f > f", .files = {{"f", "a\n"}},
                .expectedFiles = {{"f", "a\n"}}, .expectedStatus = 1,
                .expectedErr = "vesk: Cannot write f: it is also an input\n"},
        CliCase{.name = "pr_number_too_large", .line = "pr -l 99999999999999999999 f", .files = {{"f", "a\n"}},
                .expectedStatus = 1, .expectedErr = "vesk: Number too large: 99999999999999999999\n"},
        // A page too long or too wide to be made is refused (read through a
        // reader that goes away: a page without end must not fill the disk).
        CliCase{.name = "pr_page_length_beyond_a_page", .line = "pr -l 9223372036854775807 f",
                .files = {{"f", "a\n"}}, .expectedStatus = 1,
                .expectedErr = "vesk: Number too large: 9223372036854775807\n",
                .stdoutReader = "head -c 100"},
        CliCase{.name = "pr_indent_beyond_a_page", .line = "pr -o 9223372036854775807 f",
                .files = {{"f", "a\n"}}, .expectedStatus = 1,
                .expectedErr = "vesk: Number too large: 9223372036854775807\n",
                .stdoutReader = "head -c 100"},
        CliCase{.name = "pr_tab_width_beyond_a_page", .line = "pr -e 32768 f",
                .files = {{"f", "a\tb\n"}}, .expectedStatus = 1,
                .expectedErr = "vesk: Number too large: 32768\n",
                .stdoutReader = "head -c 100"},
        CliCase{.name = "pr_largest_page_values", .line = "pr -t -l 32767 -e 32767 -o 32767 f",
                .files = {{"f", "a\n"}}, .expectedOut = std::string(32767, ' ') + "a\n"},
        CliCase{.name = "pr_to_a_full_disk", .line = "pr f", .files = {kThree}, .expectedStatus = 1,
                .expectedErr = "vesk: Can't write standard output: No space left on device\n",
                .stdoutTo = "/dev/full"}),
                         RowName());

} // namespace
