// find from the command line. Each directory of the fixture holds one file
// that find can list, so the walk's order is fixed whatever order the file
// system gives names in: a subdirectory's files come before its parent's.
#include "cli/cli_harness.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <ctime>
#include <unistd.h>

namespace {

// top.c 2000 bytes; d1/mid.txt 1001 bytes written in 2001; d1/d2/low.c 3
// bytes; d1/d2/a-b/dash.c 10 bytes; all but mid.txt written today. The hidden
// file and the FIFO are never listed.
CliCase Tree(CliCase c) {
    c.files = {{"top.c", std::string(2000, 't')},
               {".hidden.c", "h"},
               {"d1/mid.txt", std::string(1001, 'm')},
               {"d1/d2/low.c", "lo\n"},
               {"d1/d2/a-b/dash.c", "0123456789"}};
    c.mtimes = {{"d1/mid.txt", "2001-03-05 09:07:00"}};
    c.fifos = {"d1/d2/pipe"};
    return c;
}

const std::string kDash = "{work}/d1/d2/a-b/dash.c\n";
const std::string kLow = "{work}/d1/d2/low.c\n";
const std::string kMid = "{work}/d1/mid.txt\n";
const std::string kTop = "{work}/top.c\n";
const std::string kNone = "No files found\n";

// Noon of the day that lies a number of days before today (UTC, as the runs
// have it), as the fixtures write times.
std::string DaysAgo(int days) {
    std::time_t then = std::time(nullptr) - static_cast<std::time_t>(days) * 24 * 60 * 60;
    std::tm day{};
    gmtime_r(&then, &day);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d 12:00:00", &day);
    return text;
}

// Files written exactly two, three and four days ago.
CliCase Ages(CliCase c) {
    c.files = {{"two", "2"}, {"three", "3"}, {"four", "4"}};
    c.mtimes = {{"two", DaysAgo(2)}, {"three", DaysAgo(3)}, {"four", DaysAgo(4)}};
    return c;
}

class FindTable : public testing::TestWithParam<CliCase> {};

TEST_P(FindTable, Runs) {
    RunCliCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, FindTable,
    testing::Values(
        Tree({.name = "every_plain_file",
              .line = "find",
              .expectedOut = kDash + kLow + kMid + kTop}),
        Tree({.name = "name", .line = "find -name *.C", .expectedOut = kDash + kLow + kTop}),
        Tree({.name = "size_larger", .line = "find . -size +1000", .expectedOut = kMid + kTop}),
        Tree({.name = "size_smaller", .line = "find . -size -10", .expectedOut = kLow}),
        // A file of exactly N bytes is neither larger nor smaller than N.
        Tree({.name = "size_larger_than_exactly_n", .line = "find . -size +10", .expectedOut = kMid + kTop}),
        Tree({.name = "size_equal", .line = "find . -size 10", .expectedOut = kDash}),
        // A test word without its argument says so; nothing is searched.
        Tree({.name = "size_without_number",
              .line = "find . -size",
              .expectedStatus = 1,
              .expectedErr = "vesk: FIND:  -size must be followed by its argument\n"}),
        Tree({.name = "mtime_older", .line = "find . -mtime +1000", .expectedOut = kMid}),
        // A file exactly N days old is neither older nor younger than N days.
        Ages({.name = "mtime_older_than_exactly_n", .line = "find . -mtime +3",
              .expectedOut = "{work}/four\n"}),
        Ages({.name = "mtime_younger_than_exactly_n", .line = "find . -mtime -3",
              .expectedOut = "{work}/two\n"}),
        Ages({.name = "mtime_exactly_n", .line = "find . -mtime 3", .expectedOut = "{work}/three\n"}),
        Tree(
            {.name = "mtime_today", .line = "find . -mtime 0", .expectedOut = kDash + kLow + kTop}),
        Tree({.name = "mtime_younger",
              .line = "find . -mtime -1",
              .expectedOut = kDash + kLow + kTop}),
        Tree({.name = "newer",
              .line = "find . -newer d1/mid.txt",
              .expectedOut = kDash + kLow + kTop}),
        Tree({.name = "newer_than_today_passes_nothing",
              .line = "find . -newer top.c",
              .expectedOut = kNone}),
        Tree({.name = "tests_side_by_side_are_alternatives",
              .line = "find . -size +1500 -size -5",
              .expectedOut = kLow + kTop}),
        Tree(
            {.name = "and", .line = "find . -size +5 -a -size -1500", .expectedOut = kDash + kMid}),
        Tree({.name = "and_needs_a_test_on_its_left",
              .line = "find . -name *.c -a -size +1000",
              .expectedOut = kNone}),
        Tree({.name = "name_chooses_the_files_tests_the_rest",
              .line = "find . -name *.c -size +1000",
              .expectedOut = kTop}),
        // Each operator binds its neighbours: (A or B) and (B and C), so low.c
        // (A only) is not listed as it would be with the usual precedence.
        Tree({.name = "or_then_and",
              .line = "find . -size -5 -o -size +5 -a -mtime 0",
              .expectedOut = kDash + kTop}),
        Tree({.name = "group_reduced_first",
              .line = "find . ( -size +1500 -o -mtime +1000 ) -a -size -1500",
              .expectedOut = kMid}),
        Tree({.name = "group_written_against_its_words",
              .line = "find . (-size +1500 -o -mtime +1000) -a -size -1500",
              .expectedOut = kMid}),
        Tree({.name = "group_alone", .line = "find . ( -size +1500 )", .expectedOut = kTop}),
        Tree({.name = "operator_first_in_a_group",
              .line = "find . ( -o -size +1500 )",
              .expectedOut = kNone}),
        Tree({.name = "nested_group_fails",
              .line = "find . ( ( -size +1500 ) )",
              .expectedOut = kNone}),
        Tree({.name = "lone_minus_ends_the_expression",
              .line = "find . -size +1500 - -size -5",
              .expectedOut = kTop}),
        Tree({.name = "unknown_words_are_skipped",
              .line = "find . -print -size 3 -and",
              .expectedOut = kLow}),
        Tree({.name = "directory_with_a_minus", .line = "find d1/d2/a-b", .expectedOut = kDash}),
        Tree({.name = "two_directories",
              .line = "find d1/d2/a-b . -name *.c -size -5",
              .expectedOut = kLow}),
        Tree({.name = "missing_directory_is_reported",
              .line = "find nosuch d1/d2/a-b",
              .expectedOut = kDash,
              .expectedStatus = 1,
              .expectedErr = "vesk: FIND:  Unable to locate nosuch\n"}),
        Tree({.name = "to_a_file",
              .line = "find -name *.c > out.txt",
              .expectedFiles = {{"out.txt", kDash + kLow + kTop}}}),
        Tree({.name = "into_a_pipe", .line = "find -name low.c | cat", .expectedOut = kLow}),
        Tree({.name = "output_that_cannot_be_opened",
              .line = "find > nodir/out",
              .expectedStatus = 1,
              .expectedErr = "vesk: Can't create nodir/out: No such file or directory\n"}),
        Tree({.name = "name_followed_by_another_test",
              .line = "find . -name -size 3",
              .expectedStatus = 1,
              .expectedErr = "vesk: FIND:  -name must be followed by its argument\n"}),
        Tree({.name = "newer_than_a_missing_file",
              .line = "find . -newer nosuch -o -size 10",
              .expectedOut = kDash,
              .expectedStatus = 1,
              .expectedErr = "vesk: FIND:  Unable to locate nosuch\n"}),
        Tree({.name = "third_name_is_ignored",
              .line = "find -name *.txt -name low.* -name *.c",
              .expectedOut = kMid + kLow,
              .expectedStatus = 1,
              .expectedErr =
                  "vesk: FIND:  More than two filenames\\x0a specified.  Ignoring extras.\n"}),
        Tree({.name = "third_size_is_ignored_and_later_items_count",
              .line = "find -size 3 -size 10 -size 2000 -o -mtime +1000",
              .expectedOut = kDash + kMid,
              .expectedStatus = 1,
              .expectedErr = "vesk: FIND:  More than two sizes\\x0a specified.  Ignoring extras.\n"}),
        // The 18th item and the test after it are dropped: with no test left
        // every file is listed.
        Tree({.name = "eighteen_items",
              .line = "find ( ( ( ( ( ( ( ( ( ( ( ( ( ( ( ( ( ( -size 3",
              .expectedOut = kDash + kLow + kMid + kTop,
              .expectedStatus = 1,
              .expectedErr = "vesk: FIND: Too many command\\x0aline options\n"}),
        Tree({.name = "number_that_does_not_fit",
              .line = "find -size +9223372036854775808",
              .expectedStatus = 1,
              .expectedErr = "vesk: FIND:  Number too large: -size +9223372036854775808\n"})),
                         RowName());

INSTANTIATE_TEST_SUITE_P(
    Trees, FindTable,
    testing::Values(CliCase{.name = "size_beyond_4_GiB",
                            .line = "find -size +4294967296",
                            .files = {{"s/sparse", ""}, {"small", "x"}},
                            .expectedOut = "{work}/s/sparse\n",
                            .sizes = {{"s/sparse", 5ULL << 30}}},
                    CliCase{.name = "size_of_exactly_4_GiB_and_one",
                            .line = "find -size 4294967297",
                            .files = {{"s/sparse", ""}, {"small", "x"}},
                            .expectedOut = "{work}/s/sparse\n",
                            .sizes = {{"s/sparse", (4ULL << 30) + 1}}},
                    CliCase{.name = "link_loop_ends",
                            .line = "find",
                            .files = {{"d/f", "f"}},
                            .expectedOut = "{work}/d/f\n",
                            .links = {{"d/loop", ".."}, {"d/self", "."}}},
                    CliCase{.name = "read_only_and_hidden_directories_are_not_entered",
                            .line = "find",
                            .files = {{"f", "f"}, {"ro/in", "i"}, {".git/in", "i"}},
                            .expectedOut = "{work}/f\n",
                            .modes = {{"ro", 0555}}},
                    CliCase{
                        .name = "long_name_pattern_counts",
                        .line = "find -name a-name-of-thirty-two-characters*",
                        .files = {{"a-name-of-thirty-two-characters.txt", "x"}, {"d/other", "o"}},
                        .expectedOut = "{work}/a-name-of-thirty-two-characters.txt\n"}),
                         RowName());

// Root reads every directory, so this case can only run as another user.
TEST(FindUnreadable, DirectoryIsReportedAndTheWalkGoesOn) {
    RunCliCase({.name = "unreadable_directory",
                .line = "find",
                .files = {{"f", "f"}, {"locked/in", "i"}},
                .expectedOut = "{work}/f\n",
                .expectedStatus = 1,
                .expectedErr = "vesk: FIND:  Cannot read directory {work}/locked\n",
                .modes = {{"locked", 0311}},
                .unprivileged = true});
}

} // namespace
