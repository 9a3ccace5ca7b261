// sort -o onto one of its own inputs: the input keeps every byte until the
// sorted text is whole, whatever stops the writing.
#include "cli/cli_harness.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

namespace {

using File = std::pair<std::string, std::string>;

// 600 lines in reverse order: 5400 bytes, more than a file may grow to under
// the limit of the rows below.
std::string Reversed() {
    std::string text;
    for (int i = 600; i > 0; --i)
        text += "line " + std::to_string(1000 + i).substr(1) + "\n";
    return text;
}

std::string InOrder() {
    std::string text;
    for (int i = 1; i <= 600; ++i)
        text += "line " + std::to_string(1000 + i).substr(1) + "\n";
    return text;
}

const File kUnsorted{"s", Reversed()};
const File kOther{"a", "zzz\n"};
constexpr unsigned kLimit = 4; // blocks of the shell's ulimit -f: 2 KiB or 4 KiB

class SortOntoInput : public testing::TestWithParam<CliCase> {};

TEST_P(SortOntoInput, Runs) {
    RunCliCase(GetParam());
}

const CliCase kCases[] = {
    {.name = "write_fails_input_kept",
     .line = "sort -o s s",
     .files = {kUnsorted},
     .expectedFiles = {kUnsorted},
     .expectedStatus = 1,
     .expectedErr = "vesk: Can't write s: File too large\n",
     .expectedTree = {{"s"}},
     .fileSizeLimit = kLimit},
    {.name = "write_fails_second_input_kept",
     .line = "sort -o s a s",
     .files = {kOther, kUnsorted},
     .expectedFiles = {kOther, kUnsorted},
     .expectedStatus = 1,
     .expectedErr = "vesk: Can't write s: File too large\n",
     .expectedTree = {{"a", "s"}},
     .fileSizeLimit = kLimit},
    {.name = "write_fails_redirected_input_kept",
     .line = "sort -o s < s",
     .files = {kUnsorted},
     .expectedFiles = {kUnsorted},
     .expectedStatus = 1,
     .expectedErr = "vesk: Can't write s: File too large\n",
     .expectedTree = {{"s"}},
     .fileSizeLimit = kLimit},
    {.name = "through_a_link_the_linked_file_is_sorted",
     .line = "sort -o l s",
     .files = {kUnsorted},
     .expectedFiles = {{"s", InOrder()}},
     .links = {{"l", "s"}},
     .expectedTree = {{"l -> s", "s"}}},
    {.name = "sorted_in_place_keeps_its_mode",
     .line = "sort -o s s",
     .files = {kUnsorted},
     .expectedFiles = {{"s", InOrder()}},
     .modes = {{"s", 0640}},
     .expectedTree = {{"s"}}},
};

INSTANTIATE_TEST_SUITE_P(Cli, SortOntoInput, testing::ValuesIn(kCases), RowName());

} // namespace
