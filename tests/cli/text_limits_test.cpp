// The text utilities at the edges of what the host can hold.
#include "cli/cli_harness.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

namespace {

using File = std::pair<std::string, std::string>;

// A file extended to 1 GiB of NUL bytes without a line feed: one line that a run held
// to 512 MiB cannot keep whole.
const std::pair<std::string, unsigned long long> kHugeLine{"huge", 1ULL << 30};
constexpr unsigned long long kMemoryMiB = 512;
const std::string kTooLong = "vesk: Can't read huge: a line is too long to hold in memory\n";

CliCase TooLong(std::string name, std::string line, std::string out) {
    return CliCase{.name = std::move(name),
                   .line = std::move(line),
                   .files = {{"huge", ""}, {"small", "ok\n"}},
                   .expectedOut = std::move(out),
                   .expectedStatus = 1,
                   .expectedErr = kTooLong,
                   .sizes = {kHugeLine},
                   .memoryLimitMiB = kMemoryMiB};
}

// The same line through a utility that needs no whole line: the bytes it
// writes are counted, not kept.
CliCase PassedThrough(std::string name, std::string line, std::string count) {
    return CliCase{.name = std::move(name),
                   .line = std::move(line),
                   .files = {{"huge", ""}, {"small", "ok\n"}},
                   .expectedOut = std::move(count),
                   .stdoutReader = "wc -c",
                   .sizes = {kHugeLine},
                   .memoryLimitMiB = kMemoryMiB};
}

class LineTooLongTable : public testing::TestWithParam<CliCase> {};

TEST_P(LineTooLongTable, Runs) {
    RunCliCase(GetParam());
}

// A line that a utility must hold whole and that is longer than the memory
// is reported and fails the stage; no part of it is written as if it were a
// line, and the next file is still read. head, tail and cut pass such a line
// through in pieces.
INSTANTIATE_TEST_SUITE_P(
    Cli, LineTooLongTable,
    testing::Values(TooLong("grep_goes_on_with_the_next_file", "grep -c o huge small",
                            "File small:\n1 lines match\n"),
                    TooLong("pr", "pr -t huge", ""),
                    PassedThrough("head", "head -1 huge small", "1073741827\n"),
                    PassedThrough("cut", "cut -c 1 huge small", "4\n"),
                    PassedThrough("tail_from_the_start", "tail +1 huge small", "0\n"),
                    // A line without end passes until its reader has had enough.
                    CliCase{.name = "head_of_a_line_without_end",
                            .line = "head -1 /dev/zero",
                            .expectedOut = "10000000\n",
                            .stdoutReader = "head -c 10000000 | wc -c",
                            .memoryLimitMiB = kMemoryMiB},
                    // A utility that reads blocks needs no whole line.
                    CliCase{.name = "wc_reads_blocks",
                            .line = "wc -c huge",
                            .files = {{"huge", ""}},
                            .expectedOut = "1073741824\thuge\n",
                            .sizes = {kHugeLine},
                            .memoryLimitMiB = kMemoryMiB}),
    RowName());

class PrintCutShortTable : public testing::TestWithParam<CliCase> {};

TEST_P(PrintCutShortTable, Runs) {
    RunCliCase(GetParam());
}

// 3000 numbered lines: a PDF of many pages, far larger than the limit below.
std::string ManyLines() {
    std::string text;
    for (int n = 1; n <= 3000; ++n)
        text += "line " + std::to_string(n) + "\n";
    return text;
}

// A job whose file cannot be written whole is no printed document: it is
// reported, and neither a PDF cut short nor its temporary file is left.
// A job cut short by a signal leaves no unfinished file either (the PDF
// folder is the run's temporary directory, so the signal comes as soon as
// the job's file exists, and the harness finds whatever is left there).
INSTANTIATE_TEST_SUITE_P(
    Cli, PrintCutShortTable,
    testing::Values(CliCase{.name = "lpr_pdf_beyond_the_file_size_limit",
                            .line = "lpr -P PDF many",
                            .files = {{"many", ManyLines()}},
                            .expectedStatus = 1,
                            .expectedErr = "vesk: Can't print many\n",
                            .ini = "[Printer PDF]\nFolder={work}/pdf\n",
                            .expectedTree = std::vector<std::string>{"many", "pdf/"},
                            .fileSizeLimit = 16,
                            .prints = true},
                    CliCase{.name = "lpr_pdf_ended_by_a_signal",
                            .line = "lpr -P PDF many",
                            .files = {{"many", ManyLines() + ManyLines() + ManyLines()}},
                            .expectedStatus = 128 + 15,
                            .ini = "[Printer PDF]\nFolder={tmpdir}\n",
                            .environment = SignalOnCreating(".vesk-print-"),
                            .prints = true}),
    RowName());

class UnreadableInputTable : public testing::TestWithParam<CliCase> {};

TEST_P(UnreadableInputTable, Runs) {
    RunCliCase(GetParam());
}

// One page of 12 lines holding the line "TEXT\n" under the title T.
std::string TitledPage(const std::string& text) {
    return "\n\nPage    1  T" + std::string(53, ' ') + "\n\n\n" + text + "\n" + "\n\n\n\n\n\n";
}

// A directory opens but cannot be read: it is reported and adds nothing to
// the output, not even an empty page or an empty printed document, while the
// files around it are formatted and printed.
INSTANTIATE_TEST_SUITE_P(
    Cli, UnreadableInputTable,
    testing::Values(CliCase{.name = "pr_gives_a_directory_no_page",
                            .line = "pr -l 12 -h T a sub b",
                            .files = {{"a", "A\n"}, {"b", "B\n"}},
                            .expectedOut = TitledPage("A") + TitledPage("B"),
                            .expectedStatus = 1,
                            .expectedErr = "vesk: Can't read sub\n",
                            .dirs = {"sub"}},
                    CliCase{.name = "lpr_prints_no_document_for_a_directory",
                            .line = "lpr -P PDF a sub b",
                            .files = {{"a", "A\n"}, {"b", "B\n"}},
                            .expectedStatus = 1,
                            .expectedErr = "vesk: Can't read sub\nvesk: Can't print sub\n",
                            .dirs = {"sub"},
                            .ini = "[Printer PDF]\nFolder={work}/pdf\n",
                            .expectedTree =
                                std::vector<std::string>{"a", "b", "pdf/", "pdf/a.pdf", "pdf/b.pdf", "sub/"},
                            .prints = true},
                    CliCase{.name = "pr_gives_a_redirected_directory_no_page",
                            .line = "pr -l 12 < sub",
                            .expectedStatus = 1,
                            .expectedErr = "vesk: Can't read sub\n",
                            .dirs = {"sub"}}),
    RowName());

class FollowNothingTable : public testing::TestWithParam<CliCase> {};

TEST_P(FollowNothingTable, Runs) {
    RunCliCase(GetParam());
}

// tail -f follows named files; with none (none given, or a wildcard that
// matches nothing) there is nothing to follow and the run ends at once,
// instead of writing an empty line every two seconds until it is stopped.
INSTANTIATE_TEST_SUITE_P(
    Cli, FollowNothingTable,
    // (A run that went on would meet a reader that goes away after one byte.)
    testing::Values(CliCase{.name = "tail_follow_without_files",
                            .line = "tail -f",
                            .stdoutReader = "head -c 1"},
                    CliCase{.name = "tail_follow_wildcard_without_match",
                            .line = "tail -f *.log",
                            .files = {{"a.txt", "a\n"}},
                            .expectedStatus = 1,
                            .expectedErr = "vesk: Can't read *.log\n",
                            .stdoutReader = "head -c 1"}),
    RowName());

} // namespace
