// tail, od and cmp from the command line.
#include "cli/cli_harness.h"

#include "support/row_names.h"
#include "support/test_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string_view>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

using File = std::pair<std::string, std::string>;

// The lines "1\n" to "count\n".
std::string Numbers(int from, int to) {
    // Answers the lines from..to inclusive, each number in decimal with a line feed; from greater
    // than to gives "". Numbers(98, 100) is "98\n99\n100\n".
    std::string text;
    for (int n = from; n <= to; ++n)
        text += std::to_string(n) + "\n";
    return text;
}

// 292 bytes: nine one-digit lines (18), ninety two-digit lines (270) and "100\n" (4). So "tail
// +285c h" skips 285 bytes and shows the last 7, "99\n100\n"; "cat h | tail +289c" leaves 3,
// "00\n"; and "tail -5c" shows "\n100\n".
const File kHundred{"h", Numbers(1, 100)};
// Five bytes whose last line "C" has no line feed; the rows expect it counted as a line and
// written back without a feed added.
const File kNoLineEnd{"nolf", "A\nB\nC"};
// 3000 bytes: 300 lines of nine digits and a line feed.
const File kBytes{"bytes", [] {
                      std::string text;
                      for (int n = 0; n < 300; ++n) {
                          // 100000000 + n runs from 100000000 to 100000299, always nine digits, so
                          // each line is exactly 10 bytes and the file 3000. Against 1024-byte
                          // blocks, "tail -b -2" starts 3000 − 2048 = 952 bytes in and "tail +1b"
                          // skips the first 1024.
                          std::string number = std::to_string(100000000 + n);
                          text += number + "\n";
                      }
                      return text;
                  }()};
// Far more than one block of the backward scan.
const File kMany{"many", Numbers(1, 100000)};

// Rows from here on fill CliCase by position: name, line, files, expectedOut, then expectedFiles,
// expectedStatus and expectedErr, the order the designated rows also follow.
class TailTable : public testing::TestWithParam<CliCase> {};

TEST_P(TailTable, Runs) {
    RunCliCase(GetParam());
}

