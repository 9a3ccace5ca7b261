// The dialog helpers and the life every utility dialog shares, with a sample
// utility dialog of the tests' own.
#include "command/dialog_support.h"
#include "command/utility_dialog.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/dialog_template.h"
#include "platform/core/resources.h"
#include "platform/core/system.h"
#include "support/layer_testing.h"
#include "platform/core/window.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Resource script for the sample dialog, registered once in SetUp; RunDialog opens it by the name
// "SampleUtil", and the tests reach its controls through the kParametersBox, kFileList and
// kFileListDirectory constants rather than by the numbers written here.
const char* const kScript = R"(
SAMPLEUTIL 95 DIALOG 0, 0, 220, 150
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Vesk - sample"
BEGIN
    LTEXT           "&Parameters:", -1, 8, 6, 60, 8
    EDITTEXT        940, 8, 16, 204, 12, ES_AUTOHSCROLL
    LTEXT           "", 240, 8, 32, 200, 8
    LTEXT           "&Files:", -1, 8, 42, 60, 8
    LISTBOX         300, 8, 52, 120, 90, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP
    AUTOCHECKBOX    "&Long", 501, 140, 52, 60, 10
    DEFPUSHBUTTON   "OK", IDOK, 140, 90, 70, 14
    PUSHBUTTON      "Cancel", IDCANCEL, 140, 108, 70, 14
    PUSHBUTTON      "&Help...", 400, 140, 126, 70, 14
END
)";

// sample [-l] FILES: one check box for -l.
class SampleDialog : public UtilityDialog {
  public:
    // The command word "sample" passed to the base is what every command text the tests expect
    // begins with.
    SampleDialog() : UtilityDialog("sample", help::kCat) {}

  protected:
    // Only the check box 501 is handled here; any other id returns false so the base class deals
    // with it. On 501 the option text is rebuilt from the box's state, "-l" when checked and empty
    // when cleared, and OptionsAndParametersStayInStep shows that text reaching the parameters box
    // ahead of the picked files.
    bool OptionCommand(int id, WORD) override {
        if (id != 501)
            return false;
        m_options = IsDlgButtonChecked(Dialog(), 501) ? "-l" : "";
        return true;
    }
};

// Dialog procedure handed to OpenDialog; because the SampleDialog is static, the same object
// serves every opening of the dialog in every test of the run.
BOOL SAMPLEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static SampleDialog sample;
    return sample.Handle(dialog, message, wParam, lParam);
}

class UtilityDialogTest : public testing::Test {
  protected:
    // SetUp runs for every test, so the static flag keeps the script from being registered more
    // than once in the process. The tree holds one file at the top and two in "docs", one of them
    // with a space in its name so that quoting can be checked.
    void SetUp() override {
        static bool loaded = false;
        if (!loaded) {
            std::string error;
            ASSERT_TRUE(AddResourceScript(kScript, &error)) << error;
            loaded = true;
        }
        std::filesystem::create_directories(m_tree.path() / "docs");
        WriteFile(m_tree.file("top.txt"), "");
        WriteFile(m_tree.file("docs/inner.txt"), "");
        WriteFile(m_tree.file("docs/two words.txt"), "");
    }

    // The command string starts as "left over" so a test can tell that the dialog wrote it; its
    // address goes to the dialog through the LPARAM. The drive callback is queued with
    // OnNextDialog and runs while the dialog is up, and OpenDialog returns only once the dialog
    // has closed, with the answer stored through result when one is asked for.
    std::string RunDialog(std::function<void(HWND)> drive, int* result = nullptr) {
        std::string command = "left over";
        OnNextDialog(std::move(drive));
        int answer = OpenDialog(GetProgramInstance(), "SampleUtil", nullptr, SAMPLEDLGPROC,
                                reinterpret_cast<LPARAM>(&command));
        if (result != nullptr)
            *result = answer;
        return command;
    }

    // A wParam of -1 makes LB_FINDSTRINGEXACT search the whole list; directories are listed in
    // brackets, as in "[docs]". If the entry is missing, the ASSERT fails the test and returns
    // from Pick only, before any double-click.
    static void Pick(HWND dialog, const char* entry) {
        HWND list = GetDlgItem(dialog, kFileList);
        LRESULT index = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(entry));
        ASSERT_GE(index, 0) << entry;
        TestDoubleClickListItem(list, static_cast<int>(index));
    }

    TempDir m_tree;
    // Members are built in declaration order, so m_tree exists before m_into reads its path.
    ChangeDir m_into{m_tree.path()};
};

// Worked trace: "top.txt" is picked in the starting directory and enters bare; after "[docs]" is
// opened, each file enters as the canonical docs path plus its name, and the one with a space is
// double-quoted. Every entry is followed by a space, and focus goes back to the parameters box, so
// Enter reaches the default OK button.
TEST_F(UtilityDialogTest, AFilePickedAfterNavigatingEntersAsItsFullPath) {
    std::string docs = std::filesystem::canonical(m_tree.path() / "docs").string();
    std::string command = RunDialog([](HWND dialog) {
        Pick(dialog, "top.txt");
        Pick(dialog, "[docs]");
        Pick(dialog, "inner.txt");
        Pick(dialog, "two words.txt");
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kParametersBox));
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(command, "sample top.txt " + docs + "/inner.txt \"" + docs + "/two words.txt\" ");
    // The dialog's wandering leaves the working directory alone.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(m_tree.path()));
}

