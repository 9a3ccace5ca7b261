// The file utilities where a fault would lose data or report a failure as
// success: cd and pwd, rm, touch, uniq's output, cp and mv.
#include "cli/cli_harness.h"

#include <gtest/gtest.h>

namespace {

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
};

INSTANTIATE_TEST_SUITE_P(Cli, FileSafety, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CliCase>& info) {
                             return info.param.name;
                         });

} // namespace