// In dash_c_takes_no_count, -c only sets the unit, so the default ten characters show
// "98\n99\n100\n" and "5" is read as a file that isn't there, giving status 1. In
// blocks_too_large, 18014398509481985 is 2^54 + 1, and that many 1024-byte blocks come to 2^64 +
// 1024 bytes, past any 64-bit count. The kernel-file rows match patterns because their text
// changes from run to run.
INSTANTIATE_TEST_SUITE_P(
    Cli, TailTable,
    testing::Values(
        CliCase{"last_ten_lines", "tail h", {kHundred}, Numbers(91, 100)},
        CliCase{"last_three_lines", "tail -3 h", {kHundred}, Numbers(98, 100)},
        CliCase{"from_line_four", "tail +3 h", {kHundred}, Numbers(4, 100)},
        CliCase{"from_the_start_zero", "tail +0 nolf", {kNoLineEnd}, "A\nB\nC"},
        CliCase{"last_zero_lines", "tail -0 h", {kHundred}, ""},
        CliCase{"last_zero_characters", "tail -0c h", {kHundred}, ""},
        CliCase{"more_lines_than_the_file", "tail -10 nolf", {kNoLineEnd}, "A\nB\nC"},
        CliCase{"past_the_end_from_the_start", "tail +5 nolf", {kNoLineEnd}, ""},
        CliCase{"no_line_end_last_line", "tail -1 nolf", {kNoLineEnd}, "C"},
        CliCase{"no_line_end_two_lines", "tail -2 nolf", {kNoLineEnd}, "B\nC"},
        CliCase{"no_line_end_from_the_start", "tail +2 nolf", {kNoLineEnd}, "C"},
        CliCase{"last_characters", "tail -5c h", {kHundred}, "\n100\n"},
        // A count beyond the file's size shows the whole file.
        CliCase{"more_characters_than_the_file", "tail -100c nolf", {kNoLineEnd}, "A\nB\nC"},
        CliCase{"more_blocks_than_the_file", "tail -5b nolf", {kNoLineEnd}, "A\nB\nC"},
        CliCase{"more_characters_than_a_pipe", "cat nolf | tail -100c", {kNoLineEnd}, "A\nB\nC"},
        // The kernel's own files claim a size of 0: they are read to their end.
        CliCase{.name = "last_lines_of_a_kernel_file",
                .line = "tail -2 /proc/self/status",
                .expectedOutPattern = "voluntary_ctxt_switches:\t[0-9]+\n"
                                      "nonvoluntary_ctxt_switches:\t[0-9]+\n"},
        CliCase{.name = "last_characters_of_a_kernel_file",
                .line = "tail -10c /proc/cpuinfo",
                .expectedOutPattern = "[^]{9}\n"},
        CliCase{"characters_from_the_start", "tail +285c h", {kHundred}, "99\n100\n"},
        CliCase{"dash_c_takes_no_count",
                "tail -c 5 h",
                {kHundred},
                "98\n99\n100\n",
                {},
                1,
                "vesk: Can't read 5\n"},
        CliCase{"last_blocks", "tail -b -2 bytes", {kBytes}, kBytes.second.substr(3000 - 2048)},
        CliCase{"blocks_from_the_start", "tail +1b bytes", {kBytes}, kBytes.second.substr(1024)},
        CliCase{"first_unit_wins", "tail -l -c -2 h", {kHundred}, "99\n100\n"},
        CliCase{"last_count_wins", "tail -5 +98 h", {kHundred}, Numbers(99, 100)},
        CliCase{"options_anywhere", "tail h -2", {kHundred}, "99\n100\n"},
        CliCase{"long_line_is_one_line",
                "tail -2 long",
                {{"long", "first\n" + Repeat('x', 300) + "\nlast\n"}},
                Repeat('x', 300) + "\nlast\n"},
        CliCase{"lines_across_scan_blocks", "tail -70000 many", {kMany}, Numbers(30001, 100000)},
        CliCase{"last_lines_into_a_file",
                "tail -70000 many > out",
                {kMany},
                "",
                {{"out", Numbers(30001, 100000)}}},
        CliCase{"last_characters_into_a_file",
                "tail -c -5000 many > out",
                {kMany},
                "",
                {{"out", kMany.second.substr(kMany.second.size() - 5000)}}},
        CliCase{"files_follow_each_other", "tail -1 h nolf", {kHundred, kNoLineEnd}, "100\nC"},
        CliCase{"input_only", "tail -2 nolf < h", {kHundred, kNoLineEnd}, "99\n100\n"},
        CliCase{"follow_ignored_with_input", "tail -f -1 < h", {kHundred}, "100\n"},
        CliCase{"through_a_pipe", "cat h | tail -2", {kHundred}, "99\n100\n"},
        CliCase{"pipe_characters", "cat h | tail +289c", {kHundred}, "00\n"},
        CliCase{"crlf_kept", "tail -1 crlf", {{"crlf", "a\r\nb\r\n"}}, "b\r\n"},
        CliCase{"count_too_large",
                "tail -99999999999999999999 h",
                {kHundred},
                "",
                {},
                1,
                "vesk: Count too large: -99999999999999999999\n"},
        CliCase{"blocks_too_large",
                "tail -b -18014398509481985 h",
                {kHundred},
                "",
                {},
                1,
                "vesk: Count too large: 18014398509481985 blocks\n"},
        CliCase{"onto_itself",
                "tail h > h",
                {kHundred},
                "",
                {kHundred},
                1,
                "vesk: Cannot write h: it is also an input\n"}),
    RowName());

