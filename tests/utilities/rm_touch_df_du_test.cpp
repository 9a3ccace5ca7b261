// rm, touch, df and du run inside the test: touch against a fixed clock, df on
// file systems of any size, cancelling the tree walks, and the four dialogs.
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
#include "support/host_seams.h"
#include "support/test_env.h"
#include "utilities/df.h"
#include "utilities/du.h"
#include "utilities/rm.h"
#include "utilities/touch.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Control identifiers of the rm, df and du dialogs, passed to GetDlgItem and IsDlgButtonChecked by
// the dialog tests below.
constexpr int kChangeDirectoryBox = 160;
constexpr int kRecursiveBox = 1000;
constexpr int kRmList = 380;
constexpr int kDriveList = 250;
constexpr int kDfAllBox = 610;
constexpr int kDfTotalBox = 800;
constexpr int kDuAddCurrent = 150;
constexpr int kDuAllBox = 610;

// Whole seconds of the last write time. If stat fails, the zeroed struct makes this return 0.
std::int64_t WriteTimeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return static_cast<std::int64_t>(info.st_mtim.tv_sec);
}

// The base TearDown is overridden so that every test hands back the real clock, the real volume
// figures and no output window, and deletes the ini file that the df tests write.
class FileUtilities : public UtilityDialogFixture {
  protected:
    void TearDown() override {
        SetHostTimeForTest(std::nullopt);
        SetVolumeFiguresForTest(std::nullopt);
        SetMainOutputWindow(nullptr);
        std::filesystem::remove(IniPath());
    }

    static std::string IniPath() { return std::string(std::getenv("VESK_HOME")) + "/vesk.ini"; }

};

// Each case resets all three files, so the result of one case cannot leak into the next.
TEST_F(FileUtilities, TouchSetsThePresentMinuteWithNoSeconds) {
    // 2026-03-29 00:59:59 UTC: the last second of a minute on a day that
    // summer time begins in Europe.
    constexpr std::int64_t kLastSecond = 1774745999;
    struct Case {
        const char* line;
        std::vector<std::string> touched;
        std::vector<std::string> untouched;
    };
    // The third case names c.log on the line, yet it expects the names read from list (one ending
    // in CRLF, one in a bare LF) to be touched and c.log to be left alone.
    for (const Case& c : {Case{"touch a.txt b.txt", {"a.txt", "b.txt"}, {"c.log"}},
                          Case{"touch *.txt", {"a.txt", "b.txt"}, {"c.log"}},
                          Case{"touch c.log < list", {"a.txt", "b.txt"}, {"c.log"}}}) {
        SCOPED_TRACE(c.line);
        for (const char* name : {"a.txt", "b.txt", "c.log"}) {
            WriteFile(m_work.file(name), "x");
            // Sets the time to the clock's epoch, which can never equal the expected stamp. A file
            // that touch skipped therefore fails the expectation.
            fs::last_write_time(m_work.file(name), fs::file_time_type{});
        }
        WriteFile(m_work.file("list"), "a.txt\r\nb.txt\n");
        SetHostTimeForTest(kLastSecond);
        EXPECT_EQ(TouchRun(c.line), 1);
        for (const std::string& name : c.touched)
            EXPECT_EQ(WriteTimeOf(m_work.file(name)), kLastSecond - 59) << name;
        for (const std::string& name : c.untouched)
            EXPECT_NE(WriteTimeOf(m_work.file(name)), kLastSecond - 59) << name;
    }
}

struct DfCase {
    const char* name;
    HostVolumeFigures figures;
    const char* line;
    const char* ini;
    std::string expected;
};

