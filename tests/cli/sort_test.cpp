// sort from the command line: options, keys, check and unique modes, -o onto
// its own input, and a sort that spills to its work files.
#include "cli/cli_harness.h"
#include "support/row_names.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

using File = std::pair<std::string, std::string>;

// Bytewise, "Apple" sorts before "apple" because 'A' (0x41) is below 'a' (0x61). The entries stand
// out of order, so the -c rows that read this file report it unsorted, while the -z and redirected
// rows expect the same four lines as plain sort.
const File kWords{"w", "pear\nApple\napple\nbanana\n"};
// With +1 the key begins at the second field, and "d" has none, so its empty key sorts before "1",
// "2" and "3"; "b 2" lacks the third field the other lines carry.
const File kFields{"f", "c 1 z\na 3 y\nb 2\nd\n"};
// Shrinks the work block to 16, the size the ManyLines comment gives as 16 KiB, so the rows that
// read kMany must spill to work files instead of sorting in memory.
const std::string kSmallBlock = "[Sort]\nWorkBlock=16\n";

// Lines of 10 to 100 characters, enough to fill a 16 KiB work block many times.
std::string ManyLines() {
    // A fixed seed gives the same 4000 lines on every run, since std::mt19937's sequence is fixed
    // by the standard, so a failing row can be repeated exactly.
    std::mt19937 random(7);
    std::string text;
    for (int i = 0; i < 4000; ++i) {
        // random() % 91 lies in 0..90, so a line holds 10 to 100 letters; at about 55 letters and
        // a line feed each, the text comes to roughly 224,000 bytes, near fourteen blocks of 16
        // KiB.
        std::size_t length = 10 + random() % 91;
        std::string line;
        for (std::size_t c = 0; c < length; ++c)
            line += static_cast<char>('a' + random() % 26);
        text += line + "\n";
    }
    return text;
}

// Builds the expected output apart from vesk: it splits the text after each line feed, keeping the
// feed on its line, and sorts with std::string's operator<, which compares the chars as unsigned
// bytes.
std::string Sorted(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        // Relies on every line ending in a line feed, as ManyLines makes them; the + 1 takes the
        // feed into the line and moves at past it.
        std::size_t end = text.find('\n', at) + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    // Keeping the feed changes no order here: "abc\n" against "abcd\n" meets '\n' (0x0a) against
    // 'd', and 0x0a is below every letter, so a shorter prefix still sorts first.
    std::stable_sort(lines.begin(), lines.end());
    std::string sorted;
    for (const std::string& line : lines)
        sorted += line;
    return sorted;
}

// Initialized before kSortCases because it is defined earlier in the same file. The unique row
// reads it twice ("many many") and still expects one Sorted(kMany), so -u must fold each line's
// two copies into one.
const std::string kMany = ManyLines();

// Each row of kSortCases becomes one instance that hands its CliCase to RunCliCase.
class SortTable : public testing::TestWithParam<CliCase> {};

TEST_P(SortTable, Runs) {
    RunCliCase(GetParam());
}