// The split-format lines of bytes 0x00..0xff, sixteen a line.
std::string SplitDumpOfAllBytes() {
    // Builds the expected split dump of AllBytes: row r covers bytes 16r to 16r + 15, so the high
    // hex digit is always the row and the low one the column.
    const char* digits = "0123456789abcdef";
    std::string text;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column)
            text += std::string{digits[row], digits[column], ' '};
        // Three characters a byte, two hex digits and a space, make 48 before this gap of eight. A
        // shorter line is padded to the same column, which is why "41 42 0a " for kAb gets 48 − 9
        // = 39 spaces plus these 8: 47.
        text += std::string(8, ' ');
        for (int column = 0; column < 16; ++column) {
            int byte = row * 16 + column;
            // Only 32..126 show as themselves; control bytes, 127 and every byte from 128 up show
            // as '.'.
            text += byte >= 32 && byte <= 126 ? static_cast<char>(byte) : '.';
        }
        text += '\n';
    }
    return text;
}

// Bytes 0 to 255 in order; since C++20 the cast to char keeps the bit pattern of values above 127
// even where char is signed.
std::string AllBytes() {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes += static_cast<char>(byte);
    return bytes;
}

// Its line feed 0x0a is not printable, so the split column shows "AB.".
const File kAb{"ab", "AB\n"};
// Twenty bytes: the first sixteen fill one split line and "WXYZ" lie at offsets 16 to 19, so +16
// starts at W (4 bytes, 12 hex columns, 44 spaces), +18 at Y, and +21 lies past the end.
const File kTwenty{"twenty", "0123456789abcdefWXYZ"};

class OdTable : public testing::TestWithParam<CliCase> {};

TEST_P(OdTable, Runs) {
    RunCliCase(GetParam());
}

// -c and -x each print their own line for the same bytes, while -S makes the split form win
// whether given before or after -x. -c shows 24 bytes a line, so 26 letters take two. With -x,
// 0x80, 0xe9 and 0xff print as two digits each. In directory_read_error, the failure on sub still
// lets twenty be dumped, and the run ends with status 1.
INSTANTIATE_TEST_SUITE_P(
    Cli, OdTable,
    testing::Values(
        CliCase{"split", "od ab", {kAb}, "41 42 0a " + std::string(47, ' ') + "AB.\n"},
        CliCase{"characters_and_hex", "od -c -x ab", {kAb}, "A  B  .  \n41 42 0a \n"},
        CliCase{"hex_then_split", "od -x -S ab", {kAb}, "41 42 0a " + std::string(47, ' ') + "AB.\n"},
        CliCase{"hex_after_split_ignored",
                "od -S -x ab",
                {kAb},
                "41 42 0a " + std::string(47, ' ') + "AB.\n"},
        CliCase{"every_byte", "od all", {{"all", AllBytes()}}, SplitDumpOfAllBytes()},
        CliCase{"high_bytes_as_hex",
                "od -x high",
                {{"high", "\x80\xe9\xff"}},
                "80 e9 ff \n"},
        CliCase{"twenty_four_a_line",
                "od -c alpha",
                {{"alpha", "abcdefghijklmnopqrstuvwxyz"}},
                "a  b  c  d  e  f  g  h  i  j  k  l  m  n  o  p  q  r  s  t  u  v  w  x  \n"
                "y  z  \n"},
        CliCase{"each_file_apart",
                "od -x ab ab",
                {kAb},
                "41 42 0a \n41 42 0a \n"},
        CliCase{"offset", "od +16 twenty", {kTwenty}, "57 58 59 5a " + std::string(44, ' ') + "WXYZ\n"},
        CliCase{"offset_past_the_end", "od +21 twenty", {kTwenty}, ""},
        CliCase{"offset_through_a_pipe",
                "cat twenty | od +18",
                {kTwenty},
                "59 5a " + std::string(50, ' ') + "YZ\n"},
        CliCase{"empty_file", "od empty", {{"empty", ""}}, ""},
        CliCase{"negative_offset",
                "od +-3 twenty",
                {kTwenty},
                "",
                {},
                1,
                "vesk: Invalid offset -3\n"},
        CliCase{"offset_too_large",
                "od +18446744073709551616 twenty",
                {kTwenty},
                "",
                {},
                1,
                "vesk: Invalid offset 18446744073709551616\n"},
        CliCase{"directory_read_error",
                "od sub twenty",
                {kTwenty, {"sub/x", ""}},
                "30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66         0123456789abcdef\n"
                "57 58 59 5a " + std::string(44, ' ') + "WXYZ\n",
                {},
                1,
                "vesk: Can't read sub\n"}),
    RowName());

