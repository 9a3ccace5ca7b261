// Dialogs and the standard controls, driven through the layer: a sample dialog
// from a resource script with every kind of control.
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/menu.h"
#include "platform/core/resources.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "support/layer_testing.h"
#include "support/message_boxes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The tests find this dialog as "sample" and by number 90, and the accelerator table as
// "sampleaccels". The expected tab order in the focus test follows the WS_TABSTOP styles here, so
// changing a style or the control order changes that expectation.
const char* const kSampleScript = R"(
// Every kind of control, in tab order.
SAMPLE 90 DIALOG 10, 10, 240, 170
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Sample"
BEGIN
    LTEXT           "&Name:", -1, 8, 8, 40, 8
    EDITTEXT        101, 50, 6, 120, 12, ES_AUTOHSCROLL
    AUTOCHECKBOX    "&Verbose", 102, 8, 24, 60, 10
    CHECKBOX        "&Plain", 103, 80, 24, 60, 10
    GROUPBOX        "Size", -1, 8, 38, 100, 46
    AUTORADIOBUTTON "&Small", 104, 14, 48, 50, 10, WS_GROUP | WS_TABSTOP
    AUTORADIOBUTTON "&Large", 105, 14, 60, 50, 10
    AUTORADIOBUTTON "&Huge", 106, 14, 72, 50, 10
    LTEXT           "&Files:", -1, 120, 38, 40, 8
    LISTBOX         107, 120, 48, 110, 50, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP
    LISTBOX         108, 8, 90, 100, 40, LBS_MULTIPLESEL | WS_VSCROLL | WS_TABSTOP | WS_GROUP
    COMBOBOX        109, 120, 104, 110, 60, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL
    RTEXT           "right", 110, 120, 120, 110, 8
    DEFPUSHBUTTON   "OK", IDOK, 60, 148, 50, 14, WS_GROUP
    PUSHBUTTON      "Cancel", IDCANCEL, 120, 148, 50, 14
    PUSHBUTTON      "&Apply", 111, 180, 148, 50, 14
END

SampleAccels ACCELERATORS
BEGIN
    VK_NEXT, 1030, VIRTKEY
    VK_NEXT, 1031, VIRTKEY, ALT
    "x", 1032
END
)";

// One WM_COMMAND as the sample dialog received it: the control id and the notification code.
struct Command {
    int id;
    WORD code;
};
// Every WM_COMMAND that SampleProc sees, in order. Tests clear it before a step so that Received
// reports only what that step caused.
std::vector<Command> g_commands;
int g_endOn = -1; // the command that ends the modal sample dialog

