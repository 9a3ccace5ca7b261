// The Save As dialog driven through the layer as the user drives it: typing
// names, moving about with the keys and the mouse, answering its questions.
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/file_dialog.h"
#include "platform/core/window.h"
#include "support/layer_testing.h"
#include "support/message_boxes.h"
#include "support/test_env.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The result of one GetSaveFileName call: its return value and the caller's buffer, read as a
// NUL-terminated string once the call is over.
struct Outcome {
    BOOL answer = FALSE;
    std::string file; // what lpstrFile holds afterwards
};

// Text of one control of the dialog, found by its id.
std::string Text(HWND dialog, int id) {
    return WindowText(GetDlgItem(dialog, id));
}

// Row of an exact entry in a list box, searched from the top because the start index is -1. It is
// negative when the entry is absent, which the tests use to show that an entry is not in a list.
int IndexOf(HWND dialog, int listId, const char* entry) {
    return static_cast<int>(SendDlgItemMessage(dialog, listId, LB_FINDSTRINGEXACT,
                                               static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(entry)));
}

// A key handled at once. The key that closes the dialog is pressed with
// TestPressKey instead: the dialog's own loop must take it.
void Press(WPARAM key, bool shift = false, bool alt = false) {
    TestPressKey(key, shift, false, alt);
    // Pumping lets the dialog handle the key before the caller reads its state.
    TestPumpMessages();
}

// Typed text goes to whatever control has the focus, and is handled before this returns.
void Type(const std::string& text) {
    TestTypeText(text);
    TestPumpMessages();
}

// Moves a list's choice to an entry with the arrow keys.
void ChooseByKeys(HWND dialog, int listId, const char* entry) {
    int index = IndexOf(dialog, listId, entry);
    ASSERT_GE(index, 0) << entry;
    // Home first puts the choice on row 0, so index presses of Down land on the entry whatever was
    // chosen before; an entry at row 2 takes Home and two Downs. Keys go to the focused control,
    // so the caller must first put the focus in the list, as the tests do with Alt and a letter.
    Press(VK_HOME);
    for (int row = 0; row < index; ++row)
        Press(VK_DOWN);
}

void DoubleClick(HWND dialog, int listId, const char* entry) {
    // The ASSERT ends the drive at once when the entry is missing, so no click lands on a wrong
    // row.
    int index = IndexOf(dialog, listId, entry);
    ASSERT_GE(index, 0) << entry;
    TestDoubleClickListItem(GetDlgItem(dialog, listId), index);
    TestPumpMessages();
}

// A work directory with a subdirectory holding a file and a directory, and a
// file beside it.
class SaveAs : public BothDrivers {
  protected:
    // Builds docs, docs/old, docs/b.txt and a.c under the work directory; the tests' expected
    // paths and list entries rest on this layout.
    void SetUp() override {
        BothDrivers::SetUp();
        fs::create_directories(m_work.path() / "docs" / "old");
        WriteFile(m_work.file("docs/b.txt"), "b\n");
        WriteFile(m_work.file("a.c"), "a\n");
    }
    void TearDown() override { FailOnUnexpectedMessageBoxes(); }

    // The whole path of a name in the work directory.
    std::string Path(const std::string& name = "") const {
        // canonical resolves links and dots, so expected paths compare equal to the resolved
        // directory the dialog shows. The empty name gives the work directory itself, as Path() is
        // used for the starting directory.
        fs::path path = fs::canonical(m_work.path());
        return name.empty() ? path.string() : (path / name).string();
    }

    // Runs the dialog, driven by `drive`, and checks that the current
    // directory is the same afterwards.
    Outcome Run(std::function<void(HWND)> drive, OPENFILENAME ofn = {},
                const std::string& initialName = "") {
        // The buffer starts zeroed, so copying the initial name without its NUL still leaves a
        // terminated string; initialName must be shorter than 512 characters.
        std::vector<char> buffer(512, '\0');
        std::memcpy(buffer.data(), initialName.c_str(), initialName.size());
        ofn.lpstrFile = buffer.data();
        // A zero nMaxFile offers the whole buffer; a test that sets a smaller one can make the
        // dialog refuse a path the buffer would hold.
        if (ofn.nMaxFile == 0)
            ofn.nMaxFile = static_cast<DWORD>(buffer.size());
        // Taken before the dialog opens, since the dialog moves from directory to directory while
        // it is open.
        fs::path before = fs::current_path();
        // drive is given the dialog that GetSaveFileName opens; each drive in this file ends with
        // the key or click that closes it.
        OnNextDialog(std::move(drive));
        Outcome outcome;
        outcome.answer = GetSaveFileName(&ofn);
        // Read after the call, so it holds what the dialog left: the full path on success, or the
        // initial name when the answer is FALSE.
        outcome.file = buffer.data();
        // Checked whatever the answer, including after Cancel and refusals.
        EXPECT_EQ(fs::current_path(), before);
        return outcome;
    }

