// grep from the command line: options and output forms, plain and pattern
// search, the anchor, case and line-end rules, whole lines, and its failures.
#include "cli/cli_harness.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// a.c has four lines; only the first holds main in lower case and the fourth holds Main, so -i
// raises its matches from one to two, and -v selects the other three, as in invert_count.
const std::pair<std::string, std::string> kA{"a.c", "int main() {\n  return 0;\n}\nMain loop\n"};
// b.c: the first line does not contain main, so -v selects only it; the other two hold main, the
// third inside the longer word mainly.
const std::pair<std::string, std::string> kB{"b.c", "no match here\nmain again\nmainly\n"};
// n.c never holds main, so rows expect it to give no header, no count line and no name under -l.
const std::pair<std::string, std::string> kNone{"n.c", "nothing\n"};
// Three lines that differ only in the middle character, so each row shows which of them a plain
// string, a literal dot or the any-character wildcard selects.
const std::pair<std::string, std::string> kDots{"d.txt", "a.b\naxb\na?b\n"};

// Text pieces joined one after another (a chain of + on strings upsets the
// compiler's overlap check).
std::string Join(std::initializer_list<std::string> pieces) {
    std::string text;
    for (const std::string& piece : pieces)
        text += piece;
    return text;
}

// A file whose lines are numbered past what 16 bits hold; the match is last.
std::string ManyLines() {
    std::string text;
    for (int i = 1; i < 70000; ++i)
        text += "line\n";
    return text + "needle\n";
}

// One fixture serves the three instantiations below; each test hands its row to RunCliCase, and
// the RowName() generator given last to each instantiation names the tests.
class GrepTable : public testing::TestWithParam<CliCase> {};

TEST_P(GrepTable, Runs) {
    RunCliCase(GetParam());
}

// Rows give the name, the command line, the files to create, the expected standard output and,
// where needed, the files left afterwards, the status and the error text. Without -h each file
// with a match gets a "File name:" header, and lines are indented two spaces. With -n the first
// numbered line of each file has four spaces after its number and later ones three, e.g. "2
// main again" then "3   mainly". Of -n and -o, whichever comes first wins. -i works before or
// after -e. With < the file operands are ignored and no header is written.
INSTANTIATE_TEST_SUITE_P(
    Options, GrepTable,
    testing::Values(
        CliCase{"plain_with_headers",
                "grep main a.c n.c b.c",
                {kA, kB, kNone},
                "File a.c:\n  int main() {\nFile b.c:\n  main again\n  mainly\n"},
        CliCase{"suppress_names", "grep -h main a.c b.c", {kA, kB}, "  int main() {\n  main again\n  mainly\n"},
        CliCase{"numbers_four_spaces_then_three",
                "grep -n main b.c a.c",
                {kA, kB},
                "File b.c:\n2    main again\n3   mainly\nFile a.c:\n1    int main() {\n"},
        CliCase{"name_prefix", "grep -o main a.c b.c", {kA, kB}, "a.c  int main() {\nb.c  main again\nb.c  mainly\n"},
        CliCase{"numbers_then_prefix_keeps_numbers",
                "grep -n -o main b.c",
                {kB},
                "File b.c:\n2    main again\n3   mainly\n"},
        CliCase{"prefix_then_numbers_keeps_prefix", "grep -o -n again b.c", {kB}, "b.c  main again\n"},
        CliCase{"count", "grep -c main a.c n.c b.c", {kA, kB, kNone}, "File a.c:\n1 lines match\nFile b.c:\n2 lines match\n"},
        CliCase{"count_without_names", "grep -c -h main a.c b.c", {kA, kB}, "1 lines match\n2 lines match\n"},
        CliCase{"names_only", "grep -l main a.c n.c b.c", {kA, kB, kNone}, "a.c\nb.c\n"},
        CliCase{"invert", "grep -v main b.c", {kB}, "File b.c:\n  no match here\n"},
        CliCase{"invert_numbered",
                "grep -v -n main a.c",
                {kA},
                "File a.c:\n2      return 0;\n3   }\n4   Main loop\n"},
        CliCase{"invert_count", "grep -v -c main a.c", {kA}, "File a.c:\n3 lines match\n"},
        CliCase{"ignore_case", "grep -i -h MAIN a.c", {kA}, "  int main() {\n  Main loop\n"},
        CliCase{"ignore_case_after_e", "grep -e MAIN -i -h a.c", {kA}, "  int main() {\n  Main loop\n"},
        CliCase{"ignore_case_before_e", "grep -i -e MAIN -h a.c", {kA}, "  int main() {\n  Main loop\n"},
        CliCase{"empty_string_selects_all", "grep -h -e '' n.c", {kNone}, "  nothing\n"},
        CliCase{"input_redirected_no_header_files_ignored",
                "grep main a.c < b.c",
                {kA, kB},
                "  main again\n  mainly\n"},
        CliCase{"input_redirected_names_only", "grep -l main < b.c", {kB}, "\n"},
        CliCase{"nothing_selected_is_no_failure", "grep zzz a.c", {kA}, ""},
        CliCase{"last_line_without_line_end", "grep -h x t", {{"t", "x1\nx2"}}, "  x1\n  x2"},
        CliCase{"to_a_file", "grep -h again b.c > out", {kB}, "", {{"out", "  main again\n"}, kB}}),
                         RowName());

