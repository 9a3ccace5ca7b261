// ls, cd and pwd from the command line.
#include "cli/cli_harness.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

namespace {

// Ten shifted left by 30 is 10737418240 bytes, more than 32 bits hold; ls -l shows the sparse file
// at exactly this size.
constexpr unsigned long long kTenGiB = 10ULL << 30;

// Plain files of two years (2001 shows as 01, never 101), a hidden file, an
// empty directory, a FIFO (never listed) and a subdirectory.
CliCase Listing(CliCase c) {
    // inner.txt is six bytes, the size ls -l Sub shows; .dot is listed only with -a.
    c.files = {
        {"b.c", "x\n"}, {"Alpha.txt", "hello\n"}, {".dot", "d"}, {"Sub/inner.txt", "12345\n"}};
    c.dirs = {"Empty"};
    c.fifos = {"pipe"};
    // Fixed times make the long listing's date column exact: month-day-year in two digits each,
    // with a space instead of a leading zero in a one-digit month or hour. inner.txt gets no time,
    // so its row accepts any date.
    c.mtimes = {{"b.c", "2001-03-05 09:07:00"},
                {"Alpha.txt", "2024-12-31 23:59:00"},
                {"Empty", "2010-10-10 10:10:00"},
                {"Sub", "2010-10-10 10:10:00"}};
    return c;
}

// A tree whose totals need 64 bits and enter a read-only directory, count
// hidden files, and never follow a link back up.
CliCase Tree(CliCase c) {
    c.files = {{"top", "1"},
               {"Sub/inner.txt", "12345\n"},
               {"Sub/.h", "h"},
               {"Sub/sparse", ""},
               {"Sub/Ro/in", "abcd"}};
    c.dirs = {"Empty"};
    // The link back to the parent is not followed, so nothing in Sub is counted twice.
    c.links = {{"Sub/up", ".."}};
    // Sub's total under ls -lr is 10737418240 + 6 (inner.txt) + 1 (.h) + 4 (Ro/in) = 10737418251,
    // so the hidden file and the read-only directory both count.
    c.sizes = {{"Sub/sparse", kTenGiB}};
    c.mtimes = {{"top", "2020-02-29 12:00:00"},
                {"Empty", "2020-02-29 12:00:00"},
                {"Sub", "2020-02-29 12:00:00"}};
    // 0555 leaves Sub/Ro readable and enterable but not writable; its four-byte file still adds to
    // the total.
    c.modes = {{"Sub/Ro", 0555}};
    return c;
}

// One fixture for every ls, cd and pwd row below; directory sizes in long listings are matched as
// any run of digits.
class LsCdPwdTable : public testing::TestWithParam<CliCase> {};

TEST_P(LsCdPwdTable, Runs) {
    RunCliCase(GetParam());
}

// Names sort without regard to case, and "ls Sub ." merges both listings into one sorted list. -p
// prefixes ./ for the current directory, the full {work} path for a directory operand, and the
// operand as typed for a pattern. Wildcards ignore case, and a name matched by two operands is
// listed twice. A cd to d:inner stays with drive D, so d:s* lists dd/inner/sub (3 bytes) rather
// than dd/sub (6). A failing cd ends the line, so pwd prints nothing.
INSTANTIATE_TEST_SUITE_P(
    Cli, LsCdPwdTable,
    testing::Values(
        Listing({.name = "ls_sorted_without_case",
                 .line = "ls",
                 .expectedOut = "Alpha.txt\nb.c\nEmpty\nSub\n"}),
        Listing({.name = "ls_all_adds_hidden",
                 .line = "ls -a",
                 .expectedOut = ".dot\nAlpha.txt\nb.c\nEmpty\nSub\n"}),
        Listing({.name = "ls_long_files",
                 .line = "ls -l *.txt *.c",
                 .expectedOut = "---a\t6\t12-31-24\t23:59\tAlpha.txt\n"
                                "---a\t2\t 3-05-01\t 9:07\tb.c\n"}),
        Listing({.name = "ls_long_directory",
                 .line = "ls -l",
                 .expectedOutPattern = "---a\t6\t12-31-24\t23:59\tAlpha.txt\n"
                                       "---a\t2\t 3-05-01\t 9:07\tb.c\n"
                                       "d---\t[0-9]+\t10-10-10\t10:10\tEmpty\n"
                                       "d---\t[0-9]+\t10-10-10\t10:10\tSub\n"}),
        Listing({.name = "ls_directory_operand_lists_inside",
                 .line = "ls -l Sub",
                 .expectedOutPattern = "---a\t6\t[ 0-9]+-[0-9]{2}-[0-9]{2}\t[ 0-9]+:[0-9]{2}\t"
                                       "inner.txt\n"}),
        Listing({.name = "ls_operands_sorted_together",
                 .line = "ls Sub .",
                 .expectedOut = "Alpha.txt\nb.c\nEmpty\ninner.txt\nSub\n"}),
        Listing({.name = "ls_paths",
                 .line = "ls -p",
                 .expectedOut = "./Alpha.txt\n./b.c\n./Empty\n./Sub\n"}),
        Listing({.name = "ls_paths_of_a_directory",
                 .line = "ls -p Sub",
                 .expectedOut = "{work}/Sub/inner.txt\n"}),
        Listing({.name = "ls_paths_of_a_pattern",
                 .line = "ls -p Sub/*.TXT",
                 .expectedOut = "Sub/inner.txt\n"}),
        Listing({.name = "ls_wildcards_ignore_case",
                 .line = "ls *.C [a-b]*",
                 .expectedOut = "Alpha.txt\nb.c\nb.c\n"}),
        // A name that names nothing is reported; the others are listed.
        Listing({.name = "ls_missing_name_is_reported",
                 .line = "ls nosuch Sub/nosuch Sub *.zz",
                 .expectedOut = "inner.txt\n",
                 .expectedStatus = 1,
                 .expectedErr = "vesk: Can't find nosuch\nvesk: Can't find Sub/nosuch\n"
                                "vesk: Can't find *.zz\n"}),
        Listing({.name = "ls_into_a_pipe", .line = "ls Sub | cat", .expectedOut = "inner.txt\n"}),
        Listing({.name = "ls_output_that_cannot_be_opened",
                 .line = "ls > nodir/list",
                 .expectedStatus = 1,
                 .expectedErr = "vesk: Can't create nodir/list: No such file or directory\n"}),
        Listing({.name = "ls_to_a_file",
                 .line = "ls Sub > list",
                 .expectedFiles = {{"list", "inner.txt\n"}}}),
        Tree({.name = "ls_tree_totals",
              .line = "ls -lr",
              .expectedOut = "d---\t0\t 2-29-20\t12:00\tEmpty\n"
                             "d---\t10737418251\t 2-29-20\t12:00\tSub\n"
                             "---a\t1\t 2-29-20\t12:00\ttop\n"}),
        Tree({.name = "ls_long_sparse_file",
              .line = "ls -l Sub/sp*",
              .expectedOutPattern = "---a\t10737418240\t.*\tsparse\n"}),
        CliCase{.name = "ls_drive_pattern_lists_the_drives_directory",
                .line = "cd d:inner | cd c: | ls -lr d:s*",
                .files = {{"dd/inner/sub/f", "abc"}, {"dd/sub/g", "longer"}},
                .ini = "[Drives]\nD={work}/dd\n",
                .expectedOutPattern = "d---\t3\t.*\tsub\n"},
        CliCase{.name = "cd_keeps_the_case",
                .line = "cd MixedCase | pwd",
                .expectedOut = "{work}/MixedCase\n",
                .dirs = {"MixedCase"}},
        CliCase{.name = "cd_without_operand_changes_nothing",
                .line = "cd | pwd",
                .expectedOut = "{work}\n"},
        CliCase{.name = "cd_missing_directory_ends_the_line",
                .line = "cd nosuch | pwd",
                .expectedStatus = 1,
                .expectedErr = "vesk: Cannot change directory to nosuch\n"},
        CliCase{.name = "cd_two_directories",
                .line = "cd a b",
                .expectedStatus = 1,
                .expectedErr = "vesk: Cannot change to multiple directories\n",
                .dirs = {"a", "b"}},
        CliCase{.name = "cd_drive_keeps_each_drives_directory",
                .line = "cd c/deep | cd d:inner | cd c: | pwd",
                .expectedOut = "{work}/c/deep\n",
                .dirs = {"c/deep", "d/inner"},
                .ini = "[Drives]\nD={work}/d\n"},
        CliCase{.name = "cd_back_to_a_drive_finds_its_directory",
                .line = "cd d:inner | cd c: | cd c/deep | cd d: | pwd",
                .expectedOut = "{work}/d/inner\n",
                .dirs = {"c/deep", "d/inner"},
                .ini = "[Drives]\nD={work}/d\n"},
        CliCase{.name = "cd_unmapped_drive",
                .line = "cd q:",
                .expectedStatus = 1,
                .expectedErr = "vesk: Cannot change directory to q:\n"},
        CliCase{.name = "pwd_to_a_file",
                .line = "pwd > here",
                .expectedFiles = {{"here", "{work}\n"}}}),
                         RowName());

} // namespace
