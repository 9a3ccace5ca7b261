// Vesk's own help file: every Help button's context opens its topic, and every
// link inside the file leads to a topic that exists.
#include "platform/core/help.h"
#include "support/layer_testing.h"
#include "support/test_env.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

const std::string kHelpFile = VESK_SOURCE_DIR "/src/resources/vesk.hlp";

struct HelpTopic {
    DWORD context;
    const char* title;
};

// The contexts the dialogs ask for, and the two topics only the index links to.
constexpr HelpTopic kTopics[] = {
    {1, "cat: Concatenate files"},
    {2, "cd: Change directory"},
    {3, "cmp: Compare files"},
    {4, "cp: Copy files"},
    {5, "cut: Cut fields from lines"},
    {6, "df: Show free disk space"},
    {7, "diff: Report file differences"},
    {8, "du: Display disk usage"},
    {9, "find: Find files"},
    {10, "grep: String finder"},
    {11, "head: Display beginning of file"},
    {12, "lpr: Print spooler"},
    {13, "ls: List directory"},
    {14, "mv: Move files"},
    {15, "Release Notes"},
    {16, "od: Hex dump"},
    {17, "pr: Format files for printing"},
    {18, "Preferences"},
    {21, "rm: Remove files"},
    {22, "sort: Sort lines"},
    {23, "tail: Display end of file"},
    {24, "touch: Update file access time"},
    {25, "uniq: Report duplicate lines"},
    {26, "wc: Word counter"},
    {40, "pwd: Show current directory"},
    {41, "The command bar"},
    {42, "Output windows"},
};

using HelpViewer = OnQt;

TEST_F(HelpViewer, EveryContextOpensItsTopic) {
    for (const HelpTopic& topic : kTopics) {
        SCOPED_TRACE(topic.context);
        EXPECT_TRUE(WinHelp(nullptr, kHelpFile.c_str(), HELP_CONTEXT, topic.context));
        EXPECT_EQ(TestHelpShown(), topic.title);
    }
    EXPECT_TRUE(WinHelp(nullptr, kHelpFile.c_str(), HELP_INDEX, 0));
    EXPECT_EQ(TestHelpShown(), "Vesk Help");
    WinHelp(nullptr, kHelpFile.c_str(), HELP_QUIT, 0);
}

// The numbers that follow each occurrence of a marker, such as "\n@topic ".
std::set<int> NumbersAfter(const std::string& text, const std::string& marker) {
    std::set<int> numbers;
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
        numbers.insert(std::atoi(text.c_str() + at + marker.size()));
    return numbers;
}

// A link to a missing topic would silently land on the index.
TEST(HelpFile, EveryLinkLeadsToATopic) {
    const std::string text = ReadFile(kHelpFile);
    const std::set<int> topics = NumbersAfter(text, "\n@topic ");
    const std::set<int> links = NumbersAfter(text, "[[");
    ASSERT_FALSE(links.empty());
    for (int link : links)
        EXPECT_TRUE(topics.contains(link)) << "link to topic " << link;
}

} // namespace
