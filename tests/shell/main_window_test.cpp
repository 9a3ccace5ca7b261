// The command bar driven through the layer: checking as the user types,
// submitting, the lists, the history, Preferences and the scroll keys.
#include "command/control_ids.h"
#include "command/executor.h"
#include "output/messages.h"
#include "output/wstdio.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/host/profile.h"
#include "platform/core/resources.h"
#include "platform/core/system.h"
#include "support/layer_testing.h"
#include "platform/core/window.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "support/message_boxes.h"
#include "support/test_env.h"
#include "utilities/utility_rows.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// kCommandBox and kUtilityList are control IDs of the main window's command combo box and utility
// list, found with GetDlgItem.
constexpr int kCommandBox = 260;
constexpr int kUtilityList = 990;

// Text of each message box since SetUp; the hook answers OK to every one, so no box waits for a
// user.
std::vector<std::string> g_messages;

// What the main loop does with the waiting messages; the quit that closing the
// bar posts is dropped.
void DispatchAsTheMainLoop() {
    // Empties the queue without waiting; a message that TranslateMainWindowMessage takes is not
    // dispatched as well.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT || TranslateMainWindowMessage(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Alternates the layer's pump with the main loop three times, so messages posted while others are
// dispatched are handled before a test checks the result.
void Pump() {
    for (int round = 0; round < 3; ++round) {
        TestPumpMessages();
        DispatchAsTheMainLoop();
    }
}

// Dispatches right after the key without the layer's pump, enough for the box or list to react
// before the test reads it.
void Key(WPARAM key, bool shift = false, bool alt = false) {
    TestPressKey(key, shift, false, alt);
    DispatchAsTheMainLoop();
}

// Reads at most 511 characters into a zeroed buffer, so a window with no text gives an empty
// string.
std::string Text(HWND window) {
    char text[512] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

// Runs on each driver: the command bar does the same on both.
class CommandBarTest : public BothDrivers {
  protected:
    // Installs the program's utility table and a hook that records message boxes instead of
    // showing them, then fills the working directory that m_into has already entered with a.txt
    // and sub/inner.txt.
    void SetUp() override {
        BothDrivers::SetUp();
        // Each test starts from settings and a history of its own.
        for (const char* file : {"vesk.ini", "vesk.hst"})
            std::filesystem::remove(std::filesystem::path(std::getenv("VESK_HOME")) / file);
        g_messages.clear();
        SetUtilityTable(ProgramUtilities());
        EnableMessages(true);
        SetMessageBoxHook([](const MessageBoxCall& call) {
            g_messages.push_back(call.text);
            return IDOK;
        });
        WriteFile(m_work.file("a.txt"), "one\ntwo\n");
        std::filesystem::create_directory(m_work.path() / "sub");
        WriteFile(m_work.file("sub/inner.txt"), "x\n");
    }

    // Closes any main window that is still open and pumps so the close runs, then checks the
    // message boxes the test left.
    void TearDown() override {
        if (MainWindow() != nullptr)
            SendMessage(MainWindow(), WM_CLOSE, 0, 0);
        Pump();
        FailOnUnexpectedMessageBoxes();
    }

    // The style is stored before the window is made, and the window is shown and pumped; tests
    // that close the bar call this again for a new window.
    HWND Open(WindowStyle style = WindowStyle::Standard) {
        StoreStyle(style);
        HWND main = CreateMainWindow(nullptr, style);
        EXPECT_NE(main, nullptr);
        ShowWindow(main, SW_SHOWNORMAL);
        Pump();
        return main;
    }

    HWND Box() const { return GetDlgItem(MainWindow(), kCommandBox); }

    // The box is focused first so the typed text lands in it, and the pump lets the bar check the
    // line as it is typed.
    void Type(const std::string& text) {
        SetFocus(Box());
        TestTypeText(text);
        Pump();
    }

    // CB_GETEDITSEL packs the start of the selection into the low word and its end into the high
    // word.
    LRESULT BoxSelection() const { return SendMessage(Box(), CB_GETEDITSEL, 0, 0); }

    // m_work is declared before m_into, so the directory exists when m_into enters it, and because
    // members are destroyed in reverse order m_into leaves it before m_work goes.
    TempDir m_work;
    ChangeDir m_into{m_work.path()};
};

// cat < ends in an operator and passes; adding a space and a second < gives cat < <, and its error
// selects 5 to 7, the space and the second <; Enter then refuses the whole line.
TEST_P(CommandBarTest, AnErrorIsReportedAsItIsTypedWithItsRangeSelected) {
    Open();
    Type("cat <");
    EXPECT_TRUE(g_messages.empty()); // the end of the text is never an error
    Type(" <");
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "Name must follow redirection operator");
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(BoxSelection())), 5);
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(BoxSelection())), 7);
    g_messages.clear();
    Key(VK_RETURN);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "The command line is invalid");
}