    TempDir m_work;
    // Declared after m_work, so it is built once the directory exists and destroyed before the
    // directory is.
    ChangeDir m_into{m_work.path()};
};

TEST_P(SaveAs, StartsWithTheInitialNameSelectedAndShowsTheDirectoryAndItsEntries) {
    std::string shown;
    std::string title;
    std::vector<int> entries;
    Outcome outcome = Run(
        [&](HWND dialog) {
            title = WindowText(dialog);
            shown = Text(dialog, kSaveDirectoryText);
            // Each list is searched for both a file and a directory name, so the results show
            // which list holds which kind of entry; the directory list is also expected to hold
            // "[-c-]".
            entries = {IndexOf(dialog, kSaveFileList, "a.c"),
                       IndexOf(dialog, kSaveFileList, "[docs]"),
                       IndexOf(dialog, kSaveDirectoryList, "[docs]"),
                       IndexOf(dialog, kSaveDirectoryList, "a.c"),
                       IndexOf(dialog, kSaveDirectoryList, "[-c-]")};
            EXPECT_EQ(Text(dialog, kSaveNameBox), "draft.txt");
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kSaveNameBox));
            Type("report.txt"); // replaces the selected initial name
            // TestPressKey, not Press: the dialog's own loop must take the Enter that closes it.
            TestPressKey(VK_RETURN);
        },
        {}, "draft.txt");
    EXPECT_EQ(title, "Save As");
    EXPECT_EQ(shown, Path());
    EXPECT_GE(entries[0], 0);
    EXPECT_LT(entries[1], 0); // directories are not files
    EXPECT_GE(entries[2], 0);
    EXPECT_LT(entries[3], 0); // nor files directories
    EXPECT_GE(entries[4], 0);
    EXPECT_TRUE(outcome.answer);
    EXPECT_EQ(outcome.file, Path("report.txt"));
}