const File kText{"a", "one\ntwo\nthree\n"};
const File kOtherText{"b", "one\ntwo\nthrXe\n"};
// Equal to the first two lines of kText, so in either order cmp meets its end first and names it.
const File kFirstLines{"c", "one\ntwo\n"};
const std::string kZeros(300, '\0');
// Differs from kZeros at bytes 10 (0xe9) and 290 (0x41), counted from 1.
const File kChanged{"z2", [] {
                        std::string bytes(300, '\0');
                        bytes[9] = '\xe9';
                        // Byte 290 is the 34th byte of the second 256-byte block.
                        bytes[289] = 'A';
                        return bytes;
                    }()};

class CmpTable : public testing::TestWithParam<CliCase> {};

TEST_P(CmpTable, Runs) {
    RunCliCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CmpTable,
    testing::Values(
        CliCase{"identical", "cmp a a", {kText}, "a a are identical\n"},
        CliCase{"identical_silent", "cmp -s a a", {kText}, ""},
        CliCase{"text_difference", "cmp b a", {kText, kOtherText}, "b a differ: char 4, line 3\n"},
        CliCase{"prefix_first", "cmp c a", {kText, kFirstLines}, "End-of-file encountered on c\n"},
        CliCase{"prefix_second", "cmp a c", {kText, kFirstLines}, "End-of-file encountered on c\n"},
        CliCase{"last_line_without_end_is_shorter",
                "cmp p q",
                {{"p", "x\ny"}, {"q", "x\nyz\n"}},
                "End-of-file encountered on p\n"},
        CliCase{"nul_before_difference",
                "cmp n1 n2",
                {{"n1", std::string("a\0X", 3)}, {"n2", std::string("a\0Y", 3)}},
                "n1 n2 differ: char 3, line 1\n"},
        CliCase{"nul_against_shorter",
                "cmp n1 n2",
                {{"n1", std::string("a\0", 2)}, {"n2", std::string("a\0b", 3)}},
                "End-of-file encountered on n1\n"},
        CliCase{"crlf_against_lf",
                "cmp crlf lf",
                {{"crlf", "x\r\ny\r\n"}, {"lf", "x\ny\n"}},
                "crlf lf differ: char 2, line 1\n"},
        CliCase{"lf_text_counts_lines",
                "cmp big1 big2",
                {{"big1", Numbers(1, 99) + "100\n"}, {"big2", Numbers(1, 99) + "1x0\n"}},
                "big1 big2 differ: char 2, line 100\n"},
        CliCase{"many_lines_before_the_difference",
                "cmp big1 big2",
                {{"big1", Numbers(1, 5000) + "end\n"}, {"big2", Numbers(1, 5000) + "eNd\n"}},
                "big1 big2 differ: char 2, line 5001\n"},
        CliCase{"binary_block_and_byte",
                "cmp z1 z2",
                {{"z1", kZeros}, {"z2", std::string(299, '\0') + "!"}},
                "z1 z2 differ: char 44, line 2\n"},
        CliCase{"list_widened_bytes", "cmp -l z1 z2", {{"z1", kZeros}, kChanged}, "10 0 ffe9\n290 0 41\n"},
        CliCase{"list_then_end_of_file",
                "cmp -l short long",
                {{"short", "ab"}, {"long", "aXcd"}},
                "2 62 58\nEnd-of-file encountered on short\n"},
        CliCase{"hex_and_decimal_offsets",
                "cmp z1 z2 0x10 16",
                {{"z1", kZeros}, kChanged},
                "z1 z2 differ: char 18, line 2\n"},
        CliCase{"hex_offset_without_zero",
                "cmp -l z1 z2 xA 10",
                {{"z1", kZeros}, kChanged},
                "280 0 41\n"},
        CliCase{"offsets_past_the_differences",
                "cmp z1 z2 290 290",
                {{"z1", kZeros}, kChanged},
                "z1 z2 are identical\n"},
        CliCase{"offset_past_one_end",
                "cmp z1 z2 400",
                {{"z1", kZeros}, kChanged},
                "End-of-file encountered on z1\n"},
        CliCase{"offset_above_32_bits",
                "cmp z1 z2 0x100000000 4294967296",
                {{"z1", kZeros}, kChanged},
                "z1 z2 are identical\n"},
        CliCase{"bad_offset",
                "cmp z1 z2 0xg",
                {{"z1", kZeros}, kChanged},
                "",
                {},
                1,
                "vesk: Invalid offset 0xg\n"},
        CliCase{"offset_too_large",
                "cmp z1 z2 0 18446744073709551616",
                {{"z1", kZeros}, kChanged},
                "",
                {},
                1,
                "vesk: Invalid offset 18446744073709551616\n"},
        CliCase{"invalid_option",
                "cmp -q a a",
                {kText},
                "",
                {},
                1,
                "vesk: Invalid option for this command\n"},
        CliCase{"no_second_file",
                "cmp a",
                {kText},
                "",
                {},
                1,
                "vesk: Unable to open second input file\n"},
        CliCase{"missing_first_file",
                "cmp nosuch a",
                {kText},
                "",
                {},
                1,
                "vesk: Unable to open first input file\n"},
        CliCase{"output_onto_an_input",
                "cmp a b > b",
                {kText, kOtherText},
                "",
                {kOtherText},
                1,
                "vesk: Cannot write b: it is also an input\n"},
        CliCase{"output_to_a_file",
                "cmp a b > verdict",
                {kText, kOtherText},
                "",
                {{"verdict", "a b differ: char 4, line 3\n"}}}),
    RowName());