// nosuch occupies 12 to 18 of the line and is selected there; the box keeps its text, and out is
// never created because nothing ran.
TEST_P(CommandBarTest, AStageThatNamesNoUtilityIsSelectedAndNothingRuns) {
    Open();
    Type("cat a.txt | nosuch > out");
    Key(VK_RETURN);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "Unknown command");
    EXPECT_EQ(BoxSelection(), MAKELONG(12, 18));
    EXPECT_FALSE(std::filesystem::exists(m_work.path() / "out"));
    EXPECT_EQ(Text(Box()), "cat a.txt | nosuch > out");
}

// The file's name holds a bar; single or double quotes keep it a single word, so neither line is
// refused, and the second one pipes the file through head -1.
TEST_P(CommandBarTest, ABarInsideQuotesIsNoPipe) {
    WriteFile(m_work.file("a | nosuch"), "quoted\nsecond\n");
    Open();
    for (const char* line : {"cat 'a | nosuch' > out1", "cat \"a | nosuch\" | head -1 > out2"}) {
        Type(line);
        EXPECT_TRUE(g_messages.empty()) << line;
        Key(VK_RETURN);
        Pump();
        EXPECT_TRUE(g_messages.empty()) << line;
    }
    EXPECT_EQ(ReadFile(m_work.file("out1")), "quoted\nsecond\n");
    EXPECT_EQ(ReadFile(m_work.file("out2")), "quoted\n");
}

// After the run the box is empty, the window is enabled again, and the line is the only history
// entry.
TEST_P(CommandBarTest, ALineRunsEntersTheHistoryAndTheBarTakesInputAgain) {
    HWND main = Open();
    Type("cat a.txt | head -1 > first");
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(ReadFile(m_work.file("first")), "one\n");
    EXPECT_EQ(Text(Box()), "");
    EXPECT_TRUE(IsWindowEnabled(main));
    char line[64];
    ASSERT_EQ(SendMessage(Box(), CB_GETCOUNT, 0, 0), 1);
    SendMessage(Box(), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(line));
    EXPECT_STREQ(line, "cat a.txt | head -1 > first");
    EXPECT_TRUE(g_messages.empty());
}

// A first word that names no utility is started as a program and still enters the history;
// nosuchprogram, 13 characters after two spaces, is selected at 2 to 15, and the history stays at
// one line.
TEST_P(CommandBarTest, OtherProgramsAreStartedAndUnknownWordsSelected) {
    Open();
    Type("true started by vesk");
    Key(VK_RETURN);
    EXPECT_TRUE(g_messages.empty());
    char line[64];
    ASSERT_EQ(SendMessage(Box(), CB_GETCOUNT, 0, 0), 1);
    SendMessage(Box(), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(line));
    EXPECT_STREQ(line, "true started by vesk");

    Type("  nosuchprogram x");
    Key(VK_RETURN);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "Unknown command");
    EXPECT_EQ(BoxSelection(), MAKELONG(2, 15));
    EXPECT_EQ(SendMessage(Box(), CB_GETCOUNT, 0, 0), 1);
}