// The end value 40 + id lets the modal test tell that EndDialog produced the result; IDCANCEL
// gives 40 + IDCANCEL. The dialog closes only when the id equals g_endOn.
BOOL SampleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        g_commands.push_back({CommandId(wParam), CommandCode(lParam)});
        if (CommandId(wParam) == g_endOn)
            EndDialog(dialog, 40 + CommandId(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// The flag is set only after the script is added. If ASSERT_TRUE fails it returns early, so a
// later call tries again.
void LoadSampleScript() {
    static bool loaded = false;
    if (loaded)
        return;
    std::string error;
    ASSERT_TRUE(AddResourceScript(kSampleScript, &error)) << error;
    loaded = true;
}

// Runs on each driver: what dialogs and controls do is the same on both.
class DialogTest : public BothDrivers {
  protected:
    // Messages are pumped after showing so the dialog settles. The commands are then cleared a
    // second time, so that whatever showing and focusing raised does not count in the tests.
    void SetUp() override {
        BothDrivers::SetUp();
        LoadSampleScript();
        g_commands.clear();
        g_endOn = -1;
        m_dialog = CreateDialog(GetProgramInstance(), "sample", nullptr, SampleProc);
        ASSERT_NE(m_dialog, nullptr);
        ShowWindow(m_dialog, SW_SHOWNORMAL);
        TestPumpMessages();
        g_commands.clear();
    }

    void TearDown() override { DestroyWindow(m_dialog); }

    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }

    // Matches any recorded command with this id and code, whatever its position in the list or how
    // often it occurs.
    bool Received(int id, WORD code) const {
        for (const Command& c : g_commands)
            if (c.id == id && c.code == code)
                return true;
        return false;
    }

    // Presses one key with Control never held, then pumps, so the key's effects are done before
    // the test checks them.
    void Key(WPARAM vk, bool shift = false, bool alt = false) {
        TestPressKey(vk, shift, false, alt);
        TestPumpMessages();
    }

    HWND m_dialog = nullptr;
};

TEST_P(DialogTest, FocusStartsAtTheFirstTabStopAndTabWalksTheTabStops) {
    // The "&Name:" label is not a tab stop, so the edit 101 is the first.
    EXPECT_EQ(GetFocus(), Item(101));
    std::vector<int> order;
    for (int i = 0; i < 9; ++i) {
        Key(VK_TAB);
        order.push_back(GetDlgCtrlID(GetFocus()));
    }
    // The radio buttons 105 and 106 have no WS_TABSTOP, and neither do the labels, the group box
    // or the right-aligned text, so Tab skips them.
    EXPECT_EQ(order, (std::vector<int>{102, 103, 104, 107, 108, 109, IDOK, IDCANCEL, 111}));
    Key(VK_TAB);
    // The tenth Tab wraps back to the first tab stop, and Shift+Tab from there wraps round to the
    // last.
    EXPECT_EQ(GetFocus(), Item(101));
    Key(VK_TAB, true);
    EXPECT_EQ(GetFocus(), Item(111));
}

TEST_P(DialogTest, EnterPressesTheDefaultButtonOrTheFocusedOneAndEscCancels) {
    // With the edit focused, Enter clicks the default button IDOK. g_endOn is -1, so no click
    // closes the dialog.
    Key(VK_RETURN);
    EXPECT_TRUE(Received(IDOK, BN_CLICKED));
    g_commands.clear();
    SetFocus(Item(111));
    Key(VK_RETURN);
    EXPECT_TRUE(Received(111, BN_CLICKED));
    EXPECT_FALSE(Received(IDOK, BN_CLICKED));
    g_commands.clear();
    Key(VK_ESCAPE);
    EXPECT_TRUE(Received(IDCANCEL, BN_CLICKED));
}

TEST_P(DialogTest, EscDoesNothingWhileCancelIsDisabled) {
    // Esc acts through the Cancel button: while Cancel is disabled, Esc raises no click and the
    // dialog stays open.
    EnableWindow(Item(IDCANCEL), FALSE);
    Key(VK_ESCAPE);
    EXPECT_FALSE(Received(IDCANCEL, BN_CLICKED));
    EXPECT_TRUE(IsWindow(m_dialog));
    EnableWindow(Item(IDCANCEL), TRUE);
    Key(VK_ESCAPE);
    EXPECT_TRUE(Received(IDCANCEL, BN_CLICKED));
}

// A control that asks for Tab keeps the focus and gets the key itself.
std::vector<WPARAM> g_keysTaken;

// Answers DLGC_WANTTAB to each WM_GETDLGCODE and swallows and records each key-down. All other
// messages go to DefWindowProc.
LRESULT TabTakerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE)
        return DLGC_WANTTAB;
    if (message == WM_KEYDOWN) {
        g_keysTaken.push_back(wParam);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_P(DialogTest, TabStaysInAControlThatWantsTabs) {
    WNDCLASS wc;
    wc.lpfnWndProc = TabTakerProc;
    wc.hInstance = GetProgramInstance();
    wc.lpszClassName = "TabTaker";
    RegisterClass(&wc);
    HWND taker = CreateWindow("TabTaker", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 40, 20,
                              m_dialog, nullptr, GetProgramInstance(), nullptr);
    ASSERT_NE(taker, nullptr);
    g_keysTaken.clear();
    SetFocus(taker);
    // The dialog asks the focused control's WM_GETDLGCODE before moving the focus. Here the key
    // goes to the control instead.
    Key(VK_TAB);
    EXPECT_EQ(GetFocus(), taker);
    EXPECT_EQ(g_keysTaken, std::vector<WPARAM>{VK_TAB});
    SetFocus(Item(101));
    // The edit does not ask for Tab, so Tab moves on as usual.
    Key(VK_TAB);
    EXPECT_EQ(GetFocus(), Item(102));
}

TEST_P(DialogTest, MnemonicsActivateTheControlOrTheOneAfterTheLabel) {
    SetDlgItemText(m_dialog, 101, "abc");
    Key('V', false, true); // Alt+V: the automatic check box changes
    char typed[16];
    GetDlgItemText(m_dialog, 101, typed, sizeof typed);
    EXPECT_STREQ(typed, "abc"); // an Alt key types nothing
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, 102), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(GetFocus(), Item(102));
    EXPECT_TRUE(Received(102, BN_CLICKED));

    Key('P', false, true); // a plain check box only reports the click
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, 103), static_cast<UINT>(BST_UNCHECKED));
    // The mnemonic comes from the ampersand in "&Plain". The box's state does not change because
    // it is a plain CHECKBOX and not an automatic one.
    EXPECT_TRUE(Received(103, BN_CLICKED));

    Key('F', false, true); // a label hands the focus to the control after it
    EXPECT_EQ(GetFocus(), Item(107));
    // "&Name:" is a label, so the focus goes to the edit after it.
    Key('N', false, true);
    EXPECT_EQ(GetFocus(), Item(101));

    g_commands.clear();
    // The push button "&Apply" is clicked by its mnemonic. The list is cleared first so only this
    // click is counted.
    Key('A', false, true);
    EXPECT_TRUE(Received(111, BN_CLICKED));
}

