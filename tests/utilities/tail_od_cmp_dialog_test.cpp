// The tail, od and cmp dialogs driven through the layer.
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "output/wstdio.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "support/layer_testing.h"
#include "support/message_boxes.h"
#include "support/canceller.h"
#include "support/dialog_driver.h"
#include "support/test_env.h"
#include "utilities/cmp.h"
#include "utilities/od.h"
#include "utilities/tail.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

// tail
constexpr int kLoopBox = 535;
// Control identifiers of the three dialogs, used through Click, Text, Checked, TypeInto and Pick.
constexpr int kOffsetBox = 495;
constexpr int kLinesRadio = 510;
constexpr int kBlocksRadio = 125;
constexpr int kCharactersRadio = 135;
constexpr int kFromEndBox = 385;
// od
constexpr int kOdCharactersBox = 130;
constexpr int kOdHexBox = 410;
constexpr int kOdSplitBox = 1170;
constexpr int kOdOffsetBox = 600;
// cmp
constexpr int kFirstList = 310;
constexpr int kSecondList = 320;
constexpr int kFirstOffset = 1140;
constexpr int kSecondOffset = 1150;
constexpr int kCmpListBox = 720;
constexpr int kCmpSilentBox = 790;

// Presses OK with the Parameters box focused.
void PressOk(HWND dialog) {
    // Return is pressed only after focus is in the Parameters box, so the key lands on a control
    // inside the dialog.
    SetFocus(GetDlgItem(dialog, kParametersBox));
    TestPressKey(VK_RETURN);
}

class TailOdCmpDialogs : public UtilityDialogFixture {
  protected:
    // The files give the file lists entries to pick, and "docs" gives a directory to enter. The
    // hook answers every message box with IDOK so the dialog keeps running, and it records each
    // text for the od test.
    void SetUp() override {
        WriteFile(m_work.file("a.txt"), "a\n");
        WriteFile(m_work.file("b.txt"), "b\n");
        std::filesystem::create_directory(m_work.path() / "docs");
        WriteFile(m_work.file("docs/c.txt"), "c\n");
        SetMessageBoxHook([this](const MessageBoxCall& call) {
            m_messages.push_back(call.text);
            return IDOK;
        });
    }
    // Overrides the base TearDown and makes the test fail on any message box that was not
    // expected.
    void TearDown() override { FailOnUnexpectedMessageBoxes(); }

    std::vector<std::string> m_messages;
};

// Trace: loop is clicked twice and ends up off, so no -f. The blocks radio clears the lines radio.
// Clearing from-end turns the sign into "+". The characters radio then adds -c, giving "+25 -c
// a.txt ".
TEST_F(TailOdCmpDialogs, TailControlsBuildTheOptionsInTheOrderChosen) {
    std::string command = Run("tail", TAILDLGPROC, [](HWND dialog) {
        EXPECT_EQ(Text(dialog, kOffsetBox), "10");
        EXPECT_TRUE(Checked(dialog, kFromEndBox));
        EXPECT_TRUE(Checked(dialog, kLinesRadio));
        Click(dialog, kLoopBox);
        TypeInto(dialog, kOffsetBox, "25");
        Click(dialog, kBlocksRadio);
        EXPECT_FALSE(Checked(dialog, kLinesRadio));
        Click(dialog, kFromEndBox);
        Click(dialog, kCharactersRadio);
        Click(dialog, kLoopBox);
        Pick(dialog, kFileList, "a.txt");
        EXPECT_EQ(Text(dialog, kParametersBox), "+25 -c a.txt ");
        PressOk(dialog);
    });
    EXPECT_EQ(command, "tail +25 -c a.txt ");
}