// Button 910 adds a > and a space, and button 960 adds a | and a space, which together with the
// earlier > b reports multiple redirection as soon as the line is checked; button 580 flips
// NewWindow and its check mark and hands the focus back to the box.
TEST_P(CommandBarTest, TheRedirectionButtonsAndNewWindowHelpBuildTheLine) {
    HWND main = Open();
    Type("cat a.txt");
    TestClick(GetDlgItem(main, 910)); // >
    Pump();
    EXPECT_EQ(Text(Box()), "cat a.txt > ");
    EXPECT_TRUE(g_messages.empty()); // a line ending in an operator is not yet wrong
    Type("b");
    TestClick(GetDlgItem(main, 960)); // !
    Pump();
    EXPECT_EQ(Text(Box()), "cat a.txt > b | ");
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "Multiple redirection of standard output");

    bool before = NewWindow();
    TestClick(GetDlgItem(main, 580));
    Pump();
    EXPECT_EQ(NewWindow(), !before);
    EXPECT_EQ(IsDlgButtonChecked(main, 580) != 0, !before);
    EXPECT_EQ(GetFocus(), Box());
}

// Alt+P and Alt+O act as the | and > buttons, each adding its operator and a space.
TEST_P(CommandBarTest, TheRedirectionLabelsMnemonicsPressTheirButtons) {
    Open();
    Type("cat a.txt");
    Key('P', false, true);
    EXPECT_EQ(Text(Box()), "cat a.txt | ");
    Type("head");
    Key('O', false, true);
    EXPECT_EQ(Text(Box()), "cat a.txt | head > ");
}

// The callback runs while the About dialog is open; it records the caption and presses Enter to
// close the dialog, so SendMessage can return.
TEST_P(CommandBarTest, AboutShowsTheVersion) {
    HWND main = Open();
    std::string caption;
    OnNextDialog([&](HWND about) {
        char text[64];
        GetWindowText(about, text, sizeof text);
        caption = text;
        TestPressKey(VK_RETURN);
    });
    SendMessage(main, WM_SYSCOMMAND, 1300, 0);
    EXPECT_EQ(caption, "About Vesk");
}

// Double-clicking head opens its dialog; 3 in field 510 and Enter add head -3 as a new pipe stage
// after the typed line.
TEST_P(CommandBarTest, AUtilityPickedFromTheListBecomesTheNextPipeStage) {
    Open();
    Type("cat a.txt");
    HWND list = GetDlgItem(MainWindow(), kUtilityList);
    LRESULT head =
        SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("head"));
    ASSERT_GE(head, 0);
    OnNextDialog([](HWND dialog) {
        SetDlgItemText(dialog, 510, "3");
        TestPressKey(VK_RETURN);
    });
    TestDoubleClickListItem(list, static_cast<int>(head));
    Pump();
    EXPECT_EQ(Text(Box()), "cat a.txt | head -3 ");
}

// Alt+U reaches the utility list; Home and the arrows select the item they
// move to, and Enter opens that utility's dialog.
TEST_P(CommandBarTest, KeysInTheUtilityListSelectTheItemMovedToAndEnterOpensIt) {
    Open();
    HWND list = GetDlgItem(MainWindow(), kUtilityList);
    // Keeps the row's text up to its first space or tab, the part the dialog caption is expected
    // to contain.
    auto nameAt = [list](LRESULT index) {
        char name[64] = {};
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name));
        return std::string(name).substr(0, std::string(name).find_first_of(" \t"));
    };
    Key('U', false, true);
    ASSERT_EQ(GetFocus(), list);
    Key(VK_HOME);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    Key(VK_UP);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    std::string opened;
    OnNextDialog([&](HWND dialog) {
        char caption[64] = {};
        GetWindowText(dialog, caption, sizeof caption);
        opened = caption;
        TestPressKey(VK_ESCAPE);
    });
    // Enter opens the dialog of the selected row 1, whose caption must contain that row's name;
    // Esc closes it.
    Key(VK_RETURN);
    Pump();
    EXPECT_NE(opened, "");
    EXPECT_NE(opened.find(nameAt(1)), std::string::npos) << opened;
}