// The bare pattern 'a?b' selects all three d.txt lines while -e 'a?b' selects only a?b. '[0-9]#x'
// selects 12x and 7x but not x, and '(ab!cd)e' selects abe and cde but not ace. After ^ a repeat
// character is literal, and \# makes # literal. With -i, '\T\N' selects tn and TN but neither the
// tab line nor the empty one, and [~A] excludes both cases of the letter. $ holds before LF and
// before CR LF, and the line keeps its CR. The 70000-line rows check numbers and counts past
// 65535.
INSTANTIATE_TEST_SUITE_P(
    Search, GrepTable,
    testing::Values(
        // -e is always plain; as an argument `a.b` is a pattern in which `.` is
        // an ordinary character; `?` is any character
        CliCase{"e_is_plain", "grep -h -e a.b d.txt", {kDots}, "  a.b\n"},
        CliCase{"dot_is_ordinary_in_patterns", "grep -h a.b d.txt", {kDots}, "  a.b\n"},
        CliCase{"question_mark_any", "grep -h 'a?b' d.txt", {kDots}, "  a.b\n  axb\n  a?b\n"},
        CliCase{"e_question_mark_plain", "grep -h -e 'a?b' d.txt", {kDots}, "  a?b\n"},
        CliCase{"pattern_class_and_repeat", "grep -h '[0-9]#x' t", {{"t", "12x\nx\n7x\n"}}, "  12x\n  7x\n"},
        CliCase{"pattern_alternation", "grep -h '(ab!cd)e' t", {{"t", "abe\ncde\nace\n"}}, "  abe\n  cde\n"},
        // a repetition right after an anchor stands for itself
        CliCase{"line_start_then_hash",
                "grep -h '^#include' t",
                {{"t", "#include <a>\nx #include\ninclude\n"}},
                "  #include <a>\n"},
        CliCase{"line_start_then_star", "grep -h '^*' t", {{"t", "*a\na*\n"}}, "  *a\n"},
        CliCase{"escaped_hash_literal", "grep -h 'x\\#' t", {{"t", "x#\nxx\n"}}, "  x#\n"},
        // -i folds the compiled pattern: escapes keep their meaning
        CliCase{"ignore_case_hex_escape", "grep -h -i 'q\\x41' t", {{"t", "qa\nqA\nqb\n"}}, "  qa\n  qA\n"},
        CliCase{"ignore_case_escaped_letters",
                "grep -h -i '\\T\\N' t",
                {{"t", "tn\nTN\n\t\n\n"}},
                "  tn\n  TN\n"},
        CliCase{"ignore_case_negated_class", "grep -h -i 'x[~A]' t", {{"t", "xa\nxA\nxb\n"}}, "  xb\n"},
        // The last letter folds like the others, in either case and in a class.
        CliCase{"ignore_case_last_letter", "grep -h -i Z t", {{"t", "z\nZ\ny\n"}}, "  z\n  Z\n"},
        CliCase{"ignore_case_last_letter_lower", "grep -h -i z t", {{"t", "z\nZ\ny\n"}},
                "  z\n  Z\n"},
        CliCase{"ignore_case_last_letter_in_a_class", "grep -h -i '[Z]' t", {{"t", "z\nZ\ny\n"}},
                "  z\n  Z\n"},
        // `$` holds before the line feed and before a CR in front of it; the
        // line is written as read
        CliCase{"end_before_line_feed", "grep -h 'b$' t", {{"t", "ab\nba\nb"}}, "  ab\n  b"},
        CliCase{"end_before_cr_lf", "grep -h 'b$' t", {{"t", "ab\r\nba\r\n"}}, "  ab\r\n"},
        // a NUL byte hides nothing, in plain and pattern search
        CliCase{"nul_plain", "grep -h main t", {{"t", "a\0 main\nb\n"s}}, "  a\0 main\n"s},
        CliCase{"nul_pattern", "grep -h 'm?in' t", {{"t", "a\0 main\nb\n"s}}, "  a\0 main\n"s},
        CliCase{"nul_ignore_case", "grep -h -i MAIN t", {{"t", "\0MaIn\n"s}}, "  \0MaIn\n"s},
        // long lines are one line each; line numbers are not 16-bit
        CliCase{"long_line_numbered_as_one",
                "grep -n main t",
                {{"t", Join({Repeat('x', 600), "main\nmain\n"})}},
                Join({"File t:\n1    ", Repeat('x', 600), "main\n2   main\n"})},
        CliCase{"long_line_pattern",
                "grep -c 'a?@z' t",
                {{"t", Join({"a", Repeat('x', 20000), "z\na", Repeat('y', 20000), "\n"})}},
                "File t:\n1 lines match\n"},
        CliCase{"numbers_past_16_bits", "grep -n needle t", {{"t", ManyLines()}}, "File t:\n70000    needle\n"},
        CliCase{"count_past_16_bits", "grep -c -h line t", {{"t", ManyLines()}}, "69999 lines match\n"}),
                         RowName());