// Tab shows where the focus is: a frame on the control, and the push button
// with the focus looks like the default one while the OK button loses the look
// until the focus leaves the push buttons.
TEST_P(DialogTest, TheFocusIsDrawnAndAFocusedPushButtonLooksDefault) {
    // The focus frame is checked only on the Qt driver. The default-button look is checked on both
    // drivers.
    bool looks = GetParam() == TestDriver::Qt;
    SetFocus(Item(102));
    EXPECT_TRUE(!looks || TestDrawsFocusFrame(Item(102)));
    EXPECT_TRUE(TestLooksDefault(Item(IDOK)));
    SetFocus(Item(IDCANCEL));
    EXPECT_TRUE(!looks || TestDrawsFocusFrame(Item(IDCANCEL)));
    EXPECT_TRUE(TestLooksDefault(Item(IDCANCEL)));
    EXPECT_FALSE(TestLooksDefault(Item(IDOK)));
    // Tab from Cancel to Apply carries the default look along with the focus.
    Key(VK_TAB);
    EXPECT_EQ(GetFocus(), Item(111));
    EXPECT_TRUE(TestLooksDefault(Item(111)));
    EXPECT_FALSE(TestLooksDefault(Item(IDCANCEL)));
    // Once the focus is outside the push buttons, OK gets the default look back.
    SetFocus(Item(101));
    EXPECT_TRUE(TestLooksDefault(Item(IDOK)));
    EXPECT_FALSE(TestLooksDefault(Item(111)));
}

TEST_P(DialogTest, RadioButtonsOfAGroupExcludeEachOtherAndArrowsMoveInside) {
    CheckRadioButton(m_dialog, 104, 106, 104);
    SetFocus(Item(104));
    // These are automatic radio buttons, so moving with the arrows also checks the button and
    // unchecks the one left.
    Key(VK_DOWN);
    EXPECT_EQ(GetFocus(), Item(105));
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, 105), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, 104), static_cast<UINT>(BST_UNCHECKED));
    Key(VK_UP);
    // The first Up goes from 105 to 104, and the second wraps to 106.
    Key(VK_UP); // wraps inside the group
    EXPECT_EQ(GetFocus(), Item(106));
    TestClick(Item(104));
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, 104), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, 106), static_cast<UINT>(BST_UNCHECKED));
}

