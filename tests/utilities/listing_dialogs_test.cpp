// The cd, ls and find dialogs driven through the layer, and cancelling ls and
// find while they walk.
#include "command/dialog_support.h"
#include "command/executor.h"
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
#include "utilities/cd_pwd.h"
#include "utilities/find.h"
#include "utilities/ls.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Drives the cd, ls and find utility dialogs through the layer with simulated clicks, keys and
// control notifications, then checks the command line each dialog returns. For cd it also checks
// that the working directory changes only when CdRun executes that command. Each ListingDialogs
// test starts in a work directory holding a.c, docs/b.txt and an empty docs/old, and collects
// every message-sink text in m_messages so refusals can be compared word for word. Cancelling adds
// three thousand files under docs so the find and ls walks run long enough for an armed Canceller
// to stop them, then reads the redirected output file. kParameters is the id of the Parameters box
// the ls and find dialogs share.
constexpr int kParameters = 940;

// Searches the whole control from its start (wParam -1) and returns the row index, or the
// control's not-found value when entry is absent; combo boxes pass CB_FINDSTRING, which matches a
// prefix rather than the whole text.
int IndexOf(HWND list, const char* entry, UINT findMessage = LB_FINDSTRINGEXACT) {
    return static_cast<int>(
        SendMessage(list, findMessage, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry)));
}

// Directories appear in these lists in square brackets, as in "[docs]"; messages are pumped
// afterwards so the dialog has handled the double click before the test reads any control.
void DoubleClick(HWND dialog, int listId, const char* entry) {
    HWND list = GetDlgItem(dialog, listId);
    TestDoubleClickListItem(list, IndexOf(list, entry));
    TestPumpMessages();
}

class ListingDialogs : public UtilityDialogFixture {
  protected:
    void SetUp() override {
        // One call makes both docs and docs/old; old is left empty.
        fs::create_directories(m_work.path() / "docs" / "old");
        WriteFile(m_work.file("docs/b.txt"), "b\n");
        WriteFile(m_work.file("a.c"), "a\n");
        // Routing every reported message into m_messages lets tests compare exact text; TearDown
        // resets the sink so the lambda holding this cannot be called after the fixture is gone.
        SetMessageSink([this](const std::string& text) { m_messages.push_back(text); });
    }
    void TearDown() override { SetMessageSink(nullptr); }

    // fs::canonical resolves symlinks, so the result compares equal to the absolute paths the
    // dialogs show and to fs::current_path; called with no name it resolves the work directory,
    // and a path that does not exist makes it throw.
    std::string Canonical(const char* name = "") const {
        return fs::canonical(m_work.path() / name).string();
    }

    std::vector<std::string> m_messages;
};

// The cd dialog browses with its combo box; a simple combo box has no double
// click to simulate, so the test sends the notification the box would send.
void OpenInCombo(HWND dialog, const char* entry) {
    HWND combo = GetDlgItem(dialog, 300);
    // Prefix matching is enough because each bracketed directory name is distinct here.
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(IndexOf(combo, entry, CB_FINDSTRING)), 0);
    // Win16-style packing: wParam carries the control id 300, lParam the combo's handle in its low
    // word and the notification code in its high word.
    SendMessage(dialog, WM_COMMAND, 300, MAKELONG(HwndToWord(combo), CBN_DBLCLK));
    TestPumpMessages();
}

TEST_F(ListingDialogs, CdBrowsingThenCancelKeepsTheDirectory) {
    std::string shown;
    std::string command = Run("cd", CDDLGPROC, [&](HWND dialog) {
        OpenInCombo(dialog, "[docs]");
        OpenInCombo(dialog, "[old]");
        // Control 240 shows the directory browsed to; it is read before Escape closes the dialog.
        shown = Text(dialog, 240);
        TestPressKey(VK_ESCAPE);
    });
    EXPECT_EQ(shown, Canonical("docs/old"));
    EXPECT_EQ(command, "");
    EXPECT_EQ(fs::current_path(), Canonical());
}