// Every failure row expects status 1 and a message prefixed "vesk:". A bad pattern leaves a
// redirection target untouched, so out keeps "kept". Writing onto an input is refused even when it
// is spelled ./a.c against < a.c, and a.c stays as it was. '*x' fails because the repeat has
// nothing before it, unlike '^*'. An operand that cannot be read, whether missing or a directory,
// is reported while the other files are still searched and printed.
INSTANTIATE_TEST_SUITE_P(
    Failures, GrepTable,
    testing::Values(
        CliCase{"no_search_string", "grep", {}, "", {}, 1, "vesk: No search string specified\n"},
        // An option that takes an argument, last on the line, misses it.
        CliCase{"e_without_its_string", "grep a.c -e", {kA}, "", {}, 1,
                "vesk: Option must be followed by option argument\n"},
        CliCase{"bad_pattern_touches_nothing",
                "grep '[ab' a.c > out",
                {kA, {"out", "kept\n"}},
                "",
                {{"out", "kept\n"}},
                1,
                "vesk: Errors in regular expression string\n"},
        CliCase{"repeat_with_nothing_before", "grep '*x' a.c", {kA}, "", {}, 1,
                "vesk: Errors in regular expression string\n"},
        CliCase{"unknown_option", "grep -q main a.c", {kA}, "", {}, 1,
                "vesk: Invalid option for this command\n"},
        CliCase{"output_onto_named_input",
                "grep main a.c > a.c",
                {kA},
                "",
                {kA},
                1,
                "vesk: Cannot write a.c: it is also an input\n"},
        CliCase{"output_onto_redirected_input",
                "grep main < a.c > ./a.c",
                {kA},
                "",
                {kA},
                1,
                "vesk: Cannot write ./a.c: it is also an input\n"},
        CliCase{"missing_input_redirection",
                "grep main < nosuch",
                {},
                "",
                {},
                1,
                "vesk: Unable to open input file nosuch\n"},
        CliCase{"missing_file_reported",
                "grep main nosuch b.c",
                {kB},
                "File b.c:\n  main again\n  mainly\n",
                {},
                1,
                "vesk: Can't read nosuch\n"},
        CliCase{"directory_named_as_a_file",
                "grep again . b.c",
                {kB},
                "File b.c:\n  main again\n",
                {},
                1,
                "vesk: Can't read .\n"},
        CliCase{"output_to_a_directory", "grep main a.c > .", {kA}, "", {}, 1,
                "vesk: Unable to open output file .: Is a directory\n"},
        CliCase{"full_output", "grep main a.c > /dev/full", {kA}, "", {}, 1,
                "vesk: Can't write /dev/full: No space left on device\n"}),
                         RowName());

} // namespace
