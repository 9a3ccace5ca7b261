// The stage parser's look at a whole line before anything runs.
#include "command/stage_parser.h"

#include <gtest/gtest.h>

namespace {

// A command-line run connects to the display only for a line that names the
// clipboard in a redirection of a stage that can run.
TEST(StageParserTest, FindsTheClipboardInAnyRedirectionOfTheLine) {
    struct Case {
        const char* line;
        bool namesClipboard;
    };
    for (Case c : {Case{"cat a", false},
                   Case{"cat a > &c", true},
                   Case{"sort < &c", true},
                   Case{"cat a | sort | head -1 > &c", true},
                   Case{"cat &c", false},              // an operand, not a redirection
                   Case{"cat a > \"&c\"", false},      // a quoted name is a file name
                   Case{"grep '> &c' f", false},       // inside quotes: no redirection
                   Case{"cat a > &cx", false},
                   Case{"cat a > &c | sort", false},   // malformed: nothing runs
                   Case{"cat a > &c b", false},        // malformed
                   Case{"cat a | sort < &c", false}}) { // a pipe stage may not read <
        EXPECT_EQ(LineNamesClipboard(c.line), c.namesClipboard) << c.line;
    }
}

} // namespace