// Maximising keeps the window as large as it was made (nothing of it is cut
// off) and the host knows it maximised; Restore brings the old place back.
TEST_P(CommandBarTest, MaximizeKeepsTheSizeAndRestoreComesBack) {
    // Each style in turn is opened, checked and closed, because Open makes a new main window on
    // every pass.
    for (WindowStyle style : {WindowStyle::Standard, WindowStyle::Small}) {
        HWND main = Open(style);
        RECT before;
        RECT client;
        GetWindowRect(main, &before);
        GetClientRect(main, &client);
        SendMessage(main, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        Pump();
        EXPECT_TRUE(IsZoomed(main));
        RECT zoomed;
        RECT zoomedClient;
        GetWindowRect(main, &zoomed);
        GetClientRect(main, &zoomedClient);
        // Maximising must leave the window's width and height and its client area as they were;
        // only IsZoomed changes.
        EXPECT_EQ(zoomed.right - zoomed.left, before.right - before.left);
        EXPECT_EQ(zoomed.bottom - zoomed.top, before.bottom - before.top);
        EXPECT_EQ(zoomedClient.right, client.right);
        EXPECT_EQ(zoomedClient.bottom, client.bottom);
        SendMessage(main, WM_SYSCOMMAND, SC_RESTORE, 0);
        Pump();
        EXPECT_FALSE(IsZoomed(main));
        RECT after;
        GetWindowRect(main, &after);
        // Restore must bring back all four edges of the window exactly.
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        EXPECT_EQ(after.right, before.right);
        EXPECT_EQ(after.bottom, before.bottom);
        SendMessage(main, WM_CLOSE, 0, 0);
        Pump();
    }
}

// The Menu key and Shift+F10 open the system menu, which window managers leave
// to the window (they keep Alt+Space for their own menu); it offers only the
// window commands that apply, and Preferences opens from it.
TEST_P(CommandBarTest, TheKeyboardOpensTheSystemMenuWithTheItemsThatApply) {
    std::vector<std::string> shown;
    int choose = -1;
    // The hook records the items it was offered and returns the index of Preferences only while
    // choose is set; otherwise it returns -1, which picks nothing.
    SetMenuHook([&](const std::vector<std::string>& items) {
        shown = items;
        auto it = std::find(items.begin(), items.end(), "&Preferences...");
        return choose < 0 ? -1 : static_cast<int>(it - items.begin());
    });
    for (WindowStyle style : {WindowStyle::Standard, WindowStyle::Small}) {
        HWND main = Open(style);
        SetFocus(Box());
        Key(VK_APPS);
        Pump();
        // In a normal window the menu offers Minimize and Maximize but not Restore.
        EXPECT_EQ(shown, (std::vector<std::string>{"Mi&nimize", "Ma&ximize", "&Close\tAlt+F4",
                                                   "&Preferences...", "&About Vesk..."}));
        ShowWindow(main, SW_SHOWMAXIMIZED);
        Pump();
        shown.clear();
        Key(VK_F10, true);
        Pump();
        // Once the window is maximised, Restore takes Maximize's place.
        EXPECT_EQ(shown, (std::vector<std::string>{"&Restore", "Mi&nimize", "&Close\tAlt+F4",
                                                   "&Preferences...", "&About Vesk..."}));
        std::string opened;
        OnNextDialog([&](HWND dialog) {
            opened = Text(dialog);
            TestPressKey(VK_ESCAPE);
        });
        // Setting choose makes the next menu pick Preferences; it is reset at once so later menus
        // pick nothing.
        choose = 1;
        Key(VK_APPS);
        Pump();
        choose = -1;
        EXPECT_EQ(opened, "Vesk Preferences");
        SendMessage(MainWindow(), WM_CLOSE, 0, 0);
        Pump();
    }
}

// Each utility's description shows whole beside its name, and neither list
// cuts a row at its bottom.
// What the bar looks like: on the Qt driver.
using CommandBarLooks = CommandBarTest;
// CommandBarLooks shares the fixture but is run with the Qt driver alone.
INSTANTIATE_TEST_SUITE_P(OnQt, CommandBarLooks, testing::Values(TestDriver::Qt), DriverName);

TEST_P(CommandBarLooks, TheListsShowWholeRows) {
    Open();
    EXPECT_TRUE(TestListShowsWholeRows(GetDlgItem(MainWindow(), kUtilityList)));
    EXPECT_TRUE(TestListShowsWholeRows(GetDlgItem(MainWindow(), kFileList)));
}

// The file list shows a directory in brackets; Enter on [sub] changes the working directory, and
// Enter on a file adds its name and a space to the line.
TEST_P(CommandBarTest, EnterInTheFileListOpensADirectoryOrAddsAFile) {
    Open();
    HWND files = GetDlgItem(MainWindow(), kFileList);
    // Finds the row by its exact text and makes it the current selection.
    auto select = [files](const char* entry) {
        SendMessage(
            files, LB_SETCURSEL,
            static_cast<WPARAM>(SendMessage(files, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(entry))),
            0);
    };
    Type("cat ");
    SetFocus(files);
    select("[sub]");
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(std::filesystem::current_path().filename(), "sub");
    SetFocus(files);
    select("inner.txt");
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(Text(Box()), "cat inner.txt ");
}

// Activating the bar while a utility's dialog is open brings the dialog
// forward with the focus: what is typed next reaches it.
TEST_P(CommandBarTest, ActivatingTheBarBehindADialogBringsTheDialogForward) {
    Open();
    HWND list = GetDlgItem(MainWindow(), kUtilityList);
    LRESULT head =
        SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("head"));
    HWND active = nullptr;
    bool focusInDialog = false;
    // Inside the callback the main window is activated while the dialog is open; the dialog must
    // stay active with the focus in it, so the typed 7 reaches the emptied field 510 and the line
    // becomes head -7.
    OnNextDialog([&](HWND dialog) {
        SetDlgItemText(dialog, 510, "");
        SetFocus(GetDlgItem(dialog, 510));
        TestActivate(MainWindow());
        TestPumpMessages();
        active = GetActiveWindow();
        focusInDialog = IsChild(dialog, GetFocus()) != FALSE;
        TestTypeText("7");
        TestPressKey(VK_RETURN);
        EXPECT_EQ(active, dialog);
    });
    TestDoubleClickListItem(list, static_cast<int>(head));
    Pump();
    EXPECT_TRUE(focusInDialog);
    EXPECT_EQ(Text(Box()), "head -7 ");
}

