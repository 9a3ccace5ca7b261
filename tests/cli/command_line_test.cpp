// The command-line run itself: its exit status, the executor's messages, how
// stages are found in the line.
#include "cli/cli_harness.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

namespace {

// a.txt holds 14 bytes (4 + 4 + 6), the size the first row's find asks for, so find prints it
// while the missing -newer file still yields a message.
const std::pair<std::string, std::string> kA{"a.txt", "one\ntwo\nthree\n"};

class CommandLineTable : public testing::TestWithParam<CliCase> {};

// Each row is one test named after the row, and RunCliCase traces its command line, so a failure
// shows which line ran.
TEST_P(CommandLineTable, Runs) {
    RunCliCase(GetParam());
}

// Any message makes the status 1, even when the first row's find still printed its match. A stage
// that cannot read a name still reads the rest, but no later stage runs: head prints nothing after
// the failed cat, while the wildcard row's own output redirection still receives a.txt. Faults in
// the line's shape (a bar with no program, a later stage redirecting its input, an unknown word
// anywhere, named even before a malformed pipe) leave the output empty. The quote rows show | and
// " as plain text inside quotes, and a lone apostrophe inside a word needs no partner.
INSTANTIATE_TEST_SUITE_P(
    Cli, CommandLineTable,
    testing::Values(
        // Any message on the way makes the status 1, even when the stage went on.
        CliCase{.name = "message_on_the_way_fails_the_run",
                .line = "find . -newer nosuch -o -size 14 | head -1",
                .files = {kA},
                .expectedOut = "{work}/a.txt\n",
                .expectedStatus = 1,
                .expectedErr = "vesk: FIND:  Unable to locate nosuch\n"},
        // A name that names nothing fails its stage (the others are still
        // read), and no later stage runs.
        CliCase{.name = "missing_name_fails_the_stage",
                .line = "cat nosuch a.txt | head -1",
                .files = {kA},
                .expectedStatus = 1,
                .expectedErr = "vesk: Can't read nosuch\n"},
        CliCase{.name = "wildcard_without_match_fails_the_stage",
                .line = "cat *.log a.txt > out",
                .files = {kA},
                .expectedFiles = {{"out", "one\ntwo\nthree\n"}},
                .expectedStatus = 1,
                .expectedErr = "vesk: Can't read *.log\n"},
        CliCase{.name = "pipe_without_program",
                .line = "cat a.txt |",
                .files = {kA},
                .expectedStatus = 1,
                .expectedErr = "vesk: Program name not found for pipe\n"},
        CliCase{.name = "pipe_into_redirection",
                .line = "cat a.txt | > f",
                .files = {kA},
                .expectedStatus = 1,
                .expectedErr = "vesk: Program name not found for pipe\n"},
        CliCase{.name = "redirection_after_pipe_input",
                .line = "cat a.txt | head < a.txt",
                .files = {kA},
                .expectedStatus = 1,
                .expectedErr = "vesk: Invalid redirection\n"},
        CliCase{.name = "unknown_word_after_a_sound_stage",
                .line = "cat a.txt | head -1 | nosuch x",
                .files = {kA},
                .expectedStatus = 1,
                .expectedErr = "vesk: Unknown command\n"},
        CliCase{.name = "unknown_first_word_of_a_malformed_line",
                .line = "nosuch a.txt |",
                .files = {kA},
                .expectedStatus = 1,
                .expectedErr = "vesk: Unknown command\n"},
        // Quotes pair as the argument scanner pairs them.
        CliCase{.name = "apostrophe_inside_double_quotes",
                .line = "cat \"it's\" | head -1",
                .files = {{"it's", "first\nsecond\n"}},
                .expectedOut = "first\n"},
        CliCase{.name = "apostrophe_inside_a_word",
                .line = "cat it's | head -1",
                .files = {{"it's", "first\nsecond\n"}},
                .expectedOut = "first\n"},
        CliCase{.name = "bar_inside_single_quotes",
                .line = "cat 'a|b'",
                .files = {{"a|b", "barred\n"}},
                .expectedOut = "barred\n"},
        CliCase{.name = "double_quote_inside_single_quotes",
                .line = "cat 'say \"hi\" | now' | head -1",
                .files = {{"say \"hi\" | now", "quoted\nmore\n"}},
                .expectedOut = "quoted\n"}),
    RowName());

// Fixtures beyond plain files, and what a run leaves in its directory.
class FixtureTable : public testing::TestWithParam<CliCase> {};

// Rows here also use dirs, links, ini, expectedTree and expectedAbsent, which MakeFixtures lays
// down and RunCliCase checks after the run.
TEST_P(FixtureTable, Runs) {
    RunCliCase(GetParam());
}

// empty_directory_as_a_file also checks the tree, so the directory survives the failed read. A
// link is read through to its target, and a link whose absolute target is the input counts as that
// input. The ini maps drive Q to sub, and the row's lowercase q: still finds it.
// copied_then_written expects 17 bytes, a.txt's 14 plus x, NUL and y, so the NUL passes through
// the pipe. [ab].txt names a.txt only: a bracket matches one character, so ab.txt and c.txt stay
// out.
INSTANTIATE_TEST_SUITE_P(
    Cli, FixtureTable,
    testing::Values(
        CliCase{.name = "empty_directory_as_a_file",
                .line = "cat empty",
                .expectedStatus = 1,
                .expectedErr = "vesk: Can't read empty\n",
                .dirs = {"empty"},
                .expectedTree = {{"empty/"}}},
        CliCase{.name = "through_a_link",
                .line = "cat link > copy",
                .files = {kA},
                .links = {{"link", "a.txt"}},
                .expectedTree = {{"a.txt", "copy", "link -> a.txt"}}},
        CliCase{.name = "onto_a_link_to_the_input",
                .line = "cat a.txt > link",
                .files = {kA},
                .expectedFiles = {kA},
                .expectedStatus = 1,
                .expectedErr = "vesk: Cannot write link: it is also an input\n",
                .links = {{"link", "{work}/a.txt"}}},
        CliCase{.name = "drive_from_the_settings",
                .line = "cat q:keep",
                .files = {{"sub/keep", "kept\n"}},
                .expectedOut = "kept\n",
                .ini = "[Drives]\nQ={work}/sub\n"},
        // Standard output is a file here: cat copies into it inside the host,
        // except from the kernel's own files, which claim no size.
        CliCase{.name = "kernel_file_read_whole",
                .line = "cat /proc/version",
                .expectedOutPattern = "Linux version [^\n]*\n"},
        CliCase{.name = "copied_then_written",
                .line = "cat a.txt odd | head -4",
                .files = {kA, {"odd", std::string("x\0y", 3)}},
                .expectedOut = std::string("one\ntwo\nthree\nx\0y", 17)},
        CliCase{.name = "class_only_wildcard",
                .line = "cat [ab].txt",
                .files = {kA, {"c.txt", "sea\n"}, {"ab.txt", "both\n"}},
                .expectedOut = "one\ntwo\nthree\n"},
        CliCase{.name = "failed_stage_writes_nothing",
                .line = "cat nosuch > out",
                .expectedStatus = 1,
                .expectedErr = "vesk: Can't read nosuch\n",
                .expectedAbsent = {"nosuch"}}),
    RowName());

// Faults of the run itself: its standard output, its temporary files, signals,
// the clipboard without a display, messages that name odd files.
class RunFaultTable : public testing::TestWithParam<CliCase> {};

// Rows here disturb the run from outside through stdoutTo, stdoutReader, tmpdirName, fifos and
// signal.
TEST_P(RunFaultTable, Runs) {
    RunCliCase(GetParam());
}

// A full device and a closed descriptor each end the run with status 1 and the system's error
// text; with > copy, the closed standard output is never written and the run succeeds with copy
// complete. A reader that stops early ends the run quietly: head -c 10 keeps ten bytes of the
// endless /dev/zero and the status is 0. A space or quotes in the temporary folder are each
// accepted, but both together are refused. In the signal rows a named pipe with no writer keeps
// cat waiting, and the status is 128 plus the signal: 143 for 15. Control characters in a message
// appear as \x and two hex digits, tab as \x09.
INSTANTIATE_TEST_SUITE_P(
    Cli, RunFaultTable,
    testing::Values(
        CliCase{.name = "standard_output_full",
                .line = "cat a.txt",
                .files = {kA},
                .expectedFiles = {kA},
                .expectedStatus = 1,
                .expectedErr = "vesk: Can't write standard output: No space left on device\n",
                .stdoutTo = "/dev/full"},
        CliCase{.name = "standard_output_closed_at_start",
                .line = "cat a.txt",
                .files = {kA},
                .expectedStatus = 1,
                .expectedErr = "vesk: Can't write standard output: Bad file descriptor\n",
                .stdoutTo = "&-"},
        CliCase{.name = "closed_output_not_taken_by_a_file",
                .line = "cat a.txt > copy",
                .files = {kA},
                .expectedFiles = {kA, {"copy", "one\ntwo\nthree\n"}},
                .stdoutTo = "&-"},
        CliCase{.name = "reader_went_away",
                .line = "cat /dev/zero",
                .expectedOut = "10\n",
                .stdoutReader = "head -c 10 | wc -c"},
        CliCase{.name = "reader_went_away_in_a_pipe",
                .line = "cat a.txt a.txt | cat",
                .files = {kA},
                .expectedOut = "one\n",
                .stdoutReader = "head -1"},
        CliCase{.name = "temporary_folder_with_a_space",
                .line = "cat a.txt | head -2",
                .files = {kA},
                .expectedOut = "one\ntwo\n",
                .tmpdirName = "my tmp"},
        CliCase{.name = "temporary_folder_with_quotes",
                .line = "cat a.txt | head -2 | head -1",
                .files = {kA},
                .expectedOut = "one\n",
                .tmpdirName = "it's\"odd\""},
        CliCase{.name = "temporary_folder_with_a_space_and_quotes",
                .line = "cat a.txt | head -1",
                .files = {kA},
                .expectedStatus = 1,
                .expectedErr = "vesk: Cannot create a temporary file in {tmpdir}\n",
                .tmpdirName = "it's \"odd\""},
        CliCase{.name = "terminated_while_waiting",
                .line = "cat fifo | head -1",
                .expectedStatus = 128 + 15,
                .fifos = {"fifo"},
                .signal = 15},
        CliCase{.name = "interrupted_while_waiting",
                .line = "cat < fifo | head -1 | head -1",
                .expectedStatus = 128 + 2,
                .fifos = {"fifo"},
                .signal = 2},
        CliCase{.name = "hung_up_while_waiting",
                .line = "cat fifo | head -1",
                .expectedStatus = 128 + 1,
                .fifos = {"fifo"},
                .signal = 1},
        CliCase{.name = "clipboard_input_without_display",
                .line = "cat < &c",
                .expectedStatus = 1,
                .expectedErr = "vesk: No clipboard: no display\n"},
        CliCase{.name = "clipboard_output_without_display",
                .line = "cat a.txt | head -1 > &c",
                .files = {kA},
                .expectedStatus = 1,
                .expectedErr = "vesk: No clipboard: no display\n"},
        CliCase{.name = "control_characters_in_a_message",
                .line = "cat 'no\x1b[2Jsuch\ttab'",
                .expectedStatus = 1,
                .expectedErr = "vesk: Can't read no\\x1b[2Jsuch\\x09tab\n"}),
    RowName());

} // namespace
