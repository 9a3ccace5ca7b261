// The grep dialog driven through the layer: the Parameters box and the option
// boxes follow each other, the "-e" box, and the file-type list kept in
// "vesk.ini" with the Add File Type dialog; and cancelling a search.
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "output/wstdio.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/host/profile.h"
#include "platform/core/system.h"
#include "support/layer_testing.h"
#include "platform/core/window.h"
#include "support/canceller.h"
#include "support/dialog_driver.h"
#include "support/test_env.h"
#include "utilities/file_types.h"
#include "utilities/grep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Control IDs of the grep dialog's boxes, used with GetDlgItem and IsDlgButtonChecked.
constexpr int kCountBox = 630, kIgnoreCaseBox = 690, kNamesOnlyBox = 720, kNumbersBox = 740;
constexpr int kSearchStringBox = 1070;

// Each entry is read into a zeroed 64-byte buffer, so entries are expected to fit in 63
// characters.
std::vector<std::string> ComboEntries(HWND combo) {
    std::vector<std::string> entries;
    const LRESULT count = SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[64] = {};
        SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.emplace_back(text);
    }
    return entries;
}

class GrepDialogTest : public UtilityDialogFixture {
  protected:
    void SetUp() override {
        // A null key deletes the whole "FileTypes" section of vesk.ini, so each test starts with
        // no stored file types.
        WritePrivateProfileString("FileTypes", nullptr, nullptr, "vesk.ini");
        WriteFile(m_work.file("a.c"), "a\n");
    }

    std::string Run(std::function<void(HWND)> drive) {
        return UtilityDialogFixture::Run("grep", GREPDLGPROC, std::move(drive));
    }
};

TEST_F(GrepDialogTest, TypedParametersCheckTheBoxesAndReturnAsTyped) {
    // count starts true so that a false result proves the box really ends up unchecked.
    bool numbers = false, ignoreCase = false, count = true;
    std::string command = Run([&](HWND dialog) {
        SetFocus(GetDlgItem(dialog, kParametersBox));
        TestTypeText("-n -i \"a b\" *.c");
        TestPumpMessages();
        numbers = IsDlgButtonChecked(dialog, kNumbersBox) == BST_CHECKED;
        ignoreCase = IsDlgButtonChecked(dialog, kIgnoreCaseBox) == BST_CHECKED;
        count = IsDlgButtonChecked(dialog, kCountBox) == BST_CHECKED;
        // Nothing rebuilt the line after it was typed, so the command comes back exactly as typed,
        // without a trailing space.
        TestPressKey(VK_RETURN);
    });
    EXPECT_TRUE(numbers);
    EXPECT_TRUE(ignoreCase);
    EXPECT_FALSE(count);
    EXPECT_EQ(command, "grep -n -i \"a b\" *.c");
}

TEST_F(GrepDialogTest, BoxesAndSearchStringBuildTheOptionsInTheirOrder) {
    std::string afterBoxes, afterSearch, searchBack;
    std::string command = Run([&](HWND dialog) {
        Click(dialog, kNumbersBox);
        Click(dialog, kCountBox);
        // Clicked -n first, then -c, yet the expected value is "-c -n ": the boxes keep their own
        // order.
        afterBoxes = Text(dialog, kParametersBox);
        SetFocus(GetDlgItem(dialog, kSearchStringBox));
        TestTypeText("i"); // the Parameters box follows each key, the typing stays here
        TestPumpMessages();
        // Typing in two parts, with pumping in between, shows that focus stays in the search box
        // while the Parameters box follows each key. "it's" contains a single quote, so it is
        // wrapped in double quotes.
        TestTypeText("t's");
        TestPumpMessages();
        afterSearch = Text(dialog, kParametersBox);
        // the Parameters box read back gives the search string to its box
        SetDlgItemText(dialog, kParametersBox, "-l -e 'x y' a.c");
        TestPumpMessages();
        searchBack = Text(dialog, kSearchStringBox);
        Click(dialog, kNamesOnlyBox); // unchecks -l; the rest is rebuilt
        SetFocus(GetDlgItem(dialog, kParametersBox));
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(afterBoxes, "-c -n ");
    EXPECT_EQ(afterSearch, "-c -n -e \"it's\" ");
    EXPECT_EQ(searchBack, "x y");
    EXPECT_EQ(command, "grep -e 'x y' a.c ");
}

TEST_F(GrepDialogTest, FileTypesComeFromTheSettingsAndAddTypeStoresOne) {
    // Both values are empty. The combo lists "*.c" before "*.h" even though "*.h" was stored
    // first.
    WritePrivateProfileString("FileTypes", "*.h", "", "vesk.ini");
    WritePrivateProfileString("FileTypes", "*.c", "", "vesk.ini");
    std::vector<std::string> before, after;
    std::string command = Run([&](HWND dialog) {
        HWND combo = GetDlgItem(dialog, kFileTypeCombo);
        before = ComboEntries(combo);
        OnNextDialog([](HWND addType) {
            SetDlgItemText(addType, kFileTypeEdit, "*.txt");
            SendMessage(addType, WM_COMMAND, IDOK, 0);
        });
        Click(dialog, kAddTypeButton);
        after = ComboEntries(combo);
        // picking a type adds it to the file names
        SendMessage(combo, CB_SETCURSEL, 2, 0);
        SendMessage(dialog, WM_COMMAND, MAKELONG(kFileTypeCombo, 0),
                    MAKELONG(HwndToWord(combo), CBN_SELCHANGE));
        SetFocus(GetDlgItem(dialog, kParametersBox));
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(before, (std::vector<std::string>{"*.c", "*.h"}));
    EXPECT_EQ(after, (std::vector<std::string>{"*.c", "*.h", "*.txt"}));
    // The "unset" default tells a missing key apart from the empty value Add File Type is expected
    // to store.
    char value[8] = "unset";
    GetPrivateProfileString("FileTypes", "*.txt", "unset", value, sizeof value, "vesk.ini");
    EXPECT_STREQ(value, "");
    EXPECT_EQ(command, "grep *.txt ");
}

TEST_F(GrepDialogTest, CancellingStopsTheSearchWithinAFile) {
    std::string lines;
    // 200000 lines give the canceller time to fire while grep is still inside big.txt.
    for (int i = 0; i < 200000; ++i)
        lines += "line " + std::to_string(i) + "\n";
    WriteFile(m_work.file("big.txt"), lines);
    Canceller canceller;
    TestOutputWindow output;
    canceller.Arm("grep");
    EXPECT_EQ(GrepRun("grep -h line big.txt a.c > found"), 1);
    const std::string found = ReadFile(m_work.file("found"));
    EXPECT_LT(found.size(), lines.size());
    // what was written is whole lines, each as grep writes it
    std::string expected;
    // Builds lines in grep's two-space form until they reach found's length. Equality then proves
    // found is a run of whole lines from the start.
    for (int i = 0; expected.size() < found.size(); ++i)
        expected += "  line " + std::to_string(i) + "\n";
    EXPECT_EQ(found, expected);
}

} // namespace
