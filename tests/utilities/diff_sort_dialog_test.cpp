// The diff and sort dialogs driven through the layer: their two file lists,
// option boxes and edits, and the Parameters box read back into them.
#include "command/dialog_support.h"
#include "command/utility_dialog.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/system.h"
#include "support/layer_testing.h"
#include "platform/core/window.h"
#include "support/dialog_driver.h"
#include "support/test_env.h"
#include "utilities/diff.h"
#include "utilities/sort.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// SetUp puts a.txt in the work directory and b.txt in its "docs" subdirectory, so the file lists
// offer a "[docs]" entry to enter.
class CompareSortDialogs : public UtilityDialogFixture {
  protected:
    void SetUp() override {
        WriteFile(m_work.file("a.txt"), "a\n");
        std::filesystem::create_directory(m_work.path() / "docs");
        WriteFile(m_work.file("docs/b.txt"), "b\n");
    }

    // The canonical absolute path of "docs", which the tests expect for a file picked after
    // entering that directory.
    std::string Docs() const {
        return std::filesystem::canonical(m_work.path() / "docs").string();
    }

};

// Picking "[docs]" in the second list enters it, so b.txt appears with its full path, while a.txt,
// picked in the current directory, stays bare.
TEST_F(CompareSortDialogs, DiffBuildsItsLineFromBothListsTheBoxesAndTheSymbol) {
    std::string parameters;
    std::string command = Run("diff", DIFFDLGPROC, [&](HWND dialog) {
        Pick(dialog, diff_dialog::kFileList2, "[docs]");
        Pick(dialog, diff_dialog::kFileList2, "b.txt");
        Pick(dialog, diff_dialog::kFileList1, "a.txt");
        Click(dialog, diff_dialog::kTrimBlanks);
        Click(dialog, diff_dialog::kRemoveBlanks);
        SetFocus(GetDlgItem(dialog, diff_dialog::kSymbol));
        TestTypeText("OLD");
        // Lets the dialog handle the typed keys and rebuild the Parameters box before the box is
        // read.
        TestPumpMessages();
        parameters = Text(dialog, kParametersBox);
        SetFocus(GetDlgItem(dialog, kParametersBox));
        TestPressKey(VK_RETURN);
    });
    std::string expected = "-b -w -D OLD a.txt " + Docs() + "/b.txt ";
    EXPECT_EQ(parameters, expected);
    EXPECT_EQ(command, "diff " + expected);
}

TEST_F(CompareSortDialogs, DiffReadsTypedParametersBackIntoItsControls) {
    UINT ignoreCase = 0;
    UINT trimBlanks = 0;
    std::string symbol;
    std::string command = Run("diff", DIFFDLGPROC, [&](HWND dialog) {
        Click(dialog, diff_dialog::kTrimBlanks);
        SetFocus(GetDlgItem(dialog, kParametersBox));
        // Selecting everything makes the typed text replace the line the earlier click built,
        // rather than add to it.
        SendDlgItemMessage(dialog, kParametersBox, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
        TestTypeText("-i -D X one \"two words\" three");
        TestPumpMessages();
        ignoreCase = IsDlgButtonChecked(dialog, diff_dialog::kIgnoreCase);
        trimBlanks = IsDlgButtonChecked(dialog, diff_dialog::kTrimBlanks);
        symbol = Text(dialog, diff_dialog::kSymbol);
        // This click rebuilds the line from the controls. The expected command shows -t placed
        // after -i and only the first two names, "one" and "\"two words\"", kept.
        Click(dialog, diff_dialog::kExpandTabs);
        SetFocus(GetDlgItem(dialog, kParametersBox));
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(ignoreCase, BST_CHECKED);
    EXPECT_EQ(trimBlanks, BST_UNCHECKED);
    EXPECT_EQ(symbol, "X");
    EXPECT_EQ(command, "diff -i -t -D X one \"two words\" ");
}

// Return on a focused list enters the selected directory instead of ending the dialog. Escape then
// closes the dialog, which gives an empty command.
TEST_F(CompareSortDialogs, DiffOkOnAFocusedListOpensItsSelection) {
    std::string directory;
    std::string command = Run("diff", DIFFDLGPROC, [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, diff_dialog::kFileList1);
        SetFocus(list);
        // LB_FINDSTRINGEXACT with -1 searches from the top, and the index it finds becomes the
        // selection.
        SendMessage(list, LB_SETCURSEL,
                    static_cast<WPARAM>(SendMessage(list, LB_FINDSTRINGEXACT,
                                                    static_cast<WPARAM>(-1),
                                                    reinterpret_cast<LPARAM>("[docs]"))),
                    0);
        TestPressKey(VK_RETURN);
        TestPumpMessages();
        directory = Text(dialog, diff_dialog::kDirectory1);
        TestPressKey(VK_ESCAPE);
    });
    EXPECT_EQ(directory, Docs());
    EXPECT_EQ(command, "");
}

// The expected line shows the fixed order: option boxes, "+begin", "-end", "-t" with its
// separator, "-o" with the output, then the inputs.
TEST_F(CompareSortDialogs, SortBuildsItsLineFromBoxesKeyEditsAndBothLists) {
    std::string command = Run("sort", SORTDLGPROC, [&](HWND dialog) {
        Click(dialog, sort_dialog::kIgnoreBlanks);
        Click(dialog, sort_dialog::kReverse);
        SetFocus(GetDlgItem(dialog, sort_dialog::kKeyBegin));
        TestTypeText("1");
        SetFocus(GetDlgItem(dialog, sort_dialog::kKeyEnd));
        TestTypeText("2.3");
        SetFocus(GetDlgItem(dialog, sort_dialog::kSeparator));
        TestTypeText(":");
        TestPumpMessages();
        Pick(dialog, sort_dialog::kOutputList, "[docs]");
        Pick(dialog, sort_dialog::kOutputList, "b.txt");
        Pick(dialog, sort_dialog::kInputList, "a.txt");
        SetFocus(GetDlgItem(dialog, kParametersBox));
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(command, "sort -b -r +1 -2.3 -t : -o " + Docs() + "/b.txt a.txt ");
}

TEST_F(CompareSortDialogs, SortReadsTypedParametersBackIntoItsControls) {
    std::string begin, end, separator;
    UINT fold = 0;
    std::string command = Run("sort", SORTDLGPROC, [&](HWND dialog) {
        SetFocus(GetDlgItem(dialog, kParametersBox));
        TestTypeText("-f +2.1 -3 -t x -o Out.TXT in1 in2");
        TestPumpMessages();
        fold = IsDlgButtonChecked(dialog, sort_dialog::kFold);
        begin = Text(dialog, sort_dialog::kKeyBegin);
        end = Text(dialog, sort_dialog::kKeyEnd);
        separator = Text(dialog, sort_dialog::kSeparator);
        // Clicking Unique rebuilds the line. "-u" lands after "-f", and "Out.TXT" and both inputs
        // stay as they were typed.
        Click(dialog, sort_dialog::kUnique);
        SetFocus(GetDlgItem(dialog, kParametersBox));
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(fold, BST_CHECKED);
    EXPECT_EQ(begin, "2.1");
    EXPECT_EQ(end, "3");
    EXPECT_EQ(separator, "x");
    EXPECT_EQ(command, "sort -f -u +2.1 -3 -t x -o Out.TXT in1 in2 ");
}

} // namespace