// Each expected figure follows from the figures: the first field times the second, divided by
// 1000, gives KBYTES. For example, 4000 × 2500000000 / 1000 = 10000000000. USED uses the second
// field less the third. AVAIL uses the fourth, which gives 500000000 × 4000 / 1000 = 2000000000.
TEST_F(FileUtilities, DfFiguresAreWholeOnFileSystemsOfAnySize) {
    const std::string header = "DRIVE  KBYTES    USED   AVAIL   %\n";
    // 10 TB with 2.5 TB free of which 2 TB are available to users.
    HostVolumeFigures tenTerabytes{4000, 2500000000, 625000000, 500000000};
    for (const DfCase& c :
         {DfCase{"ten_megabytes",
                 {1000, 10000, 2500, 2500},
                 "df",
                 "",
                 header + "  C:    10000    7500    2500  75%\n"},
          DfCase{"ten_terabytes", tenTerabytes, "df c:", "",
                 header + "  c:  10000000000 7500000000 2000000000  75%\n"},
          DfCase{"every_drive_and_the_total", tenTerabytes, "df -t -a d:", "[Drives]\nD=/tmp\n",
                 header + "  c:  10000000000 7500000000 2000000000  75%\n"
                          "  d:  10000000000 7500000000 2000000000  75%\n"
                          "\nTOTAL KBYTES FREE:  4000000000\n"},
          DfCase{"an_empty_file_system_shows_nothing",
                 {4096, 0, 0, 0},
                 "df -t",
                 "",
                 header + "\nTOTAL KBYTES FREE:  0\n"},
          DfCase{"a_full_one",
                 {512, 1ull << 40, 0, 0},
                 "df",
                 "",
                 header + "  C:  562949953421 562949953421       0 100%\n"}}) {
        SCOPED_TRACE(c.name);
        WriteFile(IniPath(), c.ini);
        SetVolumeFiguresForTest(c.figures);
        // Output is redirected to a file in the work directory so the whole text can be compared.
        EXPECT_EQ(DfRun((std::string(c.line) + " > out").c_str()), 1);
        EXPECT_EQ(ReadFile(m_work.file("out")), c.expected);
    }
}

// Runs a line with a progress dialog that is cancelled at its first poll.
int RunCancelled(const char* caption, int (*run)(const char*), const char* line) {
    // Both objects stay alive until run returns, so the armed cancel and the output window cover
    // the whole walk.
    Canceller canceller;
    TestOutputWindow output;
    canceller.Arm(caption);
    return run(line);
}

std::string Numbered(char letter, int number) {
    std::string name(1, letter);
    name += std::to_string(number);
    return name;
}

// Builds 20 directories, each holding a "deeper" subdirectory with 20 five-byte files: 400 files
// for the walk to poll over. create_directories does nothing when the directory already exists.
void MakeTree(const fs::path& root) {
    for (int d = 0; d < 20; ++d)
        for (int f = 0; f < 20; ++f) {
            fs::path directory = root / Numbered('d', d) / "deeper";
            fs::create_directories(directory);
            WriteFile((directory / Numbered('f', f)).string(), "12345");
        }
}

TEST_F(FileUtilities, CancellingDuMidWalkWritesNothing) {
    MakeTree(m_work.path() / "tree");
    // The run still returns 1, but the cancelled walk leaves the redirected file empty.
    EXPECT_EQ(RunCancelled("du", DuRun, "du -a tree > out"), 1);
    EXPECT_EQ(ReadFile(m_work.file("out")), "");
}

TEST_F(FileUtilities, CancellingRmMidWalkStopsTheRemoval) {
    MakeTree(m_work.path() / "tree");
    WriteFile(m_work.file("later"), "x");
    // Returns 0, and neither the tree nor the later operand is gone. The cancel also keeps rm from
    // going on to "later".
    EXPECT_EQ(RunCancelled("rm", RmRun, "rm -r tree later"), 0);
    EXPECT_TRUE(fs::exists(m_work.path() / "tree"));
    EXPECT_TRUE(fs::exists(m_work.path() / "later"));
}

// The list entry of a text, or -1.
int ListIndex(HWND list, const char* text) {
    return static_cast<int>(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(text)));
}

