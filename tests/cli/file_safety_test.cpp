// The file utilities where a fault would lose data or report a failure as
// success, or give the wrong reason: pwd and find in a removed directory, sort's work files, pipes whose
// temporary files lie in a folder with a space or a quote in its name,
// touch's list.
#include "cli/cli_harness.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

namespace {

// 5000 lines, 55 KB: more than a work block of 16 KiB holds.
std::string ManyLines() {
    std::string text;
    for (int i = 5000; i > 0; --i)
        text += "line " + std::to_string(100000 + i).substr(1) + "\n";
    return text;
}

class FileSafety : public testing::TestWithParam<CliCase> {};

TEST_P(FileSafety, Runs) {
    RunCliCase(GetParam());
}

const CliCase kCases[] = {
    // The stage before pwd moved the current directory away.
    {.name = "pwd_in_a_removed_directory_fails",
     .line = "cd d | mv ../d ../e | pwd",
     .expectedStatus = 1,
     .expectedErr = "vesk: Can't find the current directory\n",
     .dirs = {"d", "e"},
     .expectedTree = {{"e/", "e/d/"}}},
    // Nor does a walk from "." there start at "/".
    {.name = "find_in_a_removed_directory_walks_nothing",
     .line = "cd d | mv ../d ../e | find . -name *",
     .expectedOut = "No files found\n",
     .expectedStatus = 1,
     .expectedErr = "vesk: FIND:  Cannot read directory .\n",
     .dirs = {"d", "e"},
     .expectedTree = {{"e/", "e/d/"}}},
    // The work files meet the file size limit: the message gives that reason.
    {.name = "sort_work_files_that_cannot_be_written",
     .line = "sort many",
     .files = {{"many", ManyLines()}},
     .expectedStatus = 1,
     .expectedErr = "vesk: Can't write the sort work files: File too large\n",
     .ini = "[Sort]\nWorkBlock=16\n",
     .fileSizeLimit = 4},
    // The work files and the pipes go to one temporary folder: /tmp when
    // $TMPDIR names no directory by an absolute path.
    {.name = "sort_work_files_with_a_relative_temporary_folder",
     .line = "cat many | sort | head -1",
     .files = {{"many", ManyLines()}},
     .expectedOut = "line 00001\n",
     .ini = "[Sort]\nWorkBlock=16\n",
     .tmpdirValue = "not/here"},
    {.name = "sort_work_files_with_a_plain_file_as_temporary_folder",
     .line = "cat many | sort | head -1",
     .files = {{"many", ManyLines()}, {"plain", ""}},
     .expectedOut = "line 00001\n",
     .ini = "[Sort]\nWorkBlock=16\n",
     .tmpdirValue = "{work}/plain"},
    // A backslash in the temporary folder's name is part of that name: the
    // pipe files are written and read where they were made.
    {.name = "pipes_through_a_temporary_folder_with_a_backslash",
     .line = "sort w | uniq -c",
     .files = {{"w", "b\na\nb\n"}},
     .expectedOut = "1: a\n2: b\n",
     .tmpdirName = "back\\slash"},
    // Utilities that check their command text read the pipe files the
    // executor names in quotes.
    {.name = "pipes_through_a_temporary_folder_with_a_space",
     .line = "sort w | uniq -c | grep 1",
     .files = {{"w", "b\na\nb\n"}},
     .expectedOut = "  1: a\n",
     .tmpdirName = "my tmp"},
    {.name = "pipes_through_a_temporary_folder_with_quotes",
     .line = "sort w | uniq -d | touch",
     .files = {{"w", "b\na\nb\n"}},
     .expectedStatus = 1,
     .expectedErr = "vesk: Can't touch b\n",
     .tmpdirName = "it's"},
    // A name with a NUL byte in it names no file; the file named by the part
    // before the byte is not touched.
    {.name = "touch_list_name_with_a_nul_byte",
     .line = "touch < list",
     .files = {{"a", "x"}, {"list", std::string("a\0b\n", 4)}},
     .expectedStatus = 1,
     .expectedErr = "vesk: Can't touch a\\x00b\n"},
    // A quoted name typed after a redirection stays refused.
    {.name = "typed_quoted_redirection_name_refused",
     .line = "sort w > \"x\"",
     .files = {{"w", "b\n"}},
     .expectedStatus = 1,
     .expectedErr = "vesk: Name must follow redirection operator\n",
     .expectedTree = {{"w"}}},
};

INSTANTIATE_TEST_SUITE_P(Cli, FileSafety, testing::ValuesIn(kCases), RowName());

} // namespace
