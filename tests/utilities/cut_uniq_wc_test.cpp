// The cut, uniq and wc dialogs driven through the layer.
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "output/wstdio.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/system.h"
#include "support/layer_testing.h"
#include "platform/core/window.h"
#include "support/canceller.h"
#include "support/dialog_driver.h"
#include "support/test_env.h"
#include "utilities/cut.h"
#include "utilities/uniq.h"
#include "utilities/wc.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class CutUniqWcDialogs : public UtilityDialogFixture {
  protected:
    // Every test starts with a.txt and b.txt in the work directory and c.txt inside docs,
    // reachable through a [docs] list entry.
    void SetUp() override {
        WriteFile(m_work.file("a.txt"), "a\n");
        WriteFile(m_work.file("b.txt"), "b\n");
        std::filesystem::create_directory(m_work.path() / "docs");
        WriteFile(m_work.file("docs/c.txt"), "c\n");
    }

};

// The parameters box is read after each step: choosing fields gives "-f 1 ", then delimiter,
// suppress and list give "-f 2-3 -d':' -s ", and switching to characters drops the delimiter and
// gives "-s -c 2-3 ".
TEST_F(CutUniqWcDialogs, CutControlsBuildTheOptionsInTheOrderChosen) {
    std::vector<std::string> shown;
    bool delimiterEnabledAtStart = true;
    bool delimiterEnabledForCharacters = true;
    std::string command = Run("cut", CUTDLGPROC, [&](HWND dialog) {
        // Read before fields is chosen and again after characters is; the test expects the
        // delimiter box disabled both times.
        delimiterEnabledAtStart = IsWindowEnabled(GetDlgItem(dialog, kCutDelimiterBox));
        Click(dialog, kCutFieldsRadio);
        shown.push_back(Text(dialog, kParametersBox));
        TypeInto(dialog, kCutDelimiterBox, ":");
        Click(dialog, kCutSuppressBox);
        TypeInto(dialog, kCutFieldNumbers, "2-3");
        shown.push_back(Text(dialog, kParametersBox));
        Click(dialog, kCutCharactersRadio);
        delimiterEnabledForCharacters = IsWindowEnabled(GetDlgItem(dialog, kCutDelimiterBox));
        shown.push_back(Text(dialog, kParametersBox));
        // Picking a.txt adds it after the options, giving the accepted command "cut -s -c 2-3
        // a.txt ".
        Pick(dialog, kFileList, "a.txt");
        SetFocus(GetDlgItem(dialog, kParametersBox));
        TestPressKey(VK_RETURN);
    });
    EXPECT_FALSE(delimiterEnabledAtStart);
    EXPECT_FALSE(delimiterEnabledForCharacters);
    EXPECT_EQ(shown, (std::vector<std::string>{"-f 1 ", "-f 2-3 -d':' -s ", "-s -c 2-3 "}));
    EXPECT_EQ(command, "cut -s -c 2-3 a.txt ");
}

TEST_F(CutUniqWcDialogs, CutParametersSetTheControls) {
    struct Case {
        const char* typed;
        bool characters;
        bool fields;
        const char* list;
        const char* delimiter;
        bool suppress;
        const char* command;
    };
    // Rows: fields options fill the list, delimiter and suppress; with both -c and -f, characters
    // is chosen and -f 2 and -d : are dropped, the delimiter box keeping its \t text; a reversed
    // range 3-1 leaves the list box at 1 while the command keeps 3-1.
    for (const Case& c : {
             Case{"-f 2-4 -d : -s a.txt", false, true, "2-4", ":", true,
                  "cut -f 2-4 -d':' -s a.txt "},
             Case{"-c 1,3 -f 2 -d : a.txt", true, false, "1,3", "\\t", false, "cut -c 1,3 a.txt "},
             Case{"-c 3-1 b.txt", true, false, "1", "\\t", false, "cut -c 3-1 b.txt "},
         }) {
        Case seen{};
        std::string list;
        std::string delimiter;
        std::string command = Run("cut", CUTDLGPROC, [&](HWND dialog) {
            SetDlgItemText(dialog, kParametersBox, c.typed);
            SetFocus(GetDlgItem(dialog, kParametersBox));
            // The pump lets messages queued by the text change and the focus move be handled
            // before the controls are read.
            TestPumpMessages();
            seen.characters = Checked(dialog, kCutCharactersRadio);
            seen.fields = Checked(dialog, kCutFieldsRadio);
            seen.suppress = Checked(dialog, kCutSuppressBox);
            list = Text(dialog, kCutFieldNumbers);
            delimiter = Text(dialog, kCutDelimiterBox);
            TestPressKey(VK_RETURN);
        });
        EXPECT_EQ(seen.characters, c.characters) << c.typed;
        EXPECT_EQ(seen.fields, c.fields) << c.typed;
        EXPECT_EQ(seen.suppress, c.suppress) << c.typed;
        EXPECT_EQ(list, c.list) << c.typed;
        EXPECT_EQ(delimiter, c.delimiter) << c.typed;
        EXPECT_EQ(command, c.command) << c.typed;
    }
}

