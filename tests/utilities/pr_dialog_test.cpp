// The pr dialog and its header dialog driven through the layer.
#include "command/dialog_support.h"
#include "command/utility_dialog.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/system.h"
#include "support/layer_testing.h"
#include "platform/core/window.h"
#include "support/dialog_driver.h"
#include "support/test_env.h"
#include "utilities/pr.h"

#include <gtest/gtest.h>

namespace {

// Drives the pr dialog through the layer and checks the command built from its boxes, its header
// dialog and the Parameters text, and how parsed parameters set the boxes. The constants are
// control ids in the pr dialog, except kHeaderTextBox, the text box of the header dialog opened by
// kHeaderButton. PrDialog writes a.txt in the work directory and binds the fixture's Run to pr.
constexpr int kHeaderButton = 390;
constexpr int kOmitHeaderBox = 590;
constexpr int kStartPageBox = 930;
constexpr int kPageLengthBox = 920;
constexpr int kTabBox = 1210;
constexpr int kOffsetBox = 450;
constexpr int kDoubleSpacingBox = 1160;
constexpr int kLineNumbersBox = 500;
constexpr int kHeaderTextBox = 940;

class PrDialog : public UtilityDialogFixture {
  protected:
    void SetUp() override { WriteFile(m_work.file("a.txt"), "a\n"); }

    std::string Run(std::function<void(HWND)> drive) {
        return UtilityDialogFixture::Run("pr", PRDLGPROC, std::move(drive));
    }
};

TEST_F(PrDialog, ControlsBuildTheOptionsInTheOrderSet) {
    std::string command = Run([](HWND dialog) {
        // Defaults before any change: 66 lines per page, starting at page 1.
        EXPECT_EQ(Text(dialog, kPageLengthBox), "66");
        EXPECT_EQ(Text(dialog, kStartPageBox), "1");
        TestClick(GetDlgItem(dialog, kLineNumbersBox));
        TypeInto(dialog, kPageLengthBox, "60");
        OnNextDialog([](HWND header) {
            SetFocus(GetDlgItem(header, kHeaderTextBox));
            TestTypeText("a b");
            TestPressKey(VK_RETURN);
        });
        TestClick(GetDlgItem(dialog, kHeaderButton));
        TestPumpMessages();
        SetFocus(GetDlgItem(dialog, kParametersBox));
        SendDlgItemMessage(dialog, kParametersBox, EM_SETSEL, 0xFFFF, 0xFFFF);
        TestTypeText("a.txt");
        TestPressKey(VK_RETURN);
    });
    // Options follow the order the controls were set: -n, then -l 60, then -h with its title
    // quoted because it holds a space.
    EXPECT_EQ(command, "pr -n -l 60 -h \"a b\" a.txt ");
}

TEST_F(PrDialog, OmitHeaderDropsTheTitleAndDisablesItsButton) {
    bool headerEnabled = true;
    std::string command = Run([&](HWND dialog) {
        SetDlgItemText(dialog, kParametersBox, "-h \"Title\" -d a.txt");
        TestPumpMessages();
        EXPECT_EQ(IsDlgButtonChecked(dialog, kDoubleSpacingBox), BST_CHECKED);
        // Checking Omit header removes -h "Title", adds -t after -d and disables the header
        // button.
        TestClick(GetDlgItem(dialog, kOmitHeaderBox));
        TestPumpMessages();
        headerEnabled = IsWindowEnabled(GetDlgItem(dialog, kHeaderButton));
        SetFocus(GetDlgItem(dialog, kParametersBox));
        TestPressKey(VK_RETURN);
    });
    EXPECT_FALSE(headerEnabled);
    EXPECT_EQ(command, "pr -d -t a.txt ");
}

TEST_F(PrDialog, ParametersSetTheBoxesAndANonNumberBecomesZero) {
    std::string tab, offset, start, length;
    Run([&](HWND dialog) {
        SetDlgItemText(dialog, kParametersBox, "-e4 -o 12 +3 a.txt");
        TestPumpMessages();
        tab = Text(dialog, kTabBox);
        offset = Text(dialog, kOffsetBox);
        start = Text(dialog, kStartPageBox);
        length = Text(dialog, kPageLengthBox);
        TypeInto(dialog, kOffsetBox, "x");
        // A non-number in a numeric box is replaced at once by 0.
        EXPECT_EQ(Text(dialog, kOffsetBox), "0");
        TestPressKey(VK_ESCAPE);
    });
    EXPECT_EQ(tab, "4");
    EXPECT_EQ(offset, "12");
    EXPECT_EQ(start, "3");
    // -e4 sets the tab with its value attached, -o 12 the offset as a separate word, +3 the start
    // page; the length, not mentioned, keeps 66.
    EXPECT_EQ(length, "66");
}

} // namespace