TEST_F(ListingDialogs, CdOkNamesTheDirectoryReachedAndChangesNothingYet) {
    std::string command = Run("cd", CDDLGPROC, [&](HWND dialog) {
        OpenInCombo(dialog, "[docs]");
        SetFocus(GetDlgItem(dialog, IDOK));
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(command, "cd " + Canonical("docs"));
    EXPECT_EQ(fs::current_path(), Canonical());
    // Only running the command moves the process; CdRun returns 1 here and 0 for the missing
    // directory further down.
    EXPECT_EQ(CdRun(command.c_str()), 1);
    EXPECT_EQ(fs::current_path(), Canonical("docs"));
}

// From the keyboard: the arrows choose an entry, Enter opens it, and Enter
// in the emptied field names the directory reached.
TEST_F(ListingDialogs, CdBrowsesByKeysAndEnterOnAnEmptyFieldNamesTheDirectoryReached) {
    std::string command = Run("cd", CDDLGPROC, [&](HWND dialog) {
        HWND combo = GetDlgItem(dialog, 300);
        SetFocus(combo);
        int docs = IndexOf(combo, "[docs]", CB_FINDSTRING);
        // Down is pressed docs + 1 times, one more than the row index (three presses for row 2),
        // so the test relies on the first press selecting row 0.
        for (int row = 0; row <= docs; ++row)
            TestPressKey(VK_DOWN);
        TestPumpMessages();
        EXPECT_EQ(Text(dialog, 300), "[docs]");
        TestPressKey(VK_RETURN);
        TestPumpMessages();
        EXPECT_EQ(Text(dialog, 240), Canonical("docs"));
        // Opening an entry empties the edit field, which is why the next Enter names the directory
        // reached instead of opening another entry.
        EXPECT_EQ(Text(dialog, 300), "");
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(command, "cd " + Canonical("docs"));
    EXPECT_EQ(fs::current_path(), Canonical());
}

TEST_F(ListingDialogs, CdPathTypedInTheComboBoxIsTheCommand) {
    std::string command = Run("cd", CDDLGPROC, [&](HWND dialog) {
        SetFocus(GetDlgItem(dialog, 300));
        TestTypeText("docs/old");
        TestPumpMessages();
        TestPressKey(VK_RETURN);
    });
    // Typed text goes into the command as typed, relative and unresolved, unlike browsed
    // directories, which come back canonical.
    EXPECT_EQ(command, "cd docs/old");
    EXPECT_EQ(fs::current_path(), Canonical());
}

TEST_F(ListingDialogs, CdToAMissingDirectoryKeepsTheOldOne) {
    // A failed change returns 0, reports through the message sink and leaves the working directory
    // as it was.
    EXPECT_EQ(CdRun("cd nosuch"), 0);
    EXPECT_EQ(m_messages, std::vector<std::string>{"Cannot change directory to nosuch"});
    EXPECT_EQ(fs::current_path(), Canonical());
}

TEST_F(ListingDialogs, LsCheckBoxesAndDirectoryMakeTheCommand) {
    std::string parameters;
    std::string command = Run("ls", LSDLGPROC, [&](HWND dialog) {
        Click(dialog, 530); // -l
        Click(dialog, 100); // -a
        Click(dialog, 950); // -p
        Click(dialog, 530); // -l off again
        // The second click on 530 clears -l again, so only -a and -p remain, joined as "-ap " with
        // the trailing space every built command here ends with.
        parameters = Text(dialog, kParameters);
        DoubleClick(dialog, 300, "[docs]");
        SetFocus(GetDlgItem(dialog, IDOK));
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(parameters, "-ap ");
    EXPECT_EQ(command, "ls -ap " + Canonical("docs") + "/*.* ");
}

TEST_F(ListingDialogs, LsParametersTypedSetTheCheckBoxes) {
    UINT all = 0, longListing = 0, paths = 0;
    std::string command = Run("ls", LSDLGPROC, [&](HWND dialog) {
        // Typed parameters are parsed back into the check boxes: -pl checks 530 and 950, leaves
        // 100 clear, and src passes through into the command.
        TypeInto(dialog, kParameters, "-pl src");
        all = IsDlgButtonChecked(dialog, 100);
        longListing = IsDlgButtonChecked(dialog, 530);
        paths = IsDlgButtonChecked(dialog, 950);
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(all, 0u);
    EXPECT_EQ(longListing, 1u);
    EXPECT_EQ(paths, 1u);
    EXPECT_EQ(command, "ls -pl src ");
}

TEST_F(ListingDialogs, FindParametersSetTheControlsAndControlsTheParameters) {
    std::string size, sizeAfterSign, name;
    UINT larger = 0;
    std::string command = Run("find", FINDDLGPROC, [&](HWND dialog) {
        TypeInto(dialog, kParameters, "src -size +5 -name *.c");
        // "-size +5" fills box 1100 with 5 and checks Larger (1130); clicking Smaller then
        // rewrites only the sign, giving "-size -5" in the Parameters box.
        size = Text(dialog, 1100);
        larger = IsDlgButtonChecked(dialog, 1130);
        name = Text(dialog, 360);
        Click(dialog, 1120); // Smaller
        sizeAfterSign = Text(dialog, kParameters);
        // With no sign button chosen for the time, the value is appended bare as "-mtime 7".
        TypeInto(dialog, 550, "7"); // Time, no sign chosen
        SetFocus(GetDlgItem(dialog, IDOK));
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(size, "5");
    EXPECT_EQ(larger, 1u);
    EXPECT_EQ(name, "*.c");
    EXPECT_EQ(sizeAfterSign, "src -size -5 -name *.c ");
    EXPECT_EQ(command, "find src -size -5 -name *.c -mtime 7 ");
}

TEST_F(ListingDialogs, FindOperatorButtonsAndDirectoriesEnterTheParameters) {
    std::string command = Run("find", FINDDLGPROC, [&](HWND dialog) {
        TypeInto(dialog, 1100, "10");
        Click(dialog, 470); // "("
        TestPumpMessages();
        DoubleClick(dialog, 240, "[docs]");
        Click(dialog, 150); // Add current directory
        SetFocus(GetDlgItem(dialog, IDOK));
        TestPressKey(VK_RETURN);
    });
    // The docs path appears once, at the front before the options typed earlier, while "(" stays
    // where it was entered, after "-size 10".
    EXPECT_EQ(command, "find " + Canonical("docs") + " -size 10 ( ");
}

TEST_F(ListingDialogs, FindNewerFilesAreLimitedToTwo) {
    std::string command = Run("find", FINDDLGPROC, [&](HWND dialog) {
        // List 340 picks -newer reference files: a.c is added as is, [docs] is opened, b.txt is
        // then added with its canonical docs path, and the second b.txt is refused with one
        // message.
        DoubleClick(dialog, 340, "a.c");
        DoubleClick(dialog, 340, "[docs]");
        DoubleClick(dialog, 340, "b.txt");
        DoubleClick(dialog, 340, "b.txt");
        SetFocus(GetDlgItem(dialog, IDOK));
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(command, "find -newer a.c -newer " + Canonical("docs") + "/b.txt ");
    EXPECT_EQ(m_messages,
              std::vector<std::string>{"FIND: No more than two 'newer'\ncommands may be entered."});
}

// Choosing a file type adds a -name test; a third is refused.
TEST_F(ListingDialogs, FindFileTypesAddNamesUpToTwo) {
    // Empty values under the FileTypes section of vesk.ini are enough to make combo 1260 list
    // these patterns.
    for (const char* type : {"*.c", "*.h", "*.txt"})
        WritePrivateProfileString("FileTypes", type, "", "vesk.ini");
    std::string command = Run("find", FINDDLGPROC, [&](HWND dialog) {
        HWND combo = GetDlgItem(dialog, 1260);
        for (const char* type : {"*.h", "*.txt", "*.c"}) {
            SendMessage(combo, CB_SETCURSEL,
                        static_cast<WPARAM>(IndexOf(combo, type, CB_FINDSTRING)), 0);
            // Sends the CBN_SELCHANGE a user's choice would raise; each accepted type adds one
            // -name test, and the third, *.c, is refused with a message.
            SendMessage(dialog, WM_COMMAND, 1260, MAKELONG(HwndToWord(combo), CBN_SELCHANGE));
            TestPumpMessages();
        }
        SetFocus(GetDlgItem(dialog, IDOK));
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(command, "find -name *.h -name *.txt ");
    EXPECT_EQ(m_messages,
              std::vector<std::string>{"FIND: No more than two file\nnames may be entered"});
}

class Cancelling : public ListingDialogs {
  protected:
    void SetUp() override {
        ListingDialogs::SetUp();
        // Three thousand empty files lengthen the walk of docs so the canceller can act before it
        // ends.
        for (int i = 0; i < 3000; ++i)
            WriteFile(m_work.file("docs/f" + std::to_string(i)), "");
    }

    void CancelNext(const char* caption) {
        // The tests pass the caption of the window to cancel, here the utility's own name.
        m_canceller.Arm(caption);
    }

    Canceller m_canceller;
    TestOutputWindow m_output;
};

TEST_F(Cancelling, FindStopsTheWalkAndSaysNothingWasFound) {
    CancelNext("find");
    // A cancelled find still returns 1 and writes "No files found" into the redirected file.
    EXPECT_EQ(FindRun("find docs  > found"), 1);
    EXPECT_EQ(ReadFile(m_work.file("found")), "No files found\n");
}

TEST_F(Cancelling, LsStopsAndWritesWhatItListed) {
    CancelNext("ls");
    EXPECT_EQ(LsRun("ls docs  > listed"), 1);
    std::string listed = ReadFile(m_work.file("listed"));
    // The bound is 6 bytes, the length of "f0000\n", times 3000, i.e. 18000 bytes; the second
    // check requires any non-empty listing to end on a newline so no line is left half written.
    EXPECT_LT(listed.size(), std::string("f0000\n").size() * 3000);
    EXPECT_TRUE(listed.empty() || listed.back() == '\n') << "a line was cut";
}

} // namespace