TEST_P(DialogTest, SortedListKeepsCaseInsensitiveOrderAndNotifies) {
    HWND list = Item(107);
    // Insertion order is deliberately unsorted, so LBS_SORT must place each string.
    for (const char* name : {"beta", "Alpha", "[dir]", "gamma", "ALPHA2"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    std::vector<std::string> items;
    char text[64];
    for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        // LB_GETTEXT returns the length it copied, which must equal LB_GETTEXTLEN.
        EXPECT_EQ(SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text)),
                  SendMessage(list, LB_GETTEXTLEN, i, 0));
        items.emplace_back(text);
    }
    // "[dir]" comes after the letters. A comparison that folds to lower case, where "[" precedes
    // "a", would put it first and fail here.
    EXPECT_EQ(items, (std::vector<std::string>{"Alpha", "ALPHA2", "beta", "gamma", "[dir]"}));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_FALSE(Received(107, LBN_SELCHANGE)); // the program's own change is silent
    // With -1 the search starts from the top. "gam" is a prefix of "gamma" at index 3.
    EXPECT_EQ(
        SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("gam")),
        3);
    // Index 9 is past the five entries.
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 9, reinterpret_cast<LPARAM>(text)), LB_ERR);

    SetFocus(list);
    EXPECT_TRUE(Received(107, LBN_SETFOCUS));
    // A selection moved by the user notifies, unlike LB_SETCURSEL above: the selection goes from 2
    // to 3.
    Key(VK_DOWN);
    EXPECT_TRUE(Received(107, LBN_SELCHANGE));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    TestDoubleClickListItem(list, 1);
    TestPumpMessages();
    EXPECT_TRUE(Received(107, LBN_DBLCLK));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    SetFocus(Item(101));
    EXPECT_TRUE(Received(107, LBN_KILLFOCUS));

    // Deleting returns the number of entries left, 5 − 1.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 4);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
}

TEST_P(DialogTest, MultipleSelectionListReportsItsSelectedItems) {
    HWND list = Item(108);
    for (const char* name : {"one", "two", "three", "four"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 0);
    // For LB_SETSEL, wParam says select or unselect and lParam is the index. Later an index of -1
    // applies it to every entry.
    SendMessage(list, LB_SETSEL, TRUE, 1);
    SendMessage(list, LB_SETSEL, TRUE, 3);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 2);
    int selected[8] = {};
    EXPECT_EQ(SendMessage(list, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(selected)), 2);
    EXPECT_EQ(selected[0], 1);
    EXPECT_EQ(selected[1], 3);
    // With room for only one index, only one is written and counted.
    EXPECT_EQ(SendMessage(list, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(selected)), 1);
    SendMessage(list, LB_SETSEL, FALSE, -1);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 0);
    // A multiple-selection list refuses LB_SETCURSEL.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 0, 0), LB_ERR);
}

TEST_P(DialogTest, ComboBoxInsertsAtTheTopAndRefusesWhenFull) {
    HWND combo = Item(109);
    SetWindowText(combo, "typed");
    for (int i = 0; i < kComboBoxCapacity; ++i) {
        std::string line = "line " + std::to_string(i);
        ASSERT_EQ(SendMessage(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(line.c_str())),
                  0);
    }
    EXPECT_EQ(SendMessage(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("more")),
              CB_ERRSPACE);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), kComboBoxCapacity);
    char text[64];
    SendMessage(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "line 99");
    // Deleting the bottom entry returns the count left and makes room for one more.
    EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, kComboBoxCapacity - 1, 0), kComboBoxCapacity - 1);
    EXPECT_EQ(SendMessage(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("more")), 0);
    // The list's changes leave the typed text alone.
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "typed");

    SendMessage(combo, CB_SETCURSEL, 1, 0);
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "line 99");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
}

TEST_P(DialogTest, ComboBoxReportsTypingAndSelectionChanges) {
    HWND combo = Item(109);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("history one"));
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("history two"));
    SetFocus(combo);
    EXPECT_TRUE(Received(109, CBN_SETFOCUS));
    TestTypeText("ls");
    TestPumpMessages();
    EXPECT_TRUE(Received(109, CBN_EDITCHANGE));
    char text[64];
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "ls");
    g_commands.clear();
    SetWindowText(combo, "set by the program");
    // Text set by the program raises no CBN_EDITCHANGE. The edit control below does the opposite.
    EXPECT_FALSE(Received(109, CBN_EDITCHANGE));
    // The start is in the low word and the end in the high word, and CB_GETEDITSEL returns the
    // same packing.
    SendMessage(combo, CB_SETEDITSEL, 0, MAKELONG(3, 5));
    EXPECT_EQ(SendMessage(combo, CB_GETEDITSEL, 0, 0), MAKELONG(3, 5));
    Key(VK_DOWN);
    EXPECT_TRUE(Received(109, CBN_SELCHANGE));
}

