// rm, touch, df and du from the command line, on trees of files.
#include "cli/file_tree_runner.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

namespace {

// A run of count x bytes, so a fixture entry can give a file the exact size du reports.
std::string Bytes(std::size_t count) {
    return std::string(count, 'x');
}

// rm -r refuses a name that ends in "." or ".." after a directory part, and
// everything stays.
TreeCase DotAfterADirectory(const std::string& name, const std::string& spelling) {
    // The fixture adds a link to outside and a subdirectory beside the outside tree. The row
    // expects status 1 and the message quoting the name as typed, and it leaves expectedTree
    // empty, which the Du rows mark as unchanged.
    return {.name = name,
            .line = "rm -r " + spelling,
            .fixture = {"work/link->../outside", "work/sub/f=1", "outside/keep=k",
                        "outside/sub/k2=2"},
            .expectedErr = "vesk: Can't remove " + spelling + ": it ends in \".\" or \"..\"\n",
            .expectedStatus = 1};
}

// In fixtures, an entry ending in / is a directory, =text a file, ->target a symbolic link and
// @size (in the du rows) a file of that apparent size; expected trees list what remains, in the
// same notation.
class RmTable : public testing::TestWithParam<TreeCase> {};
TEST_P(RmTable, Runs) {
    RunTreeCase(GetParam());
}

// Without -r a failure stops the run: "rm a nosuch b" removes a and keeps b. With -r a tree that
// cannot go is left and later operands still go, yet a missing name or an unmatched wildcard still
// ends the run. A hidden file keeps its directory, and a dangling link stays. Links go as links,
// even spelled dl/, and their targets stay. . and .. from inside a tree remove that tree, while
// the root, a drive root under any spelling or inside the tree, and the home directory are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cli, RmTable,
    testing::Values(
        TreeCase{"files_and_wildcards",
                 "rm a.txt *.log",
                 {"work/a.txt=a", "work/b.log=b", "work/c.log=c", "work/keep.txt=k"},
                 {"work/", "work/keep.txt=k"}},
        TreeCase{.name = "read_only_file",
                 .line = "rm ro.txt",
                 .fixture = {"work/ro.txt=r"},
                 .expectedTree = {"work/"},
                 .readOnlyFiles = {"work/ro.txt"}},
        TreeCase{"empty_directory", "rm sub", {"work/sub/"}, {"work/"}},
        TreeCase{"directory_not_empty",
                 "rm sub",
                 {"work/sub/f=1"},
                 {"work/", "work/sub/", "work/sub/f=1"},
                 "",
                 "vesk: Directory sub is not empty\n",
                 1},
        TreeCase{"tree_holding_links_to_the_outside",
                 "rm -r tree",
                 {"work/tree/a=1", "work/tree/b/c=2", "work/tree/b/d/",
                  "work/tree/lnk->../../outside", "work/tree/b/flink->../../../outside/keep",
                  "outside/keep=k", "outside/sub/k2=k2"},
                 {"work/", "outside/", "outside/keep=k", "outside/sub/", "outside/sub/k2=k2"}},
        TreeCase{"hidden_files_keep_their_directory",
                 "rm -r sub",
                 {"work/sub/.profile=p", "work/sub/x=1", "work/sub/d/y=2"},
                 {"work/", "work/sub/", "work/sub/.profile=p"}},
        TreeCase{"a_dangling_link_is_a_system_entry_and_stays",
                 "rm -r sub",
                 {"work/sub/dangling->nowhere", "work/sub/f=1"},
                 {"work/", "work/sub/", "work/sub/dangling->nowhere"}},
        TreeCase{.name = "the_current_directory",
                 .line = "rm -r .",
                 .fixture = {"work/x/a=1", "work/x/s/b=2"},
                 .expectedTree = {"work/"},
                 .directory = "work/x"},
        TreeCase{.name = "a_directory_holding_the_current_one",
                 .line = "rm -r ..",
                 .fixture = {"work/x/y/a=1", "work/x/b=2"},
                 .expectedTree = {"work/"},
                 .directory = "work/x/y"},
        TreeCase{"the_root",
                 "rm -r /",
                 {"work/a=1"},
                 {"work/", "work/a=1"},
                 "",
                 "vesk: Cannot remove root directory\n",
                 1},
        TreeCase{.name = "a_drive_root_however_named",
                 .line = "rm -r d: d:/ d",
                 .fixture = {"work/d/f=1"},
                 .expectedTree = {"work/", "work/d/", "work/d/f=1"},
                 .expectedErr = "vesk: Cannot remove root directory\n"
                                "vesk: Cannot remove root directory\n"
                                "vesk: Cannot remove root directory\n",
                 .expectedStatus = 1,
                 .drives = {"D=@/work/d"}},
        TreeCase{.name = "a_drive_root_inside_the_tree",
                 .line = "rm -r t",
                 .fixture = {"work/t/d/f=1", "work/t/x=2", "work/t/s/y=3"},
                 .expectedTree = {"work/", "work/t/", "work/t/d/", "work/t/d/f=1"},
                 .expectedErr = "vesk: Cannot remove root directory\n",
                 .expectedStatus = 1,
                 .drives = {"D=@/work/t/d"}},
        TreeCase{.name = "the_home_directory",
                 .line = "rm -r user",
                 .fixture = {"work/user/f=1"},
                 .expectedTree = {"work/", "work/user/", "work/user/f=1"},
                 .expectedErr = "vesk: Cannot remove home directory\n",
                 .expectedStatus = 1,
                 .home = "@/work/user"},
        TreeCase{"links_go_themselves",
                 "rm -r dl/ fl dangling",
                 {"work/dl->../outside", "work/fl->../outside/keep", "work/dangling->nowhere",
                  "outside/keep=k", "outside/sub/k2=2"},
                 {"work/", "outside/", "outside/keep=k", "outside/sub/", "outside/sub/k2=2"}},
        TreeCase{.name = "a_file_that_cannot_go_ends_the_run",
                 .line = "rm a locked/f b",
                 .fixture = {"work/a=1", "work/locked/f=2", "work/b=3"},
                 .expectedTree = {"work/", "work/locked/", "work/locked/f=2", "work/b=3"},
                 .expectedErr = "vesk: Can't remove locked/f\n",
                 .expectedStatus = 1,
                 .lockedDirectories = {"work/locked"}},
        TreeCase{.name = "a_tree_that_cannot_go_leaves_the_others",
                 .line = "rm -r a locked b",
                 .fixture = {"work/a/x=1", "work/locked/f=2", "work/b=3"},
                 .expectedTree = {"work/", "work/locked/", "work/locked/f=2"},
                 .expectedErr = "vesk: Can't remove locked/f\nvesk: Can't remove locked\n",
                 .expectedStatus = 1,
                 .lockedDirectories = {"work/locked"}},
        TreeCase{"a_missing_name_ends_the_run",
                 "rm a nosuch b",
                 {"work/a=1", "work/b=2"},
                 {"work/", "work/b=2"},
                 "",
                 "vesk: Can't remove nosuch\n",
                 1},
        TreeCase{"a_wildcard_without_match_ends_the_run",
                 "rm -r a nomatch* b",
                 {"work/a=1", "work/b=2"},
                 {"work/", "work/b=2"},
                 "",
                 "vesk: Can't remove nomatch*\n",
                 1},
        // A dot after a directory part reaches a directory through another
        // name: through a link, the tree it points to; through "..", the
        // directory holding the current one.
        DotAfterADirectory("link_dot", "link/."),
        DotAfterADirectory("link_backslash_dot", "link\\."),
        DotAfterADirectory("link_dot_slash", "link/./"),
        DotAfterADirectory("link_dot_dot", "link/.."),
        DotAfterADirectory("sub_dot_dot", "sub/.."),
        TreeCase{"an_unknown_option_removes_nothing",
                 "rm -f a",
                 {"work/a=1"},
                 {"work/", "work/a=1"},
                 "",
                 "vesk: Invalid option for this command\n",
                 1}),
    RowName());

