// The help viewer: topics by context number, the index, and closing.
#include "platform/core/help.h"
#include "support/layer_testing.h"
#include "support/message_boxes.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

// An index and three topics numbered 1, 11 and 5, not in number order; topic 11 holds a list whose
// first item goes on over an indented line, and an indented example inside the list.
const char* const kHelp = R"(# sample help
@index Sample Help
Pick a topic.

@topic 1 cat: Concatenate files
Copies files.
    cat a b > c
See [[11|head]].

@topic 11 head: Display beginning of file
Shows the first lines.
- one item
  that goes on
- another
    an example
After the list.

@topic 5 Another: A topic numbered lower
Text.
)";

using Help = OnQt;

TEST_F(Help, OpensTopicsByContextAndTheIndex) {
    TempDir dir;
    std::string path = dir.file("vesk.hlp");
    WriteFile(path, kHelp);
    // A context number finds its topic wherever it stands in the file; TestHelpShown gives the
    // heading of the topic shown.
    EXPECT_TRUE(WinHelp(nullptr, path.c_str(), HELP_CONTEXT, 11));
    EXPECT_EQ(TestHelpShown(), "head: Display beginning of file");
    EXPECT_TRUE(WinHelp(nullptr, path.c_str(), HELP_CONTEXT, 1));
    EXPECT_EQ(TestHelpShown(), "cat: Concatenate files");
    EXPECT_TRUE(WinHelp(nullptr, path.c_str(), HELP_INDEX, 0));
    EXPECT_EQ(TestHelpShown(), "Sample Help");
    // An unknown context shows the index rather than nothing.
    EXPECT_TRUE(WinHelp(nullptr, path.c_str(), HELP_CONTEXT, 99));
    EXPECT_EQ(TestHelpShown(), "Sample Help");
    // HELP_QUIT closes the viewer, after which nothing is shown.
    EXPECT_TRUE(WinHelp(nullptr, path.c_str(), HELP_QUIT, 0));
    EXPECT_EQ(TestHelpShown(), "");
}

TEST_F(Help, AListItemGoesOnOverIndentedLines) {
    TempDir dir;
    std::string path = dir.file("vesk.hlp");
    WriteFile(path, kHelp);
    ASSERT_TRUE(WinHelp(nullptr, path.c_str(), HELP_CONTEXT, 11));
    // The indented line joins the item before it with a single space.
    EXPECT_EQ(TestHelpListItems(), (std::vector<std::string>{"one item that goes on", "another"}));
    EXPECT_TRUE(WinHelp(nullptr, path.c_str(), HELP_INDEX, 0));
    // The index lists the topics sorted by heading, not by number or by place in the file: 5, then
    // 1, then 11.
    EXPECT_EQ(TestHelpListItems(),
              (std::vector<std::string>{"Another: A topic numbered lower", "cat: Concatenate files",
                                        "head: Display beginning of file"}));
    // Escape in the viewer closes it, as HELP_QUIT does.
    TestHelpPressKey(VK_ESCAPE);
    EXPECT_EQ(TestHelpShown(), "");
}

TEST_F(Help, AMissingFileIsReported) {
    MessageBoxCall seen;
    SetMessageBoxHook([&](const MessageBoxCall& call) {
        seen = call;
        return 1;
    });
    // A missing file answers FALSE, names the path in the message and opens no viewer.
    EXPECT_FALSE(WinHelp(nullptr, "/nonexistent/vesk.hlp", HELP_INDEX, 0));
    EXPECT_NE(seen.text.find("/nonexistent/vesk.hlp"), std::string::npos);
    EXPECT_EQ(TestHelpShown(), "");
    FailOnUnexpectedMessageBoxes();
}

} // namespace