TEST_P(SaveAs, IsOwnedWithItsOwnerDisabledAndCarriesTheTitleGiven) {
    // A visible popup to own the dialog; the dialog is expected to be its child and to disable it
    // while open.
    HWND owner = CreateWindow("static", "Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 300,
                              200, nullptr, nullptr, GetProgramInstance(), nullptr);
    ASSERT_NE(owner, nullptr);
    bool ownerEnabled = true;
    HWND parent = nullptr;
    std::string title;
    OPENFILENAME ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrTitle = "Save Output As";
    Run(
        [&](HWND dialog) {
            // Read inside drive, while the dialog is open; once the call returns the owner must be
            // enabled again.
            ownerEnabled = IsWindowEnabled(owner);
            parent = GetParent(dialog);
            title = WindowText(dialog);
            TestPressKey(VK_ESCAPE);
        },
        ofn);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_EQ(parent, owner);
    EXPECT_EQ(title, "Save Output As");
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

// A relative name is taken in the directory shown, which starts as the one
// asked for; a path may lead elsewhere.
TEST_P(SaveAs, ATypedNameGivesTheFullPath) {
    struct Case {
        const char* name;
        const char* initialDirectory;
        const char* typed;
        const char* expected; // in the work directory
    };
    // Each case runs a fresh dialog. Backslashes are read as separators; starting in docs/old,
    // "../../r.txt" climbs two levels to the work directory; a missing initial directory falls
    // back to the current one, the work directory.
    const Case cases[] = {
        {"plain name", nullptr, "report.txt", "report.txt"},
        {"in a subdirectory", nullptr, "docs/report.txt", "docs/report.txt"},
        {"backslash separator", nullptr, "docs\\old\\r.txt", "docs/old/r.txt"},
        {"in the initial directory", "docs", "r.txt", "docs/r.txt"},
        {"up from the initial directory", "docs/old", "../../r.txt", "r.txt"},
        {"initial directory missing", "nosuch", "r.txt", "r.txt"},
        {"name with spaces", nullptr, "my notes.txt", "my notes.txt"},
    };
    for (const Case& c : cases) {
        OPENFILENAME ofn;
        ofn.lpstrInitialDir = c.initialDirectory;
        Outcome outcome = Run(
            [&](HWND) {
                Type(c.typed);
                TestPressKey(VK_RETURN);
            },
            ofn);
        EXPECT_TRUE(outcome.answer) << c.name;
        EXPECT_EQ(outcome.file, Path(c.expected)) << c.name;
    }
    // An absolute path is taken as it stands, whatever directory is shown.
    std::string absolute = Path("docs/old/abs.txt");
    Outcome outcome = Run([&](HWND) {
        Type(absolute);
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(outcome.file, absolute);
}

TEST_P(SaveAs, TabWalksNameFilesDirectoriesOkCancelAndMnemonicsReachTheControls) {
    std::vector<int> order;
    std::vector<int> reached;
    Run([&](HWND) {
        // The focus starts in the name box, so five Tabs go round all five controls and come back
        // to it.
        for (int i = 0; i < 5; ++i) {
            Press(VK_TAB);
            order.push_back(GetDlgCtrlID(GetFocus()));
        }
        // Alt with F, D and N moves the focus to the file list, the directory list and the name
        // box in turn.
        for (WPARAM letter : {'F', 'D', 'N'}) {
            Press(letter, false, true);
            reached.push_back(GetDlgCtrlID(GetFocus()));
        }
        TestPressKey(VK_ESCAPE);
    });
    EXPECT_EQ(order, (std::vector<int>{kSaveFileList, kSaveDirectoryList, IDOK, IDCANCEL,
                                       kSaveNameBox}));
    EXPECT_EQ(reached, (std::vector<int>{kSaveFileList, kSaveDirectoryList, kSaveNameBox}));
}

// From the keyboard alone: into a subdirectory with the arrows and Enter,
// back to the name box, a name, Enter.
TEST_P(SaveAs, EnterInTheDirectoryListOpensTheChosenDirectory) {
    std::string shown;
    bool stayedInList = false;
    bool listsFollowed = false;
    Outcome outcome = Run([&](HWND dialog) {
        // Alt+D first, so the arrow keys go to the directory list.
        Press('D', false, true);
        ChooseByKeys(dialog, kSaveDirectoryList, "[docs]");
        // Press, since Enter on a directory opens it and keeps the dialog; both lists are then
        // refilled for docs.
        Press(VK_RETURN);
        shown = Text(dialog, kSaveDirectoryText);
        stayedInList = GetFocus() == GetDlgItem(dialog, kSaveDirectoryList);
        listsFollowed = IndexOf(dialog, kSaveFileList, "b.txt") >= 0 &&
                        IndexOf(dialog, kSaveDirectoryList, "[old]") >= 0;
        // Back to the name box; the typed name is now taken in docs, the directory shown.
        Press('N', false, true);
        Type("new.txt");
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(shown, Path("docs"));
    EXPECT_TRUE(stayedInList);
    EXPECT_TRUE(listsFollowed);
    EXPECT_TRUE(outcome.answer);
    EXPECT_EQ(outcome.file, Path("docs/new.txt"));
}

TEST_P(SaveAs, EnterOnAChosenFileNamesItInTheNameBox) {
    std::string named;
    bool focusInNameBox = false;
    Outcome outcome = Run([&](HWND dialog) {
        Press('F', false, true);
        ChooseByKeys(dialog, kSaveFileList, "a.c");
        // Enter on a chosen file copies its name into the name box and moves the focus there; only
        // the second Enter closes the dialog.
        Press(VK_RETURN);
        named = Text(dialog, kSaveNameBox);
        focusInNameBox = GetFocus() == GetDlgItem(dialog, kSaveNameBox);
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(named, "a.c");
    EXPECT_TRUE(focusInNameBox);
    EXPECT_TRUE(outcome.answer); // no question without OFN_OVERWRITEPROMPT
    EXPECT_EQ(outcome.file, Path("a.c"));
}

TEST_P(SaveAs, EnterInAListWithNothingChosenTakesTheTypedName) {
    Outcome outcome = Run([&](HWND) {
        Type("typed.txt");
        // The file list gets the focus with nothing chosen in it, so the Enter falls back to the
        // name typed in the box.
        Press('F', false, true);
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(outcome.file, Path("typed.txt"));
}

TEST_P(SaveAs, DoubleClicksOpenADirectoryAndNameAFile) {
    std::vector<std::string> shown;
    Outcome outcome = Run([&](HWND dialog) {
        DoubleClick(dialog, kSaveDirectoryList, "[docs]");
        shown.push_back(Text(dialog, kSaveDirectoryText));
        // "[..]" goes back up from docs to the work directory.
        DoubleClick(dialog, kSaveDirectoryList, "[..]");
        shown.push_back(Text(dialog, kSaveDirectoryText));
        DoubleClick(dialog, kSaveFileList, "a.c");
        shown.push_back(Text(dialog, kSaveNameBox));
        // OK closes the dialog with the name the double-click put in the box.
        TestClick(GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(shown, (std::vector<std::string>{Path("docs"), Path(), "a.c"}));
    EXPECT_EQ(outcome.file, Path("a.c"));
}

// OK on a name that is a directory opens it and empties the box; an empty
// box only beeps.
TEST_P(SaveAs, ATypedDirectoryOpensInsteadOfClosing) {
    struct Step {
        const char* typed;
        const char* shown; // in the work directory
    };
    // Each step starts where the previous one left: "docs", then ".." back up, "docs/old/" with a
    // trailing slash, "../" up to docs, "old\\" with a backslash, and "../.." from docs/old up two
    // levels to the work directory.
    const Step steps[] = {{"docs", "docs"},  {"..", ""},         {"docs/old/", "docs/old"},
                          {"../", "docs"},   {"old\\", "docs/old"}, {"../..", ""}};
    std::vector<std::string> shown;
    std::vector<std::string> boxes;
    Outcome outcome = Run([&](HWND dialog) {
        for (const Step& step : steps) {
            Type(step.typed);
            // Press, not TestPressKey, since OK on a directory keeps the dialog open.
            Press(VK_RETURN);
            shown.push_back(Text(dialog, kSaveDirectoryText));
            boxes.push_back(Text(dialog, kSaveNameBox));
        }
        Press(VK_RETURN); // the box is empty
        EXPECT_TRUE(IsWindowVisible(dialog));
        TestPressKey(VK_ESCAPE);
    });
    std::vector<std::string> expected;
    for (const Step& step : steps)
        expected.push_back(Path(step.shown));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(boxes, std::vector<std::string>(std::size(steps), ""));
    // The Escape at the end closes the dialog without a name.
    EXPECT_FALSE(outcome.answer);
}

TEST_P(SaveAs, AnExistingFileAsksAndNoKeepsTheDialog) {
    std::vector<MessageBoxCall> asked;
    SetMessageBoxHook([&](const MessageBoxCall& call) {
        asked.push_back(call);
        // The first question is answered No and every later one Yes.
        return asked.size() == 1 ? IDNO : IDYES;
    });
    bool openAfterNo = false;
    std::string boxAfterNo;
    OPENFILENAME ofn;
    ofn.Flags = OFN_OVERWRITEPROMPT;
    ofn.lpstrTitle = "Save Listing";
    Outcome outcome = Run(
        [&](HWND dialog) {
            Type("docs/b.txt");
            // After No the dialog stays open and the name stays in the box, so this Enter is
            // handled at once; the second Enter is answered Yes and closes the dialog.
            Press(VK_RETURN);
            openAfterNo = IsWindowVisible(dialog);
            boxAfterNo = Text(dialog, kSaveNameBox);
            TestPressKey(VK_RETURN);
        },
        ofn);
    // Exactly two questions, one for each Enter on the existing file.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, Path("docs/b.txt") + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(asked[0].caption, "Save Listing");
    EXPECT_EQ(asked[0].type, MB_YESNO | MB_ICONEXCLAMATION);
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(boxAfterNo, "docs/b.txt");
    EXPECT_TRUE(outcome.answer);
    EXPECT_EQ(outcome.file, Path("docs/b.txt"));
    EXPECT_EQ(ReadFile(m_work.file("docs/b.txt")), "b\n"); // the dialog writes nothing
}

TEST_P(SaveAs, ANewFileAsksNothing) {
    OPENFILENAME ofn;
    ofn.Flags = OFN_OVERWRITEPROMPT;
    Outcome outcome = Run(
        [&](HWND) {
            Type("docs/new.txt");
            TestPressKey(VK_RETURN);
        },
        ofn);
    EXPECT_EQ(outcome.file, Path("docs/new.txt"));
}

// A name in a directory that cannot take it is reported and the dialog stays.
TEST_P(SaveAs, ADirectoryThatCannotTakeTheFileIsReported) {
    struct Case {
        const char* typed;
        std::string message;
    };
    // A name inside a directory reports "Cannot save in" that directory with the system's reason;
    // a name ending in a slash asks to open a directory, so it reports "Cannot open". For
    // "docs/gone/deeper/r.txt" the message names the innermost directory, not the first one
    // missing.
    const Case cases[] = {
        {"nosuch/r.txt", "Cannot save in " + Path("nosuch") + ": No such file or directory"},
        {"docs/gone/deeper/r.txt",
         "Cannot save in " + Path("docs/gone/deeper") + ": No such file or directory"},
        {"a.c/r.txt", "Cannot save in " + Path("a.c") + ": Not a directory"},
        {"nosuch/", "Cannot open " + Path("nosuch") + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        std::vector<MessageBoxCall> reported;
        // A fresh hook per case records the reports and answers each with OK.
        SetMessageBoxHook([&](const MessageBoxCall& call) {
            reported.push_back(call);
            return IDOK;
        });
        bool stayed = false;
        Outcome outcome = Run([&](HWND dialog) {
            Type(c.typed);
            Press(VK_RETURN);
            // Staying means the dialog is still shown and the name box still holds the text as
            // typed.
            stayed = IsWindowVisible(dialog) && Text(dialog, kSaveNameBox) == c.typed;
            TestPressKey(VK_ESCAPE);
        });
        ASSERT_EQ(reported.size(), 1u) << c.typed;
        EXPECT_EQ(reported[0].text, c.message);
        EXPECT_EQ(reported[0].caption, "Save As");
        EXPECT_TRUE(stayed) << c.typed;
        EXPECT_FALSE(outcome.answer) << c.typed;
    }
}

// Cancel leaves the buffer as it was and the current directory where it was,
// however far the dialog wandered.
TEST_P(SaveAs, CancelAndEscAnswerFalse) {
    for (bool escape : {false, true}) {
        Outcome outcome = Run(
            [&](HWND dialog) {
                DoubleClick(dialog, kSaveDirectoryList, "[docs]");
                DoubleClick(dialog, kSaveDirectoryList, "[old]");
                // The typed name and the directories visited are all dropped; the buffer still
                // holds "kept.txt".
                Type("other.txt");
                if (escape)
                    TestPressKey(VK_ESCAPE);
                else
                    TestClick(GetDlgItem(dialog, IDCANCEL));
            },
            {}, "kept.txt");
        EXPECT_FALSE(outcome.answer) << escape;
        EXPECT_EQ(outcome.file, "kept.txt") << escape;
    }
}

// The path and its NUL must fit in nMaxFile; a path one longer is refused
// and nothing is written.
TEST_P(SaveAs, ABufferTooSmallForThePathAnswersFalse) {
    std::string path = Path("report.txt");
    // The path length plus one holds the path and its NUL; the path length alone is one short. A
    // path of 30 characters fits in 31 and is refused in 30.
    for (DWORD size : {static_cast<DWORD>(path.size() + 1), static_cast<DWORD>(path.size())}) {
        OPENFILENAME ofn;
        ofn.nMaxFile = size;
        Outcome outcome = Run(
            [&](HWND) {
                Type("report.txt");
                TestPressKey(VK_RETURN);
            },
            ofn, "x");
        bool fits = size > path.size();
        EXPECT_EQ(outcome.answer, fits ? TRUE : FALSE) << size;
        EXPECT_EQ(outcome.file, fits ? path : "x") << size;
    }
}

// Not run per driver: these calls answer before any dialog opens.
TEST(SaveAsArguments, AMissingBufferAnswersFalseAtOnce) {
    char file[8] = "x";
    OPENFILENAME ofn;
    // Three calls each lack something: the structure itself, then a buffer, then the buffer's
    // size.
    EXPECT_FALSE(GetSaveFileName(nullptr));
    EXPECT_FALSE(GetSaveFileName(&ofn));
    ofn.lpstrFile = file;
    EXPECT_FALSE(GetSaveFileName(&ofn)); // nMaxFile 0
}

// Every SaveAs test runs once for each driver in kBothDrivers, named by DriverName.
INSTANTIATE_TEST_SUITE_P(Drivers, SaveAs, kBothDrivers, DriverName);

} // namespace