// Wraps text in single quotes for sh, inside which nothing is special; each ' closes the quote,
// adds an escaped quote and reopens, so it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell script in a fresh directory with vesk as $VESK (offscreen, its
// own settings and temporary directory); answers the script's exit status.
int RunScript(const TempDir& work, const std::string& script) {
    TempDir home("vesk-cli-home");
    // The outer shell changes into work, then runs sh -c on the script with VESK, VESK_HOME and
    // QT_QPA_PLATFORM=offscreen in its environment, the last making Qt use no display; the quoting
    // passes the script and paths as single arguments.
    std::string command = "cd " + ShellQuote(work.path().string()) +
                          " && VESK=" + ShellQuote(VESK_EXECUTABLE) +
                          " VESK_HOME=" + ShellQuote(home.path().string()) +
                          " QT_QPA_PLATFORM=offscreen sh -c " + ShellQuote(script);
    // std::system answers a wait status; a shell ended by a signal answers -1 here.
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Takes as many copies of a piece as stand at the start of the text; answers
// how many were taken.
int Repeats(std::string_view& text, std::string_view piece) {
    int count = 0;
    // substr yields a shorter view when text is shorter than piece, so the loop stops there. With
    // text "b\nc\nb\nc\nx" and piece "b\nc\n", it takes two copies and leaves "x".
    for (; text.substr(0, piece.size()) == piece; ++count)
        text.remove_prefix(piece.size());
    return count;
}

// A FIFO cannot seek: tail keeps only what it will show.
TEST(TailFifo, ReadsAnInputThatCannotSeek) {
    // +98 skips 98 lines, leaving 99 and 100; -200 asks for more lines than there are and shows
    // all hundred.
    const struct {
        const char* line;
        std::string expected;
    } cases[] = {
        {"tail -3 < fifo", Numbers(98, 100)},
        {"tail -0 < fifo", ""},
        {"tail +98 < fifo", Numbers(99, 100)},
        {"tail -5c < fifo", "\n100\n"},
        {"tail +285c < fifo", "99\n100\n"},
        {"tail -200 < fifo", Numbers(1, 100)},
        {"tail -3 fifo", Numbers(98, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case gets a fresh directory and FIFO, since what passes through a FIFO is gone once
        // read.
        TempDir work("vesk-fifo");
        WriteFile(work.file("h"), kHundred.second);
        // The whole vesk line, redirection included, is single-quoted into one argument, so vesk
        // itself opens the FIFO; the background cat blocks in opening the FIFO for writing until
        // that read side opens. The last case names the FIFO as an argument instead.
        int status = RunScript(work, "mkfifo fifo && (cat h > fifo &) && $VESK " +
                                         ShellQuote(c.line) + " > out 2> err");
        // On failure the message shows what vesk wrote to standard error.
        EXPECT_EQ(status, 0) << ReadFile(work.file("err"));
        EXPECT_EQ(ReadFile(work.file("out")), c.expected);
    }
}

// -f shows the files again every two seconds: lines appended come up in the next
// pass, and a file cut short is shown from its new end. The script waits for
// each pass to reach the output file before changing the log.
TEST(TailFollow, PicksUpAppendedLinesAndATruncation) {
    TempDir work("vesk-follow");
    WriteFile(work.file("log"), "a\nb\nc\n");
    // wait_for reads the last ${#1} + 1 bytes of out: command substitution drops trailing line
    // feeds on both sides, so "$(printf 'b\nc\n')" is "b\nc", and tail -c 4 of an out ending
    // "b\nc\n" compares equal. Up to 300 tries of 0.1 s bound each wait, timeout 60 bounds vesk,
    // and exit codes 2, 3 and 4 tell which change was still awaited.
    const std::string script = R"sh(
        # Waits until the output ends with $1 and a line feed.
        wait_for() {
            i=0
            while [ "$(tail -c $((${#1} + 1)) out 2>/dev/null)" != "$1" ]; do
                i=$((i + 1)); [ $i -gt 300 ] && return 1; sleep 0.1
            done
        }
        timeout 60 $VESK 'tail -f -2 log > out' 2> err &
        wait_for "$(printf 'b\nc\n')" || exit 2
        printf 'd\n' >> log
        wait_for "$(printf '\nc\nd\n')" || exit 3
        : > log; printf 'z\n' >> log
        wait_for "$(printf '\nz\n')" || exit 4
        kill %1; wait
        exit 0
    )sh";
    ASSERT_EQ(RunScript(work, script), 0) << "out:\n" << ReadFile(work.file("out"));
    std::string out = ReadFile(work.file("out"));
    // The whole output must be the passes in order: the first, maybe again,
    // then with the appended line, then (after a pass that may have met the
    // emptied file) from the new end.
    std::string_view rest = out;
    // Passes after the first begin with a line feed, so a repeat of the first pass reads
    // "\nb\nc\n" and may appear any number of times, none included.
    EXPECT_GE(Repeats(rest, "b\nc\n"), 1);
    Repeats(rest, "\nb\nc\n");
    EXPECT_GE(Repeats(rest, "\nc\nd\n"), 1);
    // Stops at "\nz\n" so the loop never eats the line feed that starts the pass from the new end.
    while (rest.starts_with("\n") && !rest.starts_with("\nz\n"))
        rest.remove_prefix(1); // a pass that met the file emptied
    EXPECT_GE(Repeats(rest, "\nz\n"), 1);
    // Anything left over is output that fits none of the expected passes.
    EXPECT_EQ(rest, "") << out;
    EXPECT_EQ(ReadFile(work.file("err")), "");
}

// In the command-line run -f goes on until standard output closes, then ends
// cleanly.
TEST(TailFollow, EndsWhenStandardOutputCloses) {
    TempDir work("vesk-follow");
    WriteFile(work.file("log"), "line\n");
    // head -c 3 takes "lin" and exits, closing the pipe; vesk must then end on its own with status
    // 0, which echo stores in status outside the pipe. Had vesk not ended, timeout 60 would stop
    // it with its own status 124.
    const std::string script = R"sh(
        ( timeout 60 $VESK 'tail -f log'; echo $? > status ) | head -c 3 > out
        wait
        exit 0
    )sh";
    ASSERT_EQ(RunScript(work, script), 0);
    EXPECT_EQ(ReadFile(work.file("out")), "lin");
    EXPECT_EQ(ReadFile(work.file("status")), "0\n");
}

// A signal ends a -f loop that writes into a pipe: the pipe file goes and the
// status tells the signal.
TEST(TailFollow, EndsOnASignalRemovingThePipeFile) {
    TempDir work("vesk-follow");
    WriteFile(work.file("log"), "line\n");
    // TMPDIR puts vesk's temporary files in tmp, where the loop waits up to about 30 s for a name
    // containing CMD, the pipe file, killing vesk outright if none comes; sleep 0.5 lets the -f
    // loop run before SIGTERM arrives.
    const std::string script = R"sh(
        mkdir tmp
        TMPDIR="$PWD/tmp" $VESK 'tail -f log | cat' > out 2> err &
        pid=$!
        i=0
        until ls tmp | grep -q CMD; do
            i=$((i + 1)); [ $i -gt 300 ] && { kill -9 $pid; exit 2; }; sleep 0.1
        done
        sleep 0.5
        kill -TERM $pid
        wait $pid
        echo $? > status
        ls tmp | grep -v '^runtime-' > left
        exit 0
    )sh";
    ASSERT_EQ(RunScript(work, script), 0);
    // 143 is 128 + 15, the number of SIGTERM on Linux.
    EXPECT_EQ(ReadFile(work.file("status")), "143\n");
    // The script filters out entries starting with runtime-; every other file in tmp, the pipe
    // file among them, must be gone.
    EXPECT_EQ(ReadFile(work.file("left")), "");
    // Nothing reached standard output before the signal ended the run.
    EXPECT_EQ(ReadFile(work.file("out")), "");
}