TEST_F(CutUniqWcDialogs, UniqPicksInputAndOutputFromItsTwoLists) {
    std::string docs = std::filesystem::canonical(m_work.path() / "docs").string();
    // The count and skip boxes give -c +1 -2; input a.txt comes from the first list and the output
    // from the second after entering docs, so only the output carries docs's full path.
    std::string command = Run("uniq", UNIQDLGPROC, [&](HWND dialog) {
        Click(dialog, kUniqCountBox);
        TypeInto(dialog, kUniqSkipCharacters, "1");
        TypeInto(dialog, kUniqSkipFields, "2");
        Pick(dialog, kUniqInputList, "a.txt");
        Pick(dialog, kUniqOutputList, "[docs]");
        Pick(dialog, kUniqOutputList, "c.txt");
        SetFocus(GetDlgItem(dialog, kParametersBox));
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(command, "uniq -c +1 -2 a.txt " + docs + "/c.txt ");
    // Entering a directory in a list leaves the process's current directory at the work directory.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(m_work.path()));
}

TEST_F(CutUniqWcDialogs, UniqParametersSetTheControls) {
    bool count = true;
    bool repeated = false;
    std::string characters;
    std::string fields;
    std::string command = Run("uniq", UNIQDLGPROC, [&](HWND dialog) {
        SetFocus(GetDlgItem(dialog, kParametersBox));
        // -du checks both repeated and unique and leaves count clear; +3 fills skip characters and
        // -1 skip fields, and the command spells -du out as -d -u.
        TestTypeText("-du +3 -1 in.txt out.txt");
        TestPumpMessages();
        count = Checked(dialog, kUniqCountBox);
        repeated = Checked(dialog, kUniqRepeatedBox) && Checked(dialog, kUniqUniqueBox);
        characters = Text(dialog, kUniqSkipCharacters);
        fields = Text(dialog, kUniqSkipFields);
        TestPressKey(VK_RETURN);
    });
    EXPECT_FALSE(count);
    EXPECT_TRUE(repeated);
    EXPECT_EQ(characters, "3");
    EXPECT_EQ(fields, "1");
    EXPECT_EQ(command, "uniq -d -u +3 -1 in.txt out.txt ");
}

TEST_F(CutUniqWcDialogs, WcBoxesAndOptionsFollowEachOther) {
    std::vector<std::string> shown;
    // All three boxes start checked (clw); unchecking characters and words leaves -l, unchecking
    // lines leaves no option, and checking words gives -w. Typing -wl then checks lines and words,
    // and the command keeps -wl as typed.
    std::string command = Run("wc", WCDLGPROC, [&](HWND dialog) {
        shown.push_back(std::string(Checked(dialog, kWcCharactersBox) ? "c" : "") +
                        (Checked(dialog, kWcLinesBox) ? "l" : "") +
                        (Checked(dialog, kWcWordsBox) ? "w" : ""));
        Click(dialog, kWcCharactersBox);
        Click(dialog, kWcWordsBox);
        shown.push_back(Text(dialog, kParametersBox));
        Click(dialog, kWcLinesBox);
        shown.push_back(Text(dialog, kParametersBox));
        Click(dialog, kWcWordsBox);
        shown.push_back(Text(dialog, kParametersBox));
        TypeInto(dialog, kParametersBox, "-wl a.txt");
        shown.push_back(std::string(Checked(dialog, kWcCharactersBox) ? "c" : "") +
                        (Checked(dialog, kWcLinesBox) ? "l" : "") +
                        (Checked(dialog, kWcWordsBox) ? "w" : ""));
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"clw", "-l ", "", "-w ", "lw"}));
    EXPECT_EQ(command, "wc -wl a.txt ");
}

TEST_F(CutUniqWcDialogs, CancellingUniqLeavesTheLastGroupUnwritten) {
    // Two groups of two lines each; with the cancel armed, uniq writes only the first group's line
    // and UniqRun returns 1.
    WriteFile(m_work.file("groups.txt"), "a\na\nb\nb\n");
    Canceller canceller;
    TestOutputWindow output;
    canceller.Arm("uniq");
    EXPECT_EQ(UniqRun("uniq groups.txt out.txt"), 1);
    EXPECT_EQ(ReadFile(m_work.file("out.txt")), "a\n");
}

} // namespace