// With a directory selected and the list focused, Enter opens that directory; TestPumpMessages
// lets the dialog act before its visibility and its directory label are read. Escape then closes
// it.
TEST_F(UtilityDialogTest, EnterInTheListOpensADirectoryInsteadOfClosing) {
    bool stillOpen = false;
    std::string docsShown;
    RunDialog([&](HWND dialog) {
        HWND list = GetDlgItem(dialog, kFileList);
        SetFocus(list);
        SendMessage(list, LB_SETCURSEL,
                    static_cast<WPARAM>(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                    reinterpret_cast<LPARAM>("[docs]"))),
                    0);
        TestPressKey(VK_RETURN);
        TestPumpMessages();
        stillOpen = IsWindowVisible(dialog);
        char directory[512];
        GetDlgItemText(dialog, kFileListDirectory, directory, sizeof directory);
        docsShown = directory;
        TestPressKey(VK_ESCAPE);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(docsShown, std::filesystem::canonical(m_tree.path() / "docs").string());
}

TEST_F(UtilityDialogTest, OptionsAndParametersStayInStep) {
    std::string parameters;
    std::string command = RunDialog([&](HWND dialog) {
        TestClick(GetDlgItem(dialog, 501));
        Pick(dialog, "top.txt");
        char text[256];
        GetDlgItemText(dialog, kParametersBox, text, sizeof text);
        parameters = text;
        // Typed text is read back: options and redirections are dropped from
        // the arguments.
        SetFocus(GetDlgItem(dialog, kParametersBox));
        SetDlgItemText(dialog, kParametersBox, "-l a b > out");
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(parameters, "-l top.txt ");
    EXPECT_EQ(command, "sample -l a b ");
}

// Escape cancels: OpenDialog returns FALSE, and the command, which started as "left over", is
// cleared to "".
TEST_F(UtilityDialogTest, CancelLeavesTheResultEmpty) {
    int result = -1;
    std::string command = RunDialog([](HWND) { TestPressKey(VK_ESCAPE); }, &result);
    EXPECT_EQ(command, "");
    EXPECT_EQ(result, FALSE);
}

// The dialog is centred exactly on the vertical, but its left edge is moved onto a multiple of
// eight, so its horizontal centre may miss the screen's centre by up to 8 pixels.
TEST(DialogSupport, CenterDialogPutsTheLeftEdgeOnAMultipleOfEight) {
    DialogTemplateBlock block =
        DialogTemplateNew(WS_POPUP | WS_CAPTION, nullptr, "c", nullptr, nullptr, 0, 3, 5, 97, 41);
    HWND dialog = CreateDialogIndirectParam(GetProgramInstance(), block.data(), nullptr, DEFAULTDLG, 0);
    ASSERT_NE(dialog, nullptr);
    CenterDialog(dialog);
    RECT rect;
    GetWindowRect(dialog, &rect);
    EXPECT_EQ(rect.left % 8, 0);
    int width = rect.right - rect.left;
    EXPECT_LE(std::abs(rect.left + width / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 8);
    int height = rect.bottom - rect.top;
    EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    DestroyWindow(dialog);
}

// IsAllDigits rejects the empty string and any sign, and accepts leading zeros. QuoteArgument
// leaves plain words alone, puts double quotes around text that holds a space, a tab, |, < or >,
// and uses single quotes when the text itself holds double quotes.
TEST(DialogSupport, TextHelpers) {
    EXPECT_FALSE(IsAllDigits(""));
    EXPECT_FALSE(IsAllDigits("12a"));
    EXPECT_FALSE(IsAllDigits("-5"));
    EXPECT_TRUE(IsAllDigits("007"));
    EXPECT_EQ(QuoteArgument("plain"), "plain");
    EXPECT_EQ(QuoteArgument("two words"), "\"two words\"");
    EXPECT_EQ(QuoteArgument("say \"hi\" now"), "'say \"hi\" now'");
    for (const char* special : {"a|b", "a<b", "a>b", "a\tb"})
        EXPECT_EQ(QuoteArgument(special), "\"" + std::string(special) + "\"") << special;
}

// SetParamText joins the options and the arguments with one space, or gives the arguments alone
// when the options are empty, and returns the text it wrote. It also focuses the box and puts the
// caret at the end: after "a " that is position 2, so the selection is empty at (2, 2).
TEST_F(UtilityDialogTest, SetParamTextAndCollectSelection) {
    RunDialog([](HWND dialog) {
        HWND box = GetDlgItem(dialog, kParametersBox);
        EXPECT_EQ(SetParamText(box, "-clw", "a b "), "-clw a b ");
        EXPECT_EQ(SetParamText(box, "", "a "), "a ");
        EXPECT_EQ(GetFocus(), box);
        EXPECT_EQ(SendMessage(box, EM_GETSEL, 0, 0), MAKELONG(2, 2));
        TestPressKey(VK_ESCAPE);
    });
}

// A second dialog with a multiple-selection list. An empty list gives an empty result; items are
// selected in the order 3 then 1, but they come back in list order, "b.txt" before "d.txt".
TEST(DialogSupport, CollectSelectionReturnsTheSelectedTextsInOrder) {
    std::string error;
    ASSERT_TRUE(AddResourceScript(R"(
MULTI 96 DIALOG 0, 0, 100, 100
BEGIN
    LISTBOX 10, 0, 0, 90, 90, LBS_MULTIPLESEL
END
)",
                                  &error))
        << error;
    HWND dialog = CreateDialog(GetProgramInstance(), "multi", nullptr, DEFAULTDLG);
    HWND list = GetDlgItem(dialog, 10);
    EXPECT_TRUE(CollectSelection(list).empty());
    for (const char* item : {"a.txt", "b.txt", "c.txt", "d.txt"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessage(list, LB_SETSEL, TRUE, 3);
    SendMessage(list, LB_SETSEL, TRUE, 1);
    EXPECT_EQ(CollectSelection(list), (std::vector<std::string>{"b.txt", "d.txt"}));
    DestroyWindow(dialog);
}

} // namespace
