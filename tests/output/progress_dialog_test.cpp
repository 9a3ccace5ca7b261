// The progress dialog: cancelling in every way, the owner chain, the
// remembered position, and the quiet mode of a command-line run.
#include "output/messages.h"
#include "output/progress_dialog.h"
#include "platform/core/dialog.h"
#include "platform/core/gdi.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "platform/host/profile.h"
#include "support/layer_testing.h"
#include "support/message_boxes.h"
#include "support/test_env.h"

#include <filesystem>
#include <gtest/gtest-spi.h>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Window procedure for both owner windows. On WM_USER it moves the process's current directory to
// the temp directory, so the Poll test can see whether a change made during message dispatch
// survives the poll.
LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER)
        std::filesystem::current_path(std::filesystem::temp_directory_path());
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class ProgressTest : public testing::Test {
  protected:
    void SetUp() override {
        WNDCLASS wc;
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = GetProgramInstance();
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "ProgressOwner";
        RegisterClass(&wc);
        m_top = CreateWindow("ProgressOwner", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                             300, nullptr, nullptr, GetProgramInstance(), nullptr);
        // The output window is a child of the top window, so the dialog's owner chain runs output,
        // then top; the tests check both links.
        m_output = CreateWindow("ProgressOwner", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, m_top,
                                ChildId(5), GetProgramInstance(), nullptr);
        EnableMessages(true);
        // Deletes the whole Cancel section of vesk.ini, so each test starts with no remembered
        // dialog place. The default-position test relies on this.
        WritePrivateProfileString("Cancel", nullptr, nullptr, "vesk.ini");
    }

    void TearDown() override {
        DestroyWindow(m_top);
        // Turns messages back on in case a test switched them off, so later tests get real
        // dialogs.
        EnableMessages(true);
    }

    HWND m_top = nullptr;
    HWND m_output = nullptr;
};

