// The shared file copy cancelled in the middle of a file, and the cp and mv
// dialogs driven through the layer.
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
#include "support/test_env.h"
#include "utilities/cp_mv.h"
#include "utilities/file_copy.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class CpMv : public UtilityDialogFixture {
  protected:
    void SetUp() override {
        WriteFile(m_work.file("a.txt"), "a\n");
        fs::create_directory(m_work.path() / "docs");
        WriteFile(m_work.file("docs/b.txt"), "b\n");
    }

};

// The copy asks before every block, so a cancel lands inside a big file; what
// was written goes again and the source keeps every byte.
TEST_F(CpMv, ACancelInsideAFileRemovesThePartialCopy) {
    std::string big(5 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + i / 4096);
    WriteFile(m_work.file("big"), big);
    int asked = 0;
    EXPECT_FALSE(CopyFileToPath(
        "big", "copy", [&] { return ++asked == 3; }, false));
    EXPECT_FALSE(fs::exists(m_work.path() / "copy"));
    EXPECT_EQ(ReadFile(m_work.file("big")), big);
}

TEST_F(CpMv, ThePathInADirectoryTakesTheLastComponent) {
    struct Case {
        const char* directory;
        const char* name;
        const char* path;
    };
    for (Case c : {Case{"d", "a.txt", "d/a.txt"}, Case{"d/", "x/y/a.txt", "d/a.txt"},
                   Case{"d\\", "x\\a.txt", "d\\a.txt"}, Case{"/", "c:a.txt", "/a.txt"},
                   Case{"..", "../a", "../a"}})
        EXPECT_EQ(PathInDirectory(c.directory, c.name), c.path) << c.directory << " " << c.name;
}

void PressOk(HWND dialog) {
    SetFocus(GetDlgItem(dialog, kParametersBox));
    TestPressKey(VK_RETURN);
}

TEST_F(CpMv, SourcesComeFromTheFromListAndTheTargetFromTheToList) {
    std::string command = Run("cp", CPDLGPROC, [](HWND dialog) {
        Pick(dialog, kFromList, "a.txt");
        CheckDlgButton(dialog, kFromChangeBox, 0);
        Pick(dialog, kFromList, "[docs]");
        CheckDlgButton(dialog, kToChangeBox, 0);
        Pick(dialog, kToList, "[docs]");
        Pick(dialog, kToList, "a.txt");
        PressOk(dialog);
    });
    EXPECT_EQ(command, "cp a.txt docs a.txt");
}

TEST_F(CpMv, AfterEitherListWanderedNamesCarryTheirListsDirectory) {
    std::string work = fs::canonical(m_work.path()).string();
    std::string command = Run("mv", MVDLGPROC, [](HWND dialog) {
        Pick(dialog, kToList, "[docs]");
        Pick(dialog, kFromList, "a.txt");
        Pick(dialog, kToList, "b.txt");
        PressOk(dialog);
    });
    EXPECT_EQ(command, "mv " + work + "/a.txt " + work + "/docs/b.txt");
    EXPECT_EQ(fs::current_path(), fs::canonical(m_work.path()));
}

TEST_F(CpMv, TypedParametersSplitIntoSourcesAndTarget) {
    std::string command = Run("cp", CPDLGPROC, [](HWND dialog) {
        SetFocus(GetDlgItem(dialog, kParametersBox));
        TestTypeText("x 'y z'");
        TestPumpMessages();
        Pick(dialog, kFromList, "a.txt"); // one more source; the target stays
        PressOk(dialog);
    });
    EXPECT_EQ(command, "cp x a.txt \"y z\"");
}

TEST_F(CpMv, CancelReturnsNothing) {
    std::string command = Run("mv", MVDLGPROC, [](HWND dialog) {
        Pick(dialog, kFromList, "a.txt");
        TestPressKey(VK_ESCAPE);
    });
    EXPECT_EQ(command, "");
}

// cp polls before each source: a cancel there ends the run as complete, with
// nothing copied. mv polls after each move: the file just moved stays moved,
// the rest stays put, and the run failed.
TEST_F(CpMv, ACancelStopsCpBeforeASourceAndMvAfterAMove) {
    WriteFile(m_work.file("c.txt"), "c\n");
    Canceller canceller;
    TestOutputWindow output;

    canceller.Arm("cp");
    EXPECT_EQ(CpRun("cp a.txt c.txt docs"), 1);
    EXPECT_FALSE(fs::exists(m_work.path() / "docs/a.txt"));

    canceller.Arm("mv");
    EXPECT_EQ(MvRun("mv a.txt c.txt docs"), 0);
    EXPECT_EQ(ReadFile(m_work.file("docs/a.txt")), "a\n");
    EXPECT_FALSE(fs::exists(m_work.path() / "a.txt"));
    EXPECT_EQ(ReadFile(m_work.file("c.txt")), "c\n");
    EXPECT_FALSE(fs::exists(m_work.path() / "docs/c.txt"));
}

} // namespace