TEST_P(DialogTest, EditReportsEveryChangeTypedOrSet) {
    HWND edit = Item(101);
    SetWindowText(edit, "abc");
    // The program's SetWindowText raises EN_CHANGE on an edit, unlike on the combo box.
    EXPECT_TRUE(Received(101, EN_CHANGE));
    g_commands.clear();
    SetFocus(edit);
    // A selection from 3 to 3 puts the caret after "abc", so "d" is appended.
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(3, 3));
    TestTypeText("d");
    TestPumpMessages();
    EXPECT_TRUE(Received(101, EN_CHANGE));
    char text[16];
    EXPECT_EQ(GetWindowTextLength(edit), 4);
    GetDlgItemText(m_dialog, 101, text, sizeof text);
    EXPECT_STREQ(text, "abcd");
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(1, 3));
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(1, 3));
    // The limit is five bytes. Typing into the selection "bc" of "abcd" stops once the text
    // reaches five, however many characters were sent.
    SendMessage(edit, EM_LIMITTEXT, 5, 0);
    TestTypeText("xyz123");
    TestPumpMessages();
    GetWindowText(edit, text, sizeof text);
    EXPECT_EQ(std::string(text).size(), 5u);
    // Writing "42" replaces the text, and reading it back as unsigned sets ok.
    SetDlgItemInt(m_dialog, 101, 42, FALSE);
    BOOL ok = FALSE;
    EXPECT_EQ(GetDlgItemInt(m_dialog, 101, &ok, FALSE), 42u);
    EXPECT_TRUE(ok);
}

// What the keys do in an edit, step by step: the text and the selection (in
// bytes of UTF-8, never inside a character) after each step, and how many
// EN_CHANGE the step raised.
struct EditStep {
    // The label SCOPED_TRACE shows when a step fails.
    const char* name;
    WPARAM key;       // 0: type `typed` instead
    // Shift and Control are held while the key is pressed.
    bool shift;
    bool control;
    // This is used only when key is 0.
    const char* typed;
    const char* text; // after the step
    int start;        // the selection after the step
    int end;
    int changes;      // EN_CHANGE raised by the step
};

TEST_P(DialogTest, EditKeysWorkByCharacterAndTheSelectionCountsBytes) {
    HWND edit = Item(101);
    SetFocus(edit);
    // The literal is split because "\xa4b" would otherwise be read as one hex escape that swallows
    // the "b".
    SetWindowText(edit, "a\xc3\xa4" "b one"); // "aäb one": ä is two bytes
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0));
    // A traced example: Shift+Right twice covers "a" (1 byte) and "ä" (2 bytes), ending at 3.
    // Control+Left from 6 stops at "one", at 3. The typed é is 2 bytes, so the caret goes to 5,
    // and Backspace removes both bytes. Typing "new" raises one EN_CHANGE per character.
    const EditStep steps[] = {
        {"shift right over a", VK_RIGHT, true, false, "", "a\xc3\xa4" "b one", 0, 1, 0},
        {"shift right over the two bytes of a-umlaut", VK_RIGHT, true, false, "", "a\xc3\xa4" "b one", 0, 3, 0},
        {"typing replaces the selection", 0, false, false, "x", "xb one", 1, 1, 1},
        {"end", VK_END, false, false, "", "xb one", 6, 6, 0},
        {"control left to the word", VK_LEFT, false, true, "", "xb one", 3, 3, 0},
        {"a two-byte character typed whole", 0, false, false, "\xc3\xa9", "xb \xc3\xa9one", 5, 5, 1},
        {"backspace takes the whole character", VK_BACK, false, false, "", "xb one", 3, 3, 1},
        {"home", VK_HOME, false, false, "", "xb one", 0, 0, 0},
        {"delete", VK_DELETE, false, false, "", "b one", 0, 0, 1},
        {"control z undoes the delete", 'Z', false, true, "", "xb one", 0, 0, 1},
        {"control a selects all", 'A', false, true, "", "xb one", 0, 6, 0},
        {"typing replaces it all", 0, false, false, "new", "new", 3, 3, 3},
    };
    for (const EditStep& step : steps) {
        SCOPED_TRACE(step.name);
        g_commands.clear();
        if (step.key != 0) {
            TestPressKey(step.key, step.shift, step.control);
        } else {
            TestTypeText(step.typed);
        }
        TestPumpMessages();
        EXPECT_EQ(WindowText(edit), step.text);
        LRESULT selection = SendMessage(edit, EM_GETSEL, 0, 0);
        // EM_GETSEL packs the start in the low word and the end in the high word. The result is
        // cast to an unsigned pointer-sized type before splitting.
        EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(selection)), step.start);
        EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(selection)), step.end);
        EXPECT_EQ(std::count_if(g_commands.begin(), g_commands.end(),
                                [](const Command& c) { return c.id == 101 && c.code == EN_CHANGE; }),
                  step.changes);
    }
    // The program's text raises one EN_CHANGE, and none when it is the same.
    g_commands.clear();
    SetWindowText(edit, "set");
    // Setting the same text again raises nothing.
    SetWindowText(edit, "set");
    EXPECT_EQ(std::count_if(g_commands.begin(), g_commands.end(),
                            [](const Command& c) { return c.id == 101 && c.code == EN_CHANGE; }),
              1);
}