// Files dropped from a file manager on the command box join the line, each a
// word of its own (quoted where needed); dropped elsewhere on the bar they do
// nothing.
TEST_P(CommandBarTest, FilesDroppedOnTheCommandBoxJoinTheLine) {
    WriteFile(m_work.file("my file.txt"), "x\n");
    HWND main = Open();
    Type("cat");
    RECT box;
    GetWindowRect(Box(), &box);
    // The drop point is the centre of the box, converted to the main window's client coordinates.
    POINT onBox{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    ScreenToClient(main, &onBox);
    std::string a = m_work.file("a.txt");
    std::string spaced = m_work.file("my file.txt");
    TestDropFiles(main, onBox, {a, spaced});
    Pump();
    EXPECT_EQ(Text(Box()), "cat " + a + " \"" + spaced + "\" ");
    EXPECT_EQ(GetFocus(), Box());
    // A drop at 2,2 of the client area misses the box and leaves the line as it was; Enter then
    // runs the line with both files and raises no message.
    TestDropFiles(main, POINT{2, 2}, {a});
    Pump();
    EXPECT_EQ(Text(Box()), "cat " + a + " \"" + spaced + "\" ");
    Key(VK_RETURN);
    Pump();
    EXPECT_TRUE(g_messages.empty());
}

// The invalid flag follows the last check of what the box holds: after Esc
// emptied a refused line, a line the utility list built runs.
TEST_P(CommandBarTest, ALineBuiltAfterARefusedOneThatEscEmptiedRuns) {
    Open();
    // cat < < is refused once while it is typed, and Esc then empties the box.
    Type("cat < <");
    ASSERT_EQ(g_messages.size(), 1u);
    Key(VK_ESCAPE);
    g_messages.clear();
    HWND list = GetDlgItem(MainWindow(), kUtilityList);
    LRESULT pwd =
        SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("pwd"));
    ASSERT_GE(pwd, 0);
    TestDoubleClickListItem(list, static_cast<int>(pwd));
    Pump();
    EXPECT_EQ(Text(Box()), "pwd ");
    Key(VK_RETURN);
    Pump();
    EXPECT_TRUE(g_messages.empty()) << g_messages.front();
    EXPECT_EQ(SendMessage(Box(), CB_GETCOUNT, 0, 0), 1); // it ran
}