TEST_F(FileUtilities, RmDialogTakesADirectoryAsANameWhenItDoesNotChangeToIt) {
    fs::create_directory(m_work.path() / "sub");
    // The change-directory box starts checked. Clearing it makes the double-click add "sub" as a
    // name instead of entering it. The recursive box adds -r.
    std::string command = Run("rm", RMDLGPROC, [](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, kChangeDirectoryBox), 1u);
        TestClick(GetDlgItem(dialog, kRecursiveBox));
        TestClick(GetDlgItem(dialog, kChangeDirectoryBox));
        TestPumpMessages();
        HWND list = GetDlgItem(dialog, kRmList);
        TestDoubleClickListItem(list, ListIndex(list, "[sub]"));
        SetFocus(GetDlgItem(dialog, kParametersBox));
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(command, "rm -r sub ");
}

TEST_F(FileUtilities, RmDialogReadsTypedOptionsBack) {
    bool checked = false;
    std::string command = Run("rm", RMDLGPROC, [&](HWND dialog) {
        SetFocus(GetDlgItem(dialog, kParametersBox));
        // Typing -r into the Parameters box must check the recursive box once the messages have
        // been pumped.
        TestTypeText("-r old");
        TestPumpMessages();
        checked = IsDlgButtonChecked(dialog, kRecursiveBox) == 1;
        TestPressKey(VK_RETURN);
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(command, "rm -r old ");
}

TEST_F(FileUtilities, DfDialogNamesTheSelectedDrives) {
    WriteFile(IniPath(), "[Drives]\nD=/tmp\n");
    std::string command = Run("df", DFDLGPROC, [](HWND dialog) {
        HWND list = GetDlgItem(dialog, kDriveList);
        for (const char* drive : {"[-c-]", "[-d-]"}) {
            // LB_SETSEL sends the parent no notification, so the test posts LBN_SELCHANGE itself
            // for each drive, c: first and then d:.
            SendMessage(list, LB_SETSEL, TRUE, ListIndex(list, drive));
            SendMessage(dialog, WM_COMMAND, kDriveList, MAKELONG(HwndToWord(list), LBN_SELCHANGE));
        }
        TestClick(GetDlgItem(dialog, kDfTotalBox));
        TestPumpMessages();
        EXPECT_EQ(IsDlgButtonChecked(dialog, kDfAllBox), 0u);
        SetFocus(GetDlgItem(dialog, kParametersBox));
        TestPressKey(VK_RETURN);
    });
    // The drives follow the -t option in the order they were selected. The all box stays clear
    // because it was never clicked.
    EXPECT_EQ(command, "df -t c: d: ");
}

TEST_F(FileUtilities, DuDialogAddsTheDirectoryItShows) {
    fs::create_directory(m_work.path() / "sub");
    std::string sub = fs::canonical(m_work.path() / "sub").string();
    std::string command = Run("du", DUDLGPROC, [](HWND dialog) {
        HWND list = GetDlgItem(dialog, 190);
        // Double-clicking "[sub]" enters the directory. The add button then appends its canonical
        // full path, which is why sub is resolved before Run.
        TestDoubleClickListItem(list, ListIndex(list, "[sub]"));
        TestClick(GetDlgItem(dialog, kDuAddCurrent));
        TestClick(GetDlgItem(dialog, kDuAllBox));
        TestPumpMessages();
        SetFocus(GetDlgItem(dialog, kParametersBox));
        TestPressKey(VK_RETURN);
    });
    // -a comes before the path even though the all box was clicked last.
    EXPECT_EQ(command, "du -a " + sub + " ");
}

TEST_F(FileUtilities, TouchDialogTakesPickedFiles) {
    WriteFile(m_work.file("a.txt"), "a");
    std::string command = Run("touch", TOUCHDLGPROC, [](HWND dialog) {
        HWND list = GetDlgItem(dialog, kFileList);
        // Double-clicking a file in the file list appends its name followed by a space.
        TestDoubleClickListItem(list, ListIndex(list, "a.txt"));
        SetFocus(GetDlgItem(dialog, kParametersBox));
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(command, "touch a.txt ");
}

} // namespace