// One fixture for the touch rows; no expected tree ever gains an entry.
class TouchTable : public testing::TestWithParam<TreeCase> {};
TEST_P(TouchTable, Runs) {
    RunTreeCase(GetParam());
}

// touch never creates a file. A missing name, an unmatched wildcard, a directory and a read-only
// file are each reported, with status 1, while later names are still handled. With < the names
// come from the file, and a list that cannot be opened is reported.
INSTANTIATE_TEST_SUITE_P(
    Cli, TouchTable,
    testing::Values(
        TreeCase{
            "never_creates", "touch new.txt", {}, {"work/"}, "", "vesk: Can't touch new.txt\n", 1},
        TreeCase{"a_wildcard_without_match_is_reported",
                 "touch nomatch* a",
                 {"work/a=1"},
                 {"work/", "work/a=1"},
                 "",
                 "vesk: Can't touch nomatch*\n",
                 1},
        TreeCase{.name = "a_directory_and_a_read_only_file_are_reported",
                 .line = "touch sub ro a",
                 .fixture = {"work/sub/", "work/ro=1", "work/a=2"},
                 .expectedTree = {"work/", "work/sub/", "work/ro=1", "work/a=2"},
                 .expectedErr = "vesk: Can't touch sub\nvesk: Can't touch ro\n",
                 .expectedStatus = 1,
                 .readOnlyFiles = {"work/ro"}},
        TreeCase{"a_list_that_cannot_be_read",
                 "touch < nosuch",
                 {},
                 {"work/"},
                 "",
                 "vesk: Can't read nosuch\n",
                 1}),
    RowName());