// Each way of cancelling gets a fresh dialog. After the key, click or close, the next Poll returns
// 1 and the dialog handle is null. The owner is enabled again before the progress object is
// destroyed.
TEST_F(ProgressTest, EscEnterTheButtonAndClosingAllCancel) {
    enum class Way { Escape, Enter, Button, Close };
    for (Way way : {Way::Escape, Way::Enter, Way::Button, Way::Close}) {
        CancelDlgProfile progress(m_output, "cat", "");
        ASSERT_NE(progress.Dialog(), nullptr);
        progress.SetText("Processing a.txt");
        char text[64];
        // Control 100 is read back to confirm that SetText reached the dialog's text.
        GetDlgItemText(progress.Dialog(), 100, text, sizeof text);
        EXPECT_STREQ(text, "Processing a.txt");
        // A poll before any input returns 0, so the later 1 comes from the cancel and not from
        // opening.
        EXPECT_EQ(progress.Poll(), 0);
        switch (way) {
        case Way::Escape:
            TestPressKey(VK_ESCAPE);
            break;
        case Way::Enter:
            TestPressKey(VK_RETURN);
            break;
        case Way::Button:
            TestClick(GetDlgItem(progress.Dialog(), IDCANCEL));
            break;
        case Way::Close:
            PostMessage(progress.Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        }
        EXPECT_EQ(progress.Poll(), 1) << static_cast<int>(way);
        EXPECT_EQ(progress.Dialog(), nullptr);
        EXPECT_TRUE(IsWindowEnabled(m_output)); // the owner chain is back at once
    }
}

// The dialog disables both windows of the chain, and ending the scope enables them again. The
// second half shows the restore is per window: a top window already disabled before the dialog
// opened stays disabled after it closes.
TEST_F(ProgressTest, TheOwnerChainTakesNoInputWhileTheDialogExists) {
    {
        CancelDlgProfile progress(m_output, "wc", "");
        EXPECT_FALSE(IsWindowEnabled(m_output));
        EXPECT_FALSE(IsWindowEnabled(m_top));
    }
    EXPECT_TRUE(IsWindowEnabled(m_output));
    EXPECT_TRUE(IsWindowEnabled(m_top));

    // A window the command bar disabled for a whole command line stays so.
    EnableWindow(m_top, FALSE);
    { CancelDlgProfile progress(m_output, "wc", ""); }
    EXPECT_TRUE(IsWindowEnabled(m_output));
    EXPECT_FALSE(IsWindowEnabled(m_top));
}

// With no saved place the dialog opens at 208,100. Moving it and then destroying it writes the
// frame's left and top into the Cancel section, and the next dialog opens there.
TEST_F(ProgressTest, ADraggedDialogComesBackWhereItWasLeft) {
    RECT rect;
    {
        CancelDlgProfile progress(m_output, "od", "");
        GetWindowRect(progress.Dialog(), &rect);
        EXPECT_EQ(rect.left, 208);
        EXPECT_EQ(rect.top, 100);
        SetWindowPos(progress.Dialog(), nullptr, 321, 123, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    EXPECT_EQ(GetPrivateProfileInt("Cancel", "Left", 0, "vesk.ini"), 321u);
    EXPECT_EQ(GetPrivateProfileInt("Cancel", "Top", 0, "vesk.ini"), 123u);
    CancelDlgProfile again(m_output, "od", "");
    GetWindowRect(again.Dialog(), &rect);
    EXPECT_EQ(rect.left, 321);
    EXPECT_EQ(rect.top, 123);
}

// The place is read and saved by the same measure, the frame's corner, so it
// does not creep from run to run (tests/scripts/progress_position_test.sh
// checks the same under a real window manager).
TEST_F(ProgressTest, TheDialogOpensWhereItWasLeftRunAfterRun) {
    WritePrivateProfileString("Cancel", "Left", "17", "vesk.ini");
    WritePrivateProfileString("Cancel", "Top", "0", "vesk.ini");
    // Each round opens and closes a dialog, which reads and then saves the place. Any offset
    // between the corner read and the corner saved would add up over five rounds and fail the
    // later checks.
    for (int run = 0; run < 5; ++run) {
        CancelDlgProfile progress(m_output, "du", "");
        RECT rect;
        GetWindowRect(progress.Dialog(), &rect);
        EXPECT_EQ(rect.left, 17) << run;
        EXPECT_EQ(rect.top, 0) << run;
    }
    EXPECT_EQ(GetPrivateProfileInt("Cancel", "Left", -1, "vesk.ini"), 17u);
    EXPECT_EQ(GetPrivateProfileInt("Cancel", "Top", -1, "vesk.ini"), 0u);
}

// A place remembered from a larger screen (or beyond any edge) opens the
// dialog wholly on this screen, at its full size, and that place is kept.
TEST_F(ProgressTest, APlaceOffTheScreenOpensTheDialogWhollyOnIt) {
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Three saved places: past the right and bottom edges, past the left and top, and past the
    // right with the top above the screen. "5000,4000" splits into Left "5000" and Top "4000".
    for (const char* place : {"5000,4000", "-300,-200", "5000,-50"}) {
        std::string left(place, std::strchr(place, ',') - place);
        WritePrivateProfileString("Cancel", "Left", left.c_str(), "vesk.ini");
        WritePrivateProfileString("Cancel", "Top", std::strchr(place, ',') + 1, "vesk.ini");
        RECT rect;
        {
            CancelDlgProfile progress(m_output, "find", "");
            GetWindowRect(progress.Dialog(), &rect);
        }
        EXPECT_GE(rect.left, 0) << place;
        EXPECT_GE(rect.top, 0) << place;
        EXPECT_LE(rect.right, screenWidth) << place;
        EXPECT_LE(rect.bottom, screenHeight) << place;
        // More than 100 pixels wide shows the dialog was moved onto the screen, not squeezed to
        // fit it.
        EXPECT_GT(rect.right - rect.left, 100) << place;
        // The saved Left must equal where the dialog really opened, so the corrected place
        // replaces the out-of-screen one in the profile.
        EXPECT_EQ(GetPrivateProfileInt("Cancel", "Left", -1, "vesk.ini"),
                  static_cast<UINT>(rect.left)) << place;
    }
}

// With messages off no dialog is made and SetText has nothing to update. The top window is still
// disabled, and Poll reports no cancel.
TEST_F(ProgressTest, WithMessagesOffThereIsNoDialogButTheChainIsStillDisabled) {
    EnableMessages(false);
    CancelDlgProfile progress(m_output, "cut", "");
    EXPECT_EQ(progress.Dialog(), nullptr);
    progress.SetText("Processing x");
    EXPECT_FALSE(IsWindowEnabled(m_top));
    EXPECT_EQ(progress.Poll(), 0);
}

TEST_F(ProgressTest, APollPutsTheCurrentDirectoryBack) {
    TempDir dir;
    ChangeDir into(dir.path());
    CancelDlgProfile progress(m_output, "ls", "");
    // The handler runs while Poll dispatches messages and moves to the temp directory. The check
    // expects Poll to restore the directory that was current before it, the one entered above.
    PostMessage(m_top, WM_USER, 0, 0); // a handler that changes directory
    progress.Poll();
    // canonical resolves the path, since current_path may report the resolved form of the temp
    // directory.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.path()));
}

// A fault that raises a box no test expected is reported at once with the
// box's text, instead of leaving the test waiting for a click.
TEST(Messages, AnUnexpectedBoxFailsTheTestWithItsText) {
    // EXPECT_NONFATAL_FAILURE expects a non-fatal failure whose message contains the box's caption
    // and its formatted text.
    EXPECT_NONFATAL_FAILURE(ShowError(nullptr, "Can't touch %s", "a.txt"),
                            "unexpected message box \"Error\": Can't touch a.txt");
}

TEST(Messages, BoxesGoToTheSinkWhenOneIsSet) {
    MessageBoxCall box;
    // The hook records the call and answers IDOK in place of a user, so no real box appears.
    SetMessageBoxHook([&](const MessageBoxCall& call) {
        box = call;
        return IDOK;
    });
    ShowError(nullptr, "Can't read %s", "a.txt");
    EXPECT_EQ(box.text, "Can't read a.txt");
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.type & MB_ICONSTOP, MB_ICONSTOP);

    box = MessageBoxCall{};
    // With messages off the hook is not called at all, so box.text stays empty.
    EnableMessages(false);
    ShowError(nullptr, "silent");
    EXPECT_EQ(box.text, "");

    std::string sunk;
    // The sink receives a fatal error's formatted text even while messages are off, and the box
    // hook still sees nothing.
    SetMessageSink([&](const std::string& text) { sunk = text; });
    ShowFatalError(nullptr, "Disk %s", "full");
    EXPECT_EQ(sunk, "Disk full");
    EXPECT_EQ(box.text, "");
    MSG msg;
    // GetMessage returning false means a quit message was queued, so the fatal error ends the
    // message loop.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0)); // the fatal error ended the loop
    // Restores the sink, messages and unexpected-box checking, so tests that run later are not
    // affected.
    SetMessageSink(nullptr);
    EnableMessages(true);
    FailOnUnexpectedMessageBoxes();
}

} // namespace
