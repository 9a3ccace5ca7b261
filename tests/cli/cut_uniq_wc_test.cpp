// cut, uniq and wc from the command line.
#include "cli/cli_harness.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

namespace {

using File = std::pair<std::string, std::string>;

// Four lines: one with no delimiter, one split by colons, one with two tabs in a row, and a short
// one. cut -c 2-4 on "a\t\tb\tc" gives "\t\tb".
const File kLetters{"t", "abcdef\nroot:x:0:0\na\t\tb\tc\nab\n"};
// Lines ending in CR LF and a last line with no line end; the expected outputs keep each CR LF and
// end the last line with a plain line feed.
const File kCrlf{"crlf", "a\tb\r\nc\td\r\nlast"};

class CutTable : public testing::TestWithParam<CliCase> {};

// Each row goes through RunCliCase.
TEST_P(CutTable, Runs) {
    RunCliCase(GetParam());
}

// Worked rows: "5-3" gives the same as 3-5, so "abcdef" yields "cde". With a run of tabs counted
// as one delimiter, "a\t\tb\tc" has the fields a, b and c, so -f 1,3,4 gives "a\tc". A line with
// no delimiter is all of field 1, so it is printed whole for -f 1 and as an empty line for -f 2.
// In long_line_whole, 1 << 20 x's cut from 1048575 leave "xx". The block is 262144 bytes, so
// positions 262144 and 262145 fall after the 262143 x's, on b and c.
INSTANTIATE_TEST_SUITE_P(
    Cli, CutTable,
    testing::Values(
        CliCase{"range", "cut -c 2-4 t", {kLetters}, "bcd\noot\n\t\tb\nb\n"},
        CliCase{"items", "cut -c 1,3 t", {kLetters}, "ac\nro\na\t\na\n"},
        CliCase{"reversed_range", "cut -c 5-3 t", {kLetters}, "cde\not:\n\tb\t\n\n"},
        CliCase{"open_end", "cut -c 4- t", {kLetters}, "def\nt:x:0:0\nb\tc\n\n"},
        CliCase{"open_start", "cut -c -2 t", {kLetters}, "ab\nro\na\t\nab\n"},
        CliCase{"past_the_end", "cut -c 1-200 t", {kLetters}, kLetters.second},
        CliCase{"items_past_the_end", "cut -c 1,3,5 a", {{"a", "abcdef\na\n"}}, "ace\na\n"},
        CliCase{"attached_list", "cut -c2-3 t", {kLetters}, "bc\noo\n\t\t\nb\n"},
        CliCase{"runs_of_delimiters_are_one", "cut -f 2 t", {kLetters}, "\n\nb\n\n"},
        CliCase{"fields_joined_by_one_delimiter", "cut -f 1,3,4 t", {kLetters},
                "abcdef\nroot:x:0:0\na\tc\nab\n"},
        CliCase{"other_delimiter", "cut -f 1-2 -d: t", {kLetters}, "abcdef\nroot:x\na\t\tb\tc\nab\n"},
        CliCase{"suppress", "cut -f 3 -s t", {kLetters}, "c\n"},
        CliCase{"empty_delimiter_keeps_tab", "cut -f 1 -d '' t", {kLetters},
                "abcdef\nroot:x:0:0\na\nab\n"},
        CliCase{"escaped_tab", "cut -f 2 -d \\t t", {kLetters}, "\n\nb\n\n"},
        CliCase{"space_delimiter", "cut -f 2 -d ' ' a", {{"a", "x  y z\n"}}, "y\n"},
        CliCase{"escaped_backslash", "cut -f 2 -d \\\\ a", {{"a", "x\\y\n"}}, "y\n"},
        CliCase{"trailing_delimiter", "cut -f 1,2 a", {{"a", "a\t\n"}}, "a\n"},
        CliCase{"last_field_ends_the_line_once", "cut -f 1 a", {{"a", "one\n"}}, "one\n"},
        CliCase{"crlf_fields", "cut -f 2 crlf", {kCrlf}, "b\r\nd\r\n\n"},
        CliCase{"crlf_characters", "cut -c 1-3 crlf", {kCrlf}, "a\tb\r\nc\td\r\nlas\n"},
        CliCase{"long_line_whole", "cut -c 1048575- a", {{"a", Repeat('x', 1 << 20) + "\n"}},
                "xx\n"},
        // Lines longer than the reader's block of 256 KiB come in pieces: the
        // positions, the fields, -s and a CR LF line end hold across them.
        CliCase{"characters_across_pieces", "cut -c 262144-262145 a",
                {{"a", Repeat('x', 262143) + "bcd\n"}}, "bc\n"},
        CliCase{"field_after_a_long_first_field", "cut -f 2 -s a",
                {{"a", Repeat('x', 300000) + "\tb\n" + Repeat('y', 300000) + "\n"}}, "b\n"},
        CliCase{"crlf_across_pieces", "cut -c 1 a", {{"a", Repeat('x', 262143) + "\r\nz\n"}},
                "x\r\nz\n"},
        CliCase{"no_final_line_end", "cut -c 1 a", {{"a", "xy"}}, "x\n"},
        CliCase{"redirected_input", "cut -c 2 < t", {kLetters}, "b\no\n\t\nb\n"},
        CliCase{"pipe", "cat t | cut -f 1 -d:", {kLetters}, "abcdef\nroot\na\t\tb\tc\nab\n"},
        CliCase{"first_mode_counts", "cut -c 1 -f 2 t", {kLetters}, "a\nr\na\na\n"},
        CliCase{"to_a_file", "cut -c 1 t > out", {kLetters}, "", {{"out", "a\nr\na\na\n"}}},
        CliCase{"no_mode", "cut n30 t", {kLetters}, "", {}, 1, "vesk: cut must have -c or -f\n"},
        CliCase{"missing_file", "cut -c 1 nosuch t", {kLetters}, "a\nr\na\na\n", {}, 1,
                "vesk: Can't read nosuch\n"},
        CliCase{"onto_its_input", "cut -c 1 t > t", {kLetters}, "", {kLetters}, 1,
                "vesk: Cannot write t: it is also an input\n"}),
    RowName());

class CutBadListTable : public testing::TestWithParam<const char*> {};

// The list becomes the row name and is single-quoted on the line, so "" and "-" reach cut as one
// argument each.
TEST_P(CutBadListTable, FailsWithAMessage) {
    std::string list = GetParam();
    RunCliCase({.name = list,
                .line = "cut -c '" + list + "' t > out",
                .files = {kLetters},
                .expectedFiles = {kLetters},
                .expectedStatus = 1,
                .expectedErr = "vesk: Invalid list: " + list + "\n"});
}

// The refused lists: descending, overlapping, zero, a lone dash, empty, not a number, an empty
// item, two dashes, a trailing letter, an open range followed by more, "-0", and a number too
// large for 64 bits.
INSTANTIATE_TEST_SUITE_P(Cli, CutBadListTable,
                         testing::Values("3,1", "1-3,3", "0", "-", "", "x", "1,,2", "1-2-3", "2a",
                                         "2-,4", "-0", "99999999999999999999"),
                         RowName());

// Two groups of a are split by b, so uniq keeps a, b, a: only neighbouring lines are compared.
const File kGroups{"in.txt", "a\na\nb\na\n"};

class UniqTable : public testing::TestWithParam<CliCase> {};

TEST_P(UniqTable, Runs) {
    RunCliCase(GetParam());
}

// -c prints "count: line", and with -u and -d together -c wins. -1 skips one field, so "x 1" and
// "y 1" match and the first is kept. 18446744073709551616 is 2^64 and is refused, while 2^64 - 1
// is accepted and makes every line equal. "a\r\n" and "a\n" count as one line, and the first keeps
// its CR LF. A bare uniq prints its message on stdout with status 1.
INSTANTIATE_TEST_SUITE_P(
    Cli, UniqTable,
    testing::Values(
        CliCase{"groups", "uniq in.txt", {kGroups}, "a\nb\na\n"},
        CliCase{"repeated_only", "uniq -d in.txt", {kGroups}, "a\n"},
        CliCase{"unique_only", "uniq -u in.txt", {kGroups}, "b\na\n"},
        CliCase{"count", "uniq -c in.txt", {kGroups}, "2: a\n1: b\n1: a\n"},
        CliCase{"count_wins", "uniq -udc in.txt", {kGroups}, "2: a\n1: b\n1: a\n"},
        CliCase{"repeated_wins_over_unique", "uniq -ud in.txt", {kGroups}, "a\n"},
        CliCase{"skip_fields", "uniq -1 a", {{"a", "x 1\ny 1\nz 2\n"}}, "x 1\nz 2\n"},
        CliCase{"too_few_fields_are_equal", "uniq -1 a", {{"a", "x\ny\n"}}, "x\n"},
        CliCase{"field_count_past_64_bits_refused", "uniq -18446744073709551616 a",
                {{"a", "x\ny\n"}}, "", {}, 1,
                "vesk: Number too large: -18446744073709551616\n"},
        CliCase{"character_count_past_64_bits_refused", "uniq -1 +99999999999999999999 a",
                {{"a", "x\ny\n"}}, "", {}, 1,
                "vesk: Number too large: -1 +99999999999999999999\n"},
        CliCase{"largest_field_count_passes_every_line", "uniq -18446744073709551615 a",
                {{"a", "x\ny\n"}}, "x\n"},
        CliCase{"characters_alone_compare_whole_lines", "uniq +2 a", {{"a", "abX\ncdX\n"}},
                "abX\ncdX\n"},
        CliCase{"fields_and_characters", "uniq -1 +1 a", {{"a", "x a1\ny b1\nz b2\n"}},
                "x a1\nz b2\n"},
        CliCase{"last_line_without_line_feed", "uniq -c a", {{"a", "a\na"}}, "2: a\n"},
        CliCase{"crlf_and_lf_alike", "uniq a", {{"a", "a\r\na\nb"}}, "a\r\nb"},
        CliCase{"lengths_not_terminators", "uniq a", {{"a", std::string("a\0b\na\0c\n", 8)}},
                std::string("a\0b\na\0c\n", 8)},
        CliCase{"long_lines_whole", "uniq -c a",
                {{"a", Repeat('x', 1 << 20) + "\n" + Repeat('x', 1 << 20) + "\n" +
                           Repeat('x', 1 << 20) + "y\n"}},
                "2: " + Repeat('x', 1 << 20) + "\n1: " + Repeat('x', 1 << 20) + "y\n"},
        CliCase{"empty_input", "uniq a", {{"a", ""}}, ""},
        CliCase{"to_output_operand", "uniq in.txt out", {kGroups}, "", {{"out", "a\nb\na\n"}}},
        CliCase{"redirections", "uniq -c < in.txt > out", {kGroups}, "",
                {{"out", "2: a\n1: b\n1: a\n"}}},
        CliCase{"pipe", "cat in.txt | uniq -d", {kGroups}, "a\n"},
        CliCase{"pattern_naming_one_file", "uniq i*", {kGroups}, "a\nb\na\n"},
        CliCase{"no_input", "uniq", {}, "No input file specified.\n", {}, 1},
        // Said once, naming the file.
        CliCase{"missing_input", "uniq nosuch out", {}, "", {}, 1,
                "vesk: Can't read nosuch\n"},
        CliCase{"output_cannot_be_made", "uniq in.txt nodir/x", {kGroups}, "", {}, 1,
                "vesk: Can't create nodir/x: No such file or directory\n"},
        CliCase{"pattern_naming_several_files", "uniq *.txt", {kGroups, {"b.txt", "keep\n"}}, "",
                {kGroups, {"b.txt", "keep\n"}}, 1, "vesk: More than one input file: *.txt\n"},
        CliCase{"output_operand_is_never_expanded", "uniq in.txt 'o*'", {kGroups}, "", {}, 1,
                "vesk: No wildcards in an output file name: o*\n"},
        CliCase{"output_operand_is_the_input", "uniq in.txt in.txt", {kGroups}, "", {kGroups}, 1,
                "vesk: Cannot write in.txt: it is also an input\n"},
        CliCase{"output_redirection_is_the_input", "uniq < in.txt > ./in.txt", {kGroups}, "",
                {kGroups}, 1, "vesk: Cannot write ./in.txt: it is also an input\n"},
        CliCase{"unknown_option", "uniq -x in.txt", {kGroups}, "", {}, 1,
                "vesk: Invalid option for this command\n"}),
    RowName());

// 2 lines, 3 words and 14 bytes: 12 for "hello world\n" and 2 for "x\n".
const File kHello{"a.txt", "hello world\nx\n"};
// The capital B puts this file first in plain byte order, yet the expected rows list a.txt before
// B.txt.
const File kThree{"B.txt", "one\ntwo\nthree\n"};

class WcTable : public testing::TestWithParam<CliCase> {};

TEST_P(WcTable, Runs) {
    RunCliCase(GetParam());
}

// Worked counts: "a b\r\n\r\nc\r\n" has 3 lines, 3 words and 5 + 2 + 3 = 10 bytes. "x\ny" counts
// its unterminated last line, giving 2 lines. 600000 + 1 + 300001 + 1 gives 900003 bytes. Piped
// input is named stdin, while a redirected file keeps its own name. The clipboard text has 13
// bytes because it has no final line feed.
INSTANTIATE_TEST_SUITE_P(
    Cli, WcTable,
    testing::Values(
        CliCase{"all_counts", "wc a.txt", {kHello}, "2\t3\t14\ta.txt\n"},
        CliCase{"sorted_with_total", "wc -l B.txt a.txt", {kHello, kThree},
                "2\ta.txt\n3\tB.txt\n5\ttotal\n"},
        CliCase{"fixed_column_order", "wc -cw a.txt", {kHello}, "3\t14\ta.txt\n"},
        CliCase{"repeated_option_is_one_column", "wc -ll -w B.txt a.txt", {kHello, kThree},
                "2\t3\ta.txt\n3\t3\tB.txt\n5\t6\ttotal\n"},
        CliCase{"wildcards", "wc -w *.txt", {kHello, kThree}, "3\ta.txt\n3\tB.txt\n6\ttotal\n"},
        CliCase{"crlf_blank_line_has_no_word", "wc a", {{"a", "a b\r\n\r\nc\r\n"}},
                "3\t3\t10\ta\n"},
        CliCase{"last_line_without_line_feed", "wc a", {{"a", "x\ny"}}, "2\t2\t3\ta\n"},
        CliCase{"blank_line", "wc a", {{"a", "\n"}}, "1\t0\t1\ta\n"},
        CliCase{"empty_file", "wc a", {{"a", ""}}, "0\t0\t0\ta\n"},
        CliCase{"every_byte_counts", "wc -c a", {{"a", std::string("\0\xff\r\x1a", 4)}},
                "4\ta\n"},
        CliCase{"long_words_across_blocks", "wc a", {{"a", Repeat('w', 600000) + " " +
                                                              Repeat('v', 300001) + "\n"}},
                "1\t2\t900003\ta\n"},
        CliCase{"many_line_feeds", "wc a", {{"a", Repeat('\n', 5000)}}, "5000\t0\t5000\ta\n"},
        CliCase{"missing_file", "wc nosuch a.txt", {kHello}, "2\t3\t14\ta.txt\n", {}, 1,
                "vesk: Can't read nosuch\n"},
        CliCase{"redirected_input_keeps_its_name", "wc -l a.txt < B.txt", {kHello, kThree},
                "3\tB.txt\n"},
        CliCase{"pipe_is_stdin", "cat a.txt | wc -w", {kHello}, "3\tstdin\n"},
        CliCase{"clipboard", "wc < &c", {}, "2\t3\t13\tclipboard\n", {}, 0, "",
                "hello world\nx"},
        CliCase{"to_a_file", "wc a.txt > out", {kHello}, "", {{"out", "2\t3\t14\ta.txt\n"}}},
        CliCase{"onto_its_input", "wc a.txt > a.txt", {kHello}, "", {kHello}, 1,
                "vesk: Cannot write a.txt: it is also an input\n"},
        CliCase{"nothing_to_count", "wc", {}, ""}),
    RowName());

} // namespace