// One fixture for the du and df rows, all of which run with sandboxed false.
class SpaceTable : public testing::TestWithParam<TreeCase> {};
TEST_P(SpaceTable, Runs) {
    RunTreeCase(GetParam());
}

// Builds a du row that expects no error, status 0 and the tree as made, run outside the sandbox.
TreeCase Du(std::string name, std::string line, std::vector<std::string> fixture,
            std::string expectedOut) {
    return TreeCase{.name = std::move(name),
                    .line = std::move(line),
                    .fixture = fixture,
                    .expectedTree = {}, // unchanged
                    .expectedOut = std::move(expectedOut),
                    .sandboxed = false};
}

// Sizes are thousands of bytes, rounded down: 1999 shows 1 and the total 3499 shows 3, but a
// 500-byte file and the links row's total of 100 show 1, and an empty file 0. A sparse file counts
// its apparent size, 5368709120 giving 5368709. Hidden files add to totals without a line of their
// own: 1500+1000+2500+3000+700 = 8700 gives 8. With several operands the lines merge sorted and
// the total is that of the last operand, s2's 3010 giving 3. out exists before the walk, so it is
// listed with 0.
INSTANTIATE_TEST_SUITE_P(
    Cli, SpaceTable,
    testing::Values(
        Du("kilobytes_at_the_edges", "du -a",
           {"work/f500=" + Bytes(500), "work/f1999=" + Bytes(1999),
            "work/f0=", "work/f1000=" + Bytes(1000)},
           "0\tf0\n1\tf1000\n1\tf1999\n1\tf500\n3\t.\n"),
        Du("a_sparse_file_counts_its_apparent_size", "du -a", {"work/big@5368709120"},
           "5368709\tbig\n5368709\t.\n"),
        Du("subdirectories_and_hidden_files", "du",
           {"work/a/x=" + Bytes(1500), "work/a/.h/y=" + Bytes(1000), "work/b/",
            "work/c/d/z=" + Bytes(2500), "work/.hidden/w=" + Bytes(3000), "work/top=" + Bytes(700)},
           "2\t./a\n0\t./b\n2\t./c\n8\t.\n"),
        Du("links_count_nothing", "du -a",
           {"work/lnk->../outside", "outside/big=" + Bytes(5000), "work/fl->../outside/big",
            "work/f=" + Bytes(100)},
           "0\t./lnk\n1\tf\n0\tfl\n1\t.\n"),
        Du("operands_sorted_together_total_of_the_last", "du s1 s2",
           {"work/s1/b/x=" + Bytes(2000), "work/s2/a/y=" + Bytes(3000), "work/s2/z=" + Bytes(10)},
           "3\t./a\n2\t./b\n3\t.\n"),
        Du("a_pattern_lists_its_matches_and_totals_the_directory", "du -a src/*.c",
           {"work/src/m.c=" + Bytes(1000), "work/src/n.h=" + Bytes(2000), "work/src/lib/"},
           "1\tm.c\n3\t.\n"),
        Du("totals_only", "du -s", {"work/a/x=" + Bytes(4000)}, "4\t.\n"),
        Du("only_files_gives_the_total", "du", {"work/x=" + Bytes(4000)}, "4\t.\n"),
        TreeCase{.name = "to_a_file_created_before_the_walk",
                 .line = "du -a > out",
                 .fixture = {"work/a/x=" + Bytes(4000)},
                 .expectedTree = {"work/", "work/a/", "work/a/x=" + Bytes(4000),
                                  "work/out=4\t./a\n0\tout\n4\t.\n"},
                 .sandboxed = false},
        Du("df_of_a_drive_that_does_not_exist", "df -t q:", {},
           "DRIVE  KBYTES    USED   AVAIL   %\n\nTOTAL KBYTES FREE:  0\n"),
        TreeCase{.name = "df_refuses_an_unknown_option",
                 .line = "df -x",
                 .expectedErr = "vesk: Invalid option for this command\n",
                 .expectedStatus = 1,
                 .sandboxed = false}),
    RowName());

} // namespace