// Typed parameters are parsed back into the controls. "-20c" sets both the offset and the unit,
// and the command spells it as "-20 -c". In the third case the box keeps the default 10, yet the
// command carries no offset.
TEST_F(TailOdCmpDialogs, TailParametersSetTheControls) {
    const struct {
        const char* typed;
        const char* offset;
        bool fromEnd;
        int unit;
        bool loop;
        const char* command;
    } cases[] = {
        {"-20c -f -l b.txt", "20", true, kCharactersRadio, true, "tail -20 -c -f -l b.txt "},
        {"+3 a.txt", "3", false, kLinesRadio, false, "tail +3 a.txt "},
        {"-b a.txt b.txt", "10", true, kBlocksRadio, false, "tail -b a.txt b.txt "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string command = Run("tail", TAILDLGPROC, [&c](HWND dialog) {
            TypeInto(dialog, kParametersBox, c.typed);
            EXPECT_EQ(Text(dialog, kOffsetBox), c.offset);
            EXPECT_EQ(Checked(dialog, kFromEndBox), c.fromEnd);
            for (int radio : {kLinesRadio, kBlocksRadio, kCharactersRadio})
                EXPECT_EQ(Checked(dialog, radio), radio == c.unit) << radio;
            EXPECT_EQ(Checked(dialog, kLoopBox), c.loop);
            TestPressKey(VK_RETURN);
        });
        EXPECT_EQ(command, c.command);
    }
}

TEST_F(TailOdCmpDialogs, AnOffsetThatIsNoNumberComesBack) {
    std::string tailOffset;
    std::string odOffset;
    std::string tail = Run("tail", TAILDLGPROC, [&](HWND dialog) {
        // An offset that is not a number falls back to the default: 10 counted from the end for
        // tail, and 0 for od. The fallback shows both in the box and in the command.
        TypeInto(dialog, kOffsetBox, "x");
        tailOffset = Text(dialog, kOffsetBox);
        PressOk(dialog);
    });
    std::string od = Run("od", ODDLGPROC, [&](HWND dialog) {
        TypeInto(dialog, kOdOffsetBox, "-");
        odOffset = Text(dialog, kOdOffsetBox);
        PressOk(dialog);
    });
    EXPECT_EQ(tailOffset, "10");
    EXPECT_EQ(tail, "tail -10 ");
    EXPECT_EQ(odOffset, "0");
    EXPECT_EQ(od, "od +0 ");
}

// The options keep the order they were chosen in. Re-checking hex after split puts -x after the
// +128 offset that was already there.
TEST_F(TailOdCmpDialogs, OdSplitFormatAndTheLineFormatsExcludeEachOther) {
    std::string command = Run("od", ODDLGPROC, [](HWND dialog) {
        Click(dialog, kOdCharactersBox);
        Click(dialog, kOdHexBox);
        TypeInto(dialog, kOdOffsetBox, "128");
        EXPECT_EQ(Text(dialog, kParametersBox), "-c -x +128 ");
        Click(dialog, kOdSplitBox);
        EXPECT_FALSE(Checked(dialog, kOdCharactersBox));
        EXPECT_FALSE(Checked(dialog, kOdHexBox));
        Click(dialog, kOdHexBox);
        EXPECT_FALSE(Checked(dialog, kOdSplitBox));
        Pick(dialog, kFileList, "a.txt");
        PressOk(dialog);
    });
    EXPECT_EQ(command, "od +128 -x a.txt ");
}

// Of two clashing options, the one typed first is kept and the later one is dropped. Exactly one
// message box explains the clash.
TEST_F(TailOdCmpDialogs, OdParametersThatMixFormatsAreRefused) {
    const struct {
        const char* typed;
        const char* message;
        bool split;
        const char* command;
    } cases[] = {
        {"-S -c a.txt", "Incompatible Options: -c and -S", true, "od -S a.txt "},
        {"-S -x a.txt", "Incompatible Options: -x and -S", true, "od -S a.txt "},
        {"-x -S +9 a.txt", "Incompatible Options: -S and -c or -x", false, "od -x +9 a.txt "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared for each case so that each case's single expected message is compared on its
        // own.
        m_messages.clear();
        std::string command = Run("od", ODDLGPROC, [&c](HWND dialog) {
            SetDlgItemText(dialog, kParametersBox, c.typed);
            // Pumping lets the Parameters box's change be parsed before the split box is checked.
            TestPumpMessages();
            EXPECT_EQ(Checked(dialog, kOdSplitBox), c.split);
            PressOk(dialog);
        });
        EXPECT_EQ(m_messages, std::vector<std::string>{c.message});
        EXPECT_EQ(command, c.command);
    }
}

TEST_F(TailOdCmpDialogs, CmpBuildsItsLineFromBothListsTheOffsetsAndTheBoxes) {
    std::string docs = std::filesystem::canonical(m_work.path() / "docs").string();
    std::string command = Run("cmp", CMPDLGPROC, [](HWND dialog) {
        // The second list enters docs before c.txt is picked, so c.txt comes back as a full
        // canonical path. The offsets follow the names exactly as typed, 0x10 unchanged.
        Pick(dialog, kFirstList, "a.txt");
        Pick(dialog, kSecondList, "[docs]");
        Pick(dialog, kSecondList, "c.txt");
        Click(dialog, kCmpListBox);
        TypeInto(dialog, kFirstOffset, "0x10");
        TypeInto(dialog, kSecondOffset, "16");
        PressOk(dialog);
    });
    // A name picked before any list wandered stays as it was typed.
    EXPECT_EQ(command, "cmp -l a.txt " + docs + "/c.txt 0x10 16 ");
    // Moving through the second list must leave the process's current directory at the work
    // directory.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(m_work.path()));
}

TEST_F(TailOdCmpDialogs, CmpParametersSetTheBoxes) {
    std::string first;
    std::string second;
    // Starts true so that the parsed -s line has to clear it: the list box is expected unchecked
    // afterwards.
    bool list = true;
    bool silent = false;
    std::string command = Run("cmp", CMPDLGPROC, [&](HWND dialog) {
        // The offsets are copied from the line as they stand ("x7" too), and -s checks the silent
        // box.
        TypeInto(dialog, kParametersBox, "-s a.txt b.txt 5 x7");
        first = Text(dialog, kFirstOffset);
        second = Text(dialog, kSecondOffset);
        list = Checked(dialog, kCmpListBox);
        silent = Checked(dialog, kCmpSilentBox);
        TestPressKey(VK_RETURN);
    });
    EXPECT_EQ(first, "5");
    EXPECT_EQ(second, "x7");
    EXPECT_FALSE(list);
    EXPECT_TRUE(silent);
    // No trailing space: the typed line is passed on exactly as it was entered.
    EXPECT_EQ(command, "cmp -s a.txt b.txt 5 x7");
}

TEST_F(TailOdCmpDialogs, CancelEndsTheTailLoop) {
    Canceller canceller;
    TestOutputWindow output;
    canceller.Arm("tail");
    // Without the armed cancel, -f would keep tail looping. Cancelling ends the loop and returns
    // 1, and nothing is written to the output.
    EXPECT_EQ(TailRun("tail -f a.txt b.txt > out"), 1);
    EXPECT_EQ(ReadFile(m_work.file("out")), "");
}

} // namespace