// Rows name CliCase fields with designated initializers, which must follow the declaration order.
// Messages of sort itself land in .expectedOut, those about files in .expectedErr. A key starting
// at field 18446744073709551615 (2^64 − 1) lies past every line, so all keys are empty and even -r
// keeps the input order "b, a, c"; one more, 2^64, is refused.
const CliCase kSortCases[] = {
    {.name = "whole_lines_bytewise",
     .line = "sort w",
     .files = {kWords},
     .expectedOut = "Apple\napple\nbanana\npear\n"},
    {.name = "line_feed_takes_part",
     .line = "sort a",
     .files = {{"a", "abcd\nabc\nab c\n"}},
     .expectedOut = "ab c\nabc\nabcd\n"},
    {.name = "last_line_without_line_end_sorts_as_ended",
     .line = "sort a",
     .files = {{"a", "b\na\nb"}},
     .expectedOut = "a\nb\nb\n"},
    {.name = "reverse", .line = "sort -r w", .files = {kWords},
     .expectedOut = "pear\nbanana\napple\nApple\n"},
    {.name = "fold_keeps_input_order_of_equals",
     .line = "sort -f a",
     .files = {{"a", "b\napple\nApple\nB\n"}},
     .expectedOut = "apple\nApple\nb\nB\n"},
    {.name = "ignore_leading_blanks",
     .line = "sort -b a",
     .files = {{"a", "   b\na\n\tc\n"}},
     .expectedOut = "a\n   b\n\tc\n"},
    {.name = "key_field_missing_sorts_first",
     .line = "sort +1 f",
     .files = {kFields},
     .expectedOut = "d\nc 1 z\nb 2\na 3 y\n"},
    {.name = "key_with_end",
     .line = "sort +1 -2 a",
     .files = {{"a", "x 2 a\ny 1 b\nz 2 0\n"}},
     .expectedOut = "y 1 b\nx 2 a\nz 2 0\n"},
    {.name = "key_with_a_character_offset",
     .line = "sort +1.1 a",
     .files = {{"a", "a zb\nb ac\nc ya\n"}},
     .expectedOut = "c ya\na zb\nb ac\n"},
    {.name = "separator_taken_in_lower_case",
     .line = "sort -t A +1 a",
     .files = {{"a", "1a9\n2a1\n3A0\n"}},
     .expectedOut = "3A0\n2a1\n1a9\n"},
    {.name = "reverse_after_a_key_reverses_only_the_key",
     .line = "sort +1 -2 -r +0 a",
     .files = {{"a", "a 1 x\nb 1 x\nc 2 x\n"}},
     .expectedOut = "c 2 x\na 1 x\nb 1 x\n"},
    {.name = "reverse_before_keys_reverses_them_all",
     .line = "sort -r +1 -2 +0 a",
     .files = {{"a", "a 1 x\nb 1 x\nc 2 x\n"}},
     .expectedOut = "c 2 x\nb 1 x\na 1 x\n"},
    {.name = "unique_keeps_the_last_of_each_group",
     .line = "sort -f -u a",
     .files = {{"a", "B\nb\na\n"}},
     .expectedOut = "a\nb\n"},
    {.name = "unique_by_key",
     .line = "sort -u +1 -2 a",
     .files = {{"a", "x 1 a\ny 1 b\nz 2 c\nw 2 d\n"}},
     .expectedOut = "y 1 b\nw 2 d\n"},
    {.name = "long_line_sorted_whole",
     .line = "sort a",
     .files = {{"a", "b" + Repeat('x', 1000) + "\na" + Repeat('y', 300) + "\n"}},
     .expectedOut = "a" + Repeat('y', 300) + "\nb" + Repeat('x', 1000) + "\n"},
    {.name = "z_accepted", .line = "sort -z w", .files = {kWords},
     .expectedOut = "Apple\napple\nbanana\npear\n"},
    {.name = "input_redirected", .line = "sort < w", .files = {kWords},
     .expectedOut = "Apple\napple\nbanana\npear\n"},
    {.name = "no_input_writes_nothing", .line = "sort", .expectedOut = ""},
    {.name = "check_sorted",
     .line = "sort -c a",
     .files = {{"a", "a\nb\nb\nc"}},
     .expectedOut = "\nInput lines are sorted correctly\n"},
    {.name = "check_unsorted_checks_only_the_first_file",
     .line = "sort -c w a",
     .files = {kWords, {"a", "a\n"}},
     .expectedOut = "\nInput lines are not sorted\n"},
    {.name = "check_unsorted_input",
     .line = "sort -c < w",
     .files = {kWords},
     .expectedOut = "\nInput lines are not sorted...\n"},
    {.name = "check_clears_unique",
     .line = "sort -u -c a",
     .files = {{"a", "a\na\n"}},
     .expectedOut = "\nInput lines are sorted correctly\n"},
    {.name = "key_ending_before_it_starts_refused",
     .line = "sort +1 -1 w > out",
     .files = {kWords},
     .expectedOut = "Invalid sort field start or end position\n",
     .expectedFiles = {{"out", ""}},
     .expectedStatus = 1},
    {.name = "key_position_past_64_bits_refused",
     .line = "sort +1.18446744073709551616 w",
     .files = {kWords},
     .expectedOut = "Invalid sort field start or end position\n",
     .expectedStatus = 1},
    {.name = "largest_key_position_lies_past_every_line",
     .line = "sort -r +18446744073709551615 w",
     .files = {{"w", "b\na\nc\n"}},
     .expectedOut = "b\na\nc\n"},
    {.name = "missing_file_stops_without_output",
     .line = "sort w nosuch",
     .files = {kWords},
     .expectedOut = "Unable to open input file\n",
     .expectedStatus = 1},
    {.name = "o_keeps_the_case_of_its_name",
     .line = "sort -o Sorted.TXT w",
     .files = {kWords},
     .expectedFiles = {{"Sorted.TXT", "Apple\napple\nbanana\npear\n"}},
     .expectedAbsent = {"sorted.txt"}},
    {.name = "o_onto_its_own_input_keeps_the_data",
     .line = "sort -o w w",
     .files = {kWords},
     .expectedFiles = {{"w", "Apple\napple\nbanana\npear\n"}}},
    {.name = "check_into_the_o_file",
     .line = "sort -c -o v w",
     .files = {kWords},
     .expectedFiles = {{"v", "\nInput lines are not sorted\n"}}},
    {.name = "redirection_onto_an_input_refused",
     .line = "sort w > w",
     .files = {kWords},
     .expectedFiles = {kWords},
     .expectedStatus = 1,
     .expectedErr = "vesk: Cannot write w: it is also an input\n"},
    {.name = "o_file_that_cannot_be_created",
     .line = "sort -o nosuchdir/x w",
     .files = {kWords},
     .expectedStatus = 1,
     .expectedErr = "vesk: Unable to open output file nosuchdir/x: No such file or directory\n"},
    {.name = "spilling_sort_equals_the_in_memory_one",
     .line = "sort many",
     .files = {{"many", kMany}},
     .expectedOut = Sorted(kMany),
     .ini = kSmallBlock},
    {.name = "spilling_unique_sort",
     .line = "sort -u many many",
     .files = {{"many", kMany}},
     .expectedOut = Sorted(kMany),
     .ini = kSmallBlock},
};

// RowName is the name generator for the instances, which go under the prefix Cli.
INSTANTIATE_TEST_SUITE_P(Cli, SortTable, testing::ValuesIn(kSortCases), RowName());

} // namespace
