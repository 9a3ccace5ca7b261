// Typing into a dialog's option box: every key lands in that box, the caret
// stays where the user put it, and the Parameters box follows.
#include "command/control_ids.h"
#include "command/dialog_support.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "support/layer_testing.h"
#include "utilities/cut.h"
#include "utilities/diff.h"
#include "utilities/grep.h"
#include "utilities/head.h"
#include "utilities/sort.h"
#include "utilities/uniq.h"

#include <gtest/gtest.h>

namespace {

// Types into one option box of each listed utility dialog under both test drivers and checks that
// focus stays in the box, the box holds exactly the typed text, and the Parameters box shows the
// option built from it. Each TypingCase names the dialog resource and procedure, the box, the text
// and the expected Parameters text; clickFirst names a control clicked first, as the cut cases
// click their radio button before typing. Every case is crossed with both drivers, and each test
// is named after its case and driver. OptionBoxCaret checks insertion at a moved caret in head's
// box 510, and ParametersDrop checks files dropped on and beside the Parameters box.
struct TypingCase {
    const char* name;
    const char* resource;
    DLGPROC proc;
    int box;
    const char* typed;
    const char* expectedParameters;
    int clickFirst = 0; // a control clicked before the typing
};

class OptionBoxTyping : public testing::TestWithParam<std::tuple<TestDriver, TypingCase>> {
  protected:
    void SetUp() override { UseTestDriver(std::get<0>(GetParam())); }
};

TEST_P(OptionBoxTyping, EveryKeyLandsInTheBoxAndTheParametersFollow) {
    const TypingCase& c = std::get<1>(GetParam());
    std::string box;
    std::string parameters;
    bool focusStayed = false;
    OnNextDialog([&](HWND dialog) {
        HWND edit = GetDlgItem(dialog, c.box);
        if (c.clickFirst != 0)
            TestClick(GetDlgItem(dialog, c.clickFirst));
        SetFocus(edit);
        // Selecting everything makes the typing replace whatever default the box holds.
        SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
        TestTypeText(c.typed);
        TestPumpMessages();
        focusStayed = GetFocus() == edit;
        box = WindowText(edit);
        parameters = WindowText(GetDlgItem(dialog, kParametersBox));
        // Escape closes the dialog; only the control texts read above are checked, not a command.
        TestPressKey(VK_ESCAPE);
    });
    std::string command;
    OpenDialog(GetProgramInstance(), c.resource, nullptr, c.proc,
               reinterpret_cast<LPARAM>(&command));
    EXPECT_TRUE(focusStayed);
    EXPECT_EQ(box, c.typed);
    EXPECT_EQ(parameters, c.expectedParameters);
}

const TypingCase kTypingCases[] = {
    {"cut_field_numbers", "cut", CUTDLGPROC, kCutFieldNumbers, "1,3", "-f 1,3 ", kCutFieldsRadio},
    {"cut_delimiter", "cut", CUTDLGPROC, kCutDelimiterBox, ":;", "-f 1 -d':;' ", kCutFieldsRadio},
    {"uniq_skip_characters", "uniq", UNIQDLGPROC, kUniqSkipCharacters, "12", "+12 "},
    {"uniq_skip_fields", "uniq", UNIQDLGPROC, kUniqSkipFields, "34", "-34 "},
    {"diff_symbol", "diff", DIFFDLGPROC, diff_dialog::kSymbol, "NEW", "-D NEW "},
    {"sort_begin", "sort", SORTDLGPROC, sort_dialog::kKeyBegin, "2.3", "+2.3 "},
    {"sort_end", "sort", SORTDLGPROC, sort_dialog::kKeyEnd, "4.1", "-4.1 "},
    {"sort_separator", "sort", SORTDLGPROC, sort_dialog::kSeparator, ",", "-t , "},
    {"head_lines", "head", HEADDLGPROC, 510, "25", "-25 "},
    {"grep_search_string", "grep", GREPDLGPROC, 1070, "ab c", "-e 'ab c' "},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, OptionBoxTyping,
                         testing::Combine(kBothDrivers, testing::ValuesIn(kTypingCases)),
                         [](const testing::TestParamInfo<OptionBoxTyping::ParamType>& info) {
                             // The suffix _Qt or _Null keeps the two drivers' test names distinct.
                             return std::string(std::get<1>(info.param).name) +
                                    (std::get<0>(info.param) == TestDriver::Qt ? "_Qt" : "_Null");
                         });

// A key typed after moving the caret back lands where the caret is.
class OptionBoxCaret : public BothDrivers {};

TEST_P(OptionBoxCaret, TheCaretStaysWhereTheUserPutIt) {
    std::string box;
    OnNextDialog([&](HWND dialog) {
        HWND edit = GetDlgItem(dialog, 510);
        SetFocus(edit);
        SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
        TestTypeText("15");
        // Left puts the caret between 1 and 5, so the 2 lands there, giving "125".
        TestPressKey(VK_LEFT);
        TestTypeText("2");
        TestPumpMessages();
        box = WindowText(edit);
        TestPressKey(VK_ESCAPE);
    });
    std::string command;
    OpenDialog(GetProgramInstance(), "head", nullptr, HEADDLGPROC,
               reinterpret_cast<LPARAM>(&command));
    EXPECT_EQ(box, "125");
}

INSTANTIATE_TEST_SUITE_P(Drivers, OptionBoxCaret, kBothDrivers, DriverName);

// Files dropped on the Parameters box join it as arguments (quoted where
// needed); dropped beside it they do nothing.
class ParametersDrop : public BothDrivers {};

TEST_P(ParametersDrop, FilesDroppedOnTheParametersBoxBecomeArguments) {
    OnNextDialog([&](HWND dialog) {
        HWND parameters = GetDlgItem(dialog, kParametersBox);
        RECT box;
        GetWindowRect(parameters, &box);
        // The centre of the box is converted from screen to the dialog's client coordinates, which
        // TestDropFiles takes.
        POINT on{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        ScreenToClient(dialog, &on);
        TestDropFiles(dialog, on, {"/data/a.txt", "/data/two words|b"});
        TestPumpMessages();
        // Client point (1,1) lies outside the Parameters box, so this drop must add nothing.
        TestDropFiles(dialog, POINT{1, 1}, {"/data/ignored"});
        TestPumpMessages();
        TestPressKey(VK_RETURN);
    });
    std::string command;
    OpenDialog(GetProgramInstance(), "head", nullptr, HEADDLGPROC,
               reinterpret_cast<LPARAM>(&command));
    // The path holding a space and | is quoted, and the ignored file is absent.
    EXPECT_EQ(command, "head /data/a.txt \"/data/two words|b\" ");
}

INSTANTIATE_TEST_SUITE_P(Drivers, ParametersDrop, kBothDrivers, DriverName);

} // namespace