// A selection the user makes in the widget reaches the core in bytes, and
// one the program sets shows in the widget as the same characters.
TEST_P(DialogTest, TheWidgetsSelectionIsTheCoresInBytes) {
    // The view selection exists only on the Qt driver.
    if (GetParam() != TestDriver::Qt)
        GTEST_SKIP() << "the widget is the Qt driver's";
    HWND edit = Item(101);
    SetFocus(edit);
    SetWindowText(edit, "\xc3\xa4\xc3\xb6xy"); // "äöxy"
    TestSelectInView(edit, 1, 2);              // "öx"
    TestPumpMessages();
    // "ä" is two bytes, so character 1 starts at byte 2. "öx" is three bytes, so the selection
    // ends at byte 5.
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(2, 5));
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 4));
    // Bytes 0 to 4 cover the two-byte "ä" and "ö", and the view shows them as whole characters.
    EXPECT_EQ(TestSelectedInView(edit), "\xc3\xa4\xc3\xb6");
}

TEST_P(DialogTest, ListKeysMoveTheSelectionAndALetterFindsTheNextEntry) {
    HWND list = Item(107);
    // LBS_SORT orders these as apple, banana, beta, cherry, date.
    for (const char* name : {"apple", "beta", "banana", "cherry", "date"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SetFocus(list);
    struct Case {
        WPARAM key;
        const char* typed;
        int selected;
        bool notifies; // the selection moved
    };
    // The focus puts the caret on the first row, unselected: Down moves on from it.
    for (Case c : {Case{VK_DOWN, "", 1, true}, Case{VK_END, "", 4, true}, Case{VK_UP, "", 3, true},
                   Case{VK_HOME, "", 0, true}, Case{VK_HOME, "", 0, false}, Case{0, "b", 1, true},
                   Case{0, "b", 2, true}, Case{0, "b", 1, true}, Case{0, "z", 1, false}}) {
        // The trace label is the key's number followed by the typed text.
        SCOPED_TRACE(std::to_string(c.key) + c.typed);
        g_commands.clear();
        if (c.key != 0) {
            Key(c.key);
        } else {
            TestTypeText(c.typed);
            TestPumpMessages();
        }
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), c.selected);
        EXPECT_EQ(Received(107, LBN_SELCHANGE), c.notifies);
    }
    // In a list of several selections the arrows move the caret and the
    // space bar selects or unselects its entry.
    HWND many = Item(108);
    for (const char* name : {"one", "two", "three"})
        SendMessage(many, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SetFocus(many);
    Key(VK_DOWN);
    EXPECT_EQ(SendMessage(many, LB_GETSELCOUNT, 0, 0), 0);
    Key(VK_SPACE);
    EXPECT_EQ(SendMessage(many, LB_GETSEL, 1, 0), 1);
    Key(VK_SPACE);
    EXPECT_EQ(SendMessage(many, LB_GETSEL, 1, 0), 0);
}

TEST_P(DialogTest, AComboBoxChoosesWithTheArrowsAndF4OpensItsList) {
    HWND combo = Item(109);
    for (const char* name : {"first", "second"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SetFocus(combo);
    // With nothing chosen, Up keeps CB_ERR. Up on the first entry and Down on the last do not
    // move.
    Key(VK_UP); // nothing chosen yet: Up chooses nothing, Down the first
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    Key(VK_DOWN);
    EXPECT_EQ(WindowText(combo), "first");
    Key(VK_UP);
    EXPECT_EQ(WindowText(combo), "first");
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(WindowText(combo), "second");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    g_commands.clear();
    Key(VK_F4);
    EXPECT_TRUE(Received(109, CBN_DROPDOWN));
    // The second F4 comes before Up, and Up then moves from "second" to "first" with
    // CBN_SELCHANGE.
    Key(VK_F4);
    g_commands.clear();
    Key(VK_UP);
    EXPECT_TRUE(Received(109, CBN_SELCHANGE));
    EXPECT_EQ(WindowText(combo), "first");
}

TEST_P(DialogTest, AThreeStateBoxGoesRoundItsStatesAndATwoStateOneHasTwo) {
    HWND box = CreateWindow("button", "&Maybe", WS_CHILD | WS_VISIBLE | BS_AUTO3STATE, 8, 140, 60,
                            10, m_dialog, ChildId(120), GetProgramInstance(), nullptr);
    ASSERT_NE(box, nullptr);
    // Starting unchecked, each click of an automatic three-state box goes checked, then
    // indeterminate, then unchecked.
    for (int expected : {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}) {
        TestClick(box);
        TestPumpMessages();
        EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), expected);
    }
    // 103 is a two-state box, so an indeterminate state is stored as checked.
    SendMessage(Item(103), BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessage(Item(103), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_P(DialogTest, AcceleratorsArriveAsCommands) {
    HACCEL accelerators = LoadAccelerators(GetProgramInstance(), "sampleaccels");
    ASSERT_NE(accelerators, nullptr);
    SetFocus(Item(101));
    struct Case {
        WPARAM key;
        bool alt;
        int command;
    };
    for (Case c : {Case{VK_NEXT, false, 1030}, Case{VK_NEXT, true, 1031}}) {
        g_commands.clear();
        TestPressKey(c.key, false, false, c.alt);
        MSG msg;
        // The key message is taken off the queue by hand so it can be passed to
        // TranslateAccelerator.
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(TranslateAccelerator(m_dialog, accelerators, &msg), 1);
        // The command arrives with code 1 and without pumping, so the translation delivers it at
        // once. Alt+PageDown picks the ALT entry, 1031.
        EXPECT_TRUE(Received(c.command, 1));
        // Draining the queue keeps the rest of this key press from reaching the next case.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ;
    }
}

TEST_P(DialogTest, AGreyedSystemMenuCloseKeepsTheWindowOpen) {
    HMENU menu = GetSystemMenu(m_dialog, FALSE);
    ASSERT_NE(menu, nullptr);
    int before = GetMenuItemCount(menu);
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, 1380, "&Preferences...");
    EXPECT_EQ(GetMenuItemCount(menu), before + 2);
    // While Close is greyed, WM_SYSCOMMAND SC_CLOSE is ignored and the dialog stays open with no
    // Cancel click.
    EnableMenuItem(menu, static_cast<UINT>(SC_CLOSE), MF_GRAYED);
    SendMessage(m_dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    TestPumpMessages();
    EXPECT_TRUE(IsWindow(m_dialog));
    EXPECT_FALSE(Received(IDCANCEL, BN_CLICKED));
    EnableMenuItem(menu, static_cast<UINT>(SC_CLOSE), MF_ENABLED);
    SendMessage(m_dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    TestPumpMessages();
    EXPECT_TRUE(Received(IDCANCEL, BN_CLICKED)); // a dialog's close is its Cancel
}

// This test is not run once per driver. It needs the script loaded itself, since DialogTest::SetUp
// is not used.
TEST(ModalDialog, ReturnsTheEndDialogValueWithTheOwnerDisabledMeanwhile) {
    LoadSampleScript();
    HWND owner = CreateDialog(GetProgramInstance(), "sample", nullptr, SampleProc);
    ShowWindow(owner, SW_SHOWNORMAL);
    bool ownerEnabledDuring = true;
    // The callback runs inside DialogBox once the modal dialog is up. There the owner must be
    // disabled and be the dialog's parent.
    OnNextDialog([&](HWND dialog) {
        ownerEnabledDuring = IsWindowEnabled(owner);
        EXPECT_EQ(GetParent(dialog), owner);
        TestPressKey(VK_TAB);
        // Esc clicks IDCANCEL, and because g_endOn is IDCANCEL, SampleProc ends the dialog with 40
        // + IDCANCEL.
        TestPressKey(VK_ESCAPE);
    });
    // This must be set before DialogBox, because the keys are pressed inside it. DialogTest::SetUp
    // resets it for the other tests.
    g_endOn = IDCANCEL;
    int result = DialogBox(GetProgramInstance(), MAKEINTRESOURCE(90), owner, SampleProc);
    EXPECT_EQ(result, 40 + IDCANCEL);
    EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

TEST_P(DialogTest, AnOwnedWindowThatGoesHandsTheFocusBack) {
    SetFocus(Item(109));
    HWND owned = CreateDialog(GetProgramInstance(), "sample", m_dialog, SampleProc);
    ShowWindow(owned, SW_SHOWNORMAL);
    // The owned dialog takes the focus into one of its own controls.
    EXPECT_TRUE(IsChild(owned, GetFocus()));
    DestroyWindow(owned);
    // When the owned dialog is destroyed, the focus returns to the control that had it in the
    // owner.
    EXPECT_EQ(GetFocus(), Item(109));
}

TEST(ModalDialog, MessageBoxHookRecordsTheTextsAndAnswers) {
    MessageBoxCall seen;
    // The hook stands in for the box. It records the call and supplies the answer.
    SetMessageBoxHook([&](const MessageBoxCall& call) {
        seen = call;
        return IDOK;
    });
    EXPECT_EQ(MessageBox(nullptr, "Disk full", "Error", MB_ICONSTOP), IDOK);
    EXPECT_EQ(seen.text, "Disk full");
    EXPECT_EQ(seen.caption, "Error");
    EXPECT_EQ(seen.type, MB_ICONSTOP);
    FailOnUnexpectedMessageBoxes();
}

// A box stands over the middle of its owner, kept on the screen.
TEST_P(DialogTest, AMessageBoxStandsOverTheMiddleOfItsOwner) {
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    struct Place {
        int x, y;
    };
    // Two places are tried: one near the top left, and one whose right and bottom edges are 20
    // pixels inside the screen.
    for (Place place : {Place{40, 30}, Place{screenWidth - 420, screenHeight - 320}}) {
        SetWindowPos(m_dialog, nullptr, place.x, place.y, 400, 300, SWP_NOZORDER);
        ShowWindow(m_dialog, SW_SHOWNORMAL);
        RECT owner;
        GetWindowRect(m_dialog, &owner);
        RECT box{};
        SetMessageBoxHook([&](const MessageBoxCall& call) {
            box = call.rect;
            return IDOK;
        });
        // The owner passed is the combo box, a child, yet the box is centred on the whole dialog's
        // window rectangle.
        MessageBox(Item(109), "Name must follow redirection operator", "Error", MB_ICONSTOP);
        // A tolerance of 1 allows for halving odd widths. The x position labels the failing place.
        EXPECT_NEAR((box.left + box.right) / 2, (owner.left + owner.right) / 2, 1) << place.x;
        EXPECT_NEAR((box.top + box.bottom) / 2, (owner.top + owner.bottom) / 2, 1) << place.x;
        EXPECT_LE(box.right, screenWidth);
        EXPECT_LE(box.bottom, screenHeight);
    }
    FailOnUnexpectedMessageBoxes();
}

TEST(ModalDialog, ARealMessageBoxTakesEnter) {
    // With no hook, the real box is shown. Enter picks its OK button, which gives IDOK.
    SetMessageBoxHook(nullptr); // this box is shown and answered from the keyboard
    OnNextDialog([](HWND box) {
        char caption[32];
        GetWindowText(box, caption, sizeof caption);
        EXPECT_STREQ(caption, "Error");
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(MessageBox(nullptr, "Can't read x", "Error", MB_OK | MB_ICONSTOP), IDOK);
}

TEST(ResourceScript, ReportsTheLineOfAnError) {
    std::string error;
    EXPECT_FALSE(
        AddResourceScript("BAD 1 DIALOG 0, 0, 10, 10\nBEGIN\n  WIDGET 1, 2\nEND\n", &error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    // A dialog header with two numbers instead of four is refused.
    EXPECT_FALSE(AddResourceScript("X 1 DIALOG 0, 0\n", &error));
}

// Each DialogTest runs once per driver in kBothDrivers, named by DriverName.
INSTANTIATE_TEST_SUITE_P(Drivers, DialogTest, kBothDrivers, DriverName);

} // namespace