// A file picked in the file list is a word of its own, quoted when it holds
// a space.
TEST_P(CommandBarTest, AFileFromTheFileListIsAddedAsAWordOfItsOwn) {
    // Each pass types cat, double-clicks one file, checks the line, then empties it with Esc for
    // the next name.
    WriteFile(m_work.file("my file.txt"), "x\n");
    Open();
    HWND files = GetDlgItem(MainWindow(), kFileList);
    for (const char* name : {"a.txt", "my file.txt"}) {
        Type("cat");
        LRESULT row = SendMessage(files, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(name));
        ASSERT_GE(row, 0) << name;
        TestDoubleClickListItem(files, static_cast<int>(row));
        Pump();
        EXPECT_EQ(Text(Box()), name == std::string("a.txt") ? "cat a.txt " : "cat \"my file.txt\" ");
        Key(VK_ESCAPE);
    }
    EXPECT_TRUE(g_messages.empty());
}

// Down in an emptied box brings the newest line back, whichever line was
// chosen before.
TEST_P(CommandBarTest, TheHistoryKeysStartFromTheNewestLineInAnEmptiedBox) {
    // Both lines run, so the history holds two; in the emptied box the first Down shows the newest
    // and the second the older, each with a trailing space, and after Esc empties it Down starts
    // again from the newest.
    Open();
    for (const char* line : {"cat a.txt > one", "cat a.txt > two"}) {
        Type(line);
        Key(VK_RETURN);
        Pump();
    }
    SetFocus(Box());
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(Text(Box()), "cat a.txt > one ");
    Key(VK_ESCAPE);
    Key(VK_DOWN);
    EXPECT_EQ(Text(Box()), "cat a.txt > two ");
}

// With the permanent history on, closing stores it and the next Open reads it back, with the
// newest line at index 0.
TEST_P(CommandBarTest, ThePermanentHistorySurvivesARestartNewestFirst) {
    StorePermanentHistory(true);
    Open();
    for (const char* line : {"cat a.txt > one", "head a.txt > two"}) {
        Type(line);
        Key(VK_RETURN);
        Pump();
    }
    SendMessage(MainWindow(), WM_CLOSE, 0, 0);
    Pump();
    Open();
    ASSERT_EQ(SendMessage(Box(), CB_GETCOUNT, 0, 0), 2);
    char line[64];
    SendMessage(Box(), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(line));
    EXPECT_STREQ(line, "head a.txt > two");
    SendMessage(Box(), CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(line));
    EXPECT_STREQ(line, "cat a.txt > one");
}

