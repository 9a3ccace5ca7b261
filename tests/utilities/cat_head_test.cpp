// The cat and head dialogs driven through the layer, and cancelling cat.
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
#include "utilities/cat.h"
#include "utilities/head.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Control id of the head dialog's line-count box, which the tests read, focus and type into.
constexpr int kLinesBox = 510;

class TextUtilityDialogs : public UtilityDialogFixture {
  protected:
    // Every test starts with a.txt in the work directory and b.txt inside docs, so the file list
    // offers a.txt and a [docs] entry.
    void SetUp() override {
        WriteFile(m_work.file("a.txt"), "a\n");
        std::filesystem::create_directory(m_work.path() / "docs");
        WriteFile(m_work.file("docs/b.txt"), "b\n");
    }

};

// The lines box starts at 10; typing "-25" into the parameters updates it to 25, and Return
// accepts with the typed text plus a trailing space.
TEST_F(TextUtilityDialogs, TypingACountInTheParametersShowsItInLines) {
    std::string lines;
    std::string command = Run("head", HEADDLGPROC, [&](HWND dialog) {
        EXPECT_EQ(Text(dialog, kLinesBox), "10");
        SetFocus(GetDlgItem(dialog, kParametersBox));
        TestTypeText("-25 a.txt");
        TestPumpMessages();
        lines = Text(dialog, kLinesBox);
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(lines, "25");
    EXPECT_EQ(command, "head -25 a.txt ");
}

TEST_F(TextUtilityDialogs, ALinesBoxThatIsNoNumberComesBackAsTen) {
    std::string parameters;
    std::string lines;
    Run("head", HEADDLGPROC, [&](HWND dialog) {
        SetFocus(GetDlgItem(dialog, kLinesBox));
        // Selecting from 0 to 0xFFFF covers the whole box, so the typed "x" replaces the 10
        // instead of joining it.
        SendDlgItemMessage(dialog, kLinesBox, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
        TestTypeText("x");
        TestPumpMessages();
        lines = Text(dialog, kLinesBox);
        parameters = Text(dialog, kParametersBox);
        // Escape cancels, so only the values read before it are checked: the non-number falls back
        // to 10 and the parameters begin with -10.
        TestPressKey(VK_ESCAPE);
    });
    EXPECT_EQ(lines, "10");
    EXPECT_EQ(parameters.rfind("-10", 0), 0u) << parameters;
}

TEST_F(TextUtilityDialogs, AFileChosenAfterNavigatingEntersAsItsFullPath) {
    std::string docs = std::filesystem::canonical(m_work.path() / "docs").string();
    struct Case {
        const char* name;
        DLGPROC proc;
        const char* prefix;
    };
    // For each of cat and head, double-clicking [docs] enters it and b.txt is then picked there;
    // the command carries the canonical full path, and the process's current directory is still
    // the work directory afterwards.
    for (Case c : {Case{"cat", CATDLGPROC, "cat "}, Case{"head", HEADDLGPROC, "head "}}) {
        auto [name, proc, prefix] = c;
        std::string command = Run(name, proc, [](HWND dialog) {
            HWND list = GetDlgItem(dialog, kFileList);
            auto pick = [list](const char* entry) {
                TestDoubleClickListItem(list, static_cast<int>(SendMessage(
                                                  list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                  reinterpret_cast<LPARAM>(entry))));
            };
            pick("[docs]");
            pick("b.txt");
            TestPressKey(VK_RETURN);
        });
        EXPECT_EQ(command, std::string(prefix) + docs + "/b.txt ");
        EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(m_work.path()));
    }
}

TEST_F(TextUtilityDialogs, CatDropsOptionsAndRedirectionsTypedInItsParameters) {
    std::string command = Run("cat", CATDLGPROC, [](HWND dialog) {
        // The command keeps the file names a.txt and b.txt but drops the -v option and the "< in"
        // redirection.
        SetDlgItemText(dialog, kParametersBox, "-v a.txt < in b.txt");
        SetFocus(GetDlgItem(dialog, kParametersBox));
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(command, "cat a.txt b.txt ");
}

TEST_F(TextUtilityDialogs, CancellingCatStopsTheCopy) {
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += "line " + std::to_string(i) + "\n";
    WriteFile(m_work.file("big.txt"), lines);
    Canceller canceller;
    TestOutputWindow output;
    // With the canceller armed for cat, CatRun returns 1 and the copy is shorter than big.txt yet
    // an exact prefix of it.
    canceller.Arm("cat");
    EXPECT_EQ(CatRun("cat big.txt a.txt  > copy"), 1);
    std::string copied = ReadFile(m_work.file("copy"));
    EXPECT_LT(copied.size(), lines.size());
    EXPECT_EQ(lines.compare(0, copied.size(), copied), 0); // what was written is whole
}

} // namespace