// Offsets are 64-bit: a sparse file with its bytes past 4 GiB.
TEST(OdOffsets, ReachPastFourGiB) {
    TempDir work("vesk-od");
    // 2^32 = 4294967296; seeking past the end of an empty file and writing there leaves a file of
    // 2^32 + 19 bytes with "XYZ" at offset 4294967312 = 2^32 + 16.
    constexpr std::uintmax_t kFourGiB = std::uintmax_t{1} << 32;
    {
        std::ofstream file(work.file("sparse"), std::ios::binary);
        file.seekp(static_cast<std::streamoff>(kFourGiB + 16));
        file << "XYZ";
    }
    // The second run starts 12 bytes earlier, at 2^32 + 4, so -x shows twelve zero bytes before 58
    // 59 5a; && runs it only if the first succeeded, and 2>> keeps the first run's errors.
    int status = RunScript(work, "$VESK 'od +4294967312 sparse' > out 2> err && "
                                 "$VESK 'od -x +4294967300 sparse' > out2 2>> err");
    EXPECT_EQ(status, 0) << ReadFile(work.file("err"));
    EXPECT_EQ(ReadFile(work.file("out")), "58 59 5a " + std::string(47, ' ') + "XYZ\n");
    EXPECT_EQ(ReadFile(work.file("out2")), "00 00 00 00 00 00 00 00 00 00 00 00 58 59 5a \n");
}

} // namespace