// The callback picks Small (1155) and a buffer of 500 in field 127, then presses Enter; the main
// window is replaced by one without a utility list, and the buffer is raised to 1024 in the stored
// setting, in the window and in vesk.ini.
TEST_P(CommandBarTest, PreferencesReplaceTheWindowAndKeepTheBufferAtLeast1024) {
    HWND first = Open();
    EXPECT_NE(GetDlgItem(first, kUtilityList), nullptr);
    // The class icon is set on the first window so the test can check that the window replacing it
    // shows the program's icon.
    SetClassWord(first, GCW_HICON,
                 reinterpret_cast<LONG_PTR>(LoadIcon(GetProgramInstance(), "VeskIcon")));
    OnNextDialog([](HWND prefs) {
        TestClick(GetDlgItem(prefs, 1155)); // Small
        SetDlgItemText(prefs, 127, "500");
        SetFocus(GetDlgItem(prefs, 127));
        TestPressKey(VK_RETURN);
    });
    SendMessage(first, WM_SYSCOMMAND, 1380, 0);
    Pump();
    EXPECT_FALSE(IsWindow(first));
    ASSERT_NE(MainWindow(), nullptr);
    EXPECT_EQ(GetDlgItem(MainWindow(), kUtilityList), nullptr);
    if (GetParam() == TestDriver::Qt) {
        EXPECT_TRUE(TestHasOwnIcon(MainWindow())); // the program's icon, not a generic one
    }
    EXPECT_EQ(StoredStyle(), WindowStyle::Small);
    EXPECT_EQ(StoredBufferSize(), 1024);
    EXPECT_EQ(WindowBufferSize(), 1024);
    EXPECT_EQ(GetPrivateProfileInt("Window", "Buffer", 0, "vesk.ini"), 1024u);
}

TEST_P(CommandBarTest, PageUpInTheCommandBoxScrollsTheOutputWindow) {
    Open();
    // Sixty lines give the output window a vertical range, and bottom is the position after the
    // last of them.
    for (int i = 0; i < 60; ++i)
        MainOutputWindow()->Printf("line %d\n", i);
    TestPumpMessages(); // the bars follow the text when the window is painted
    HWND output = MainOutputWindow()->Window();
    int bottom = GetScrollPos(output, SB_VERT);
    ASSERT_GT(bottom, 1);
    SetFocus(Box());
    // Page Up in the box moves the output up by one, and Alt+Page Down moves it back again.
    Key(VK_PRIOR);
    EXPECT_EQ(GetScrollPos(output, SB_VERT), bottom - 1);
    Key(VK_NEXT, false, true);
    EXPECT_EQ(GetScrollPos(output, SB_VERT), bottom);
}

// The command-line style spans the full screen width with its bottom on the screen's bottom edge;
// control 1230 ends 10 pixels from the right edge, and no output window is made.
TEST_P(CommandBarTest, TheCommandLineStyleSpansTheScreenAtItsBottom) {
    HWND bar = Open(WindowStyle::CommandLine);
    RECT rect;
    GetWindowRect(bar, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(rect.bottom, GetSystemMetrics(SM_CYSCREEN));
    RECT banner;
    GetWindowRect(GetDlgItem(bar, 1230), &banner);
    EXPECT_EQ(banner.right, GetSystemMetrics(SM_CXSCREEN) - 10);
    EXPECT_EQ(MainOutputWindow(), nullptr);
    EXPECT_EQ(Text(bar), "Vesk"); // named in task lists
}

// Runs every CommandBarTest on both drivers, naming each run by DriverName.
INSTANTIATE_TEST_SUITE_P(Drivers, CommandBarTest, kBothDrivers, DriverName);

} // namespace
