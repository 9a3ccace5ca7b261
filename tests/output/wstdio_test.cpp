// Output windows driven as the program and the user drive them: writes,
// resizing, scrolling by keys and bars, painting, closing.
#include "output/wstdio.h"
#include "platform/core/gdi.h"
#include "platform/core/system.h"
#include "platform/core/clipboard.h"
#include "platform/core/dialog.h"
#include "platform/core/file_dialog.h"
#include "support/layer_testing.h"
#include "support/message_boxes.h"
#include "platform/core/window.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Size of one character cell in the stock fixed font, used to turn client pixels into rows and
// columns.
struct Metrics {
    int characterWidth;
    int lineHeight;
};

Metrics FixedFont() {
    HDC hdc = GetDC(nullptr);
    SelectObject(hdc, GetStockObject(SYSTEM_FIXED_FONT));
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    ReleaseDC(nullptr, hdc);
    // Row height includes the external leading, matching the row spacing the window is expected to
    // use.
    return {tm.tmAveCharWidth, tm.tmHeight + tm.tmExternalLeading};
}

struct Range {
    int maximum;
    int position;
    bool operator==(const Range&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Range& range) {
    return out << "0.." << range.maximum << " at " << range.position;
}

Range BarOf(HWND hwnd, int bar) {
    // The low end is ignored because every range checked starts at 0; maximum is the high end.
    int low = 0;
    int high = 0;
    GetScrollRange(hwnd, bar, &low, &high);
    return {high, GetScrollPos(hwnd, bar)};
}

// Runs on each driver: what the window does is the same on both.
class WStdIOTest : public BothDrivers {
  protected:
    static std::unique_ptr<WStdIO> MakeWindow(WORD bufferSize = 16384, int width = 400,
                                              int height = 300) {
        // Creates a window of the independent style with no parent. Pumping messages afterwards
        // lets it finish layout before tests measure it.
        std::unique_ptr<WStdIO> output =
            WStdIO::Create(GetProgramInstance(), "output", bufferSize, WStdIO::kIndependentStyle,
                           20, 20, width, height, nullptr);
        EXPECT_TRUE(output && output->Created());
        TestPumpMessages();
        return output;
    }

    static void WriteLines(WStdIO& output, int count, int length) {
        for (int i = 0; i < count; ++i)
            output.Printf("%0*d\n", length, i);
    }

    static RECT Client(HWND hwnd) {
        RECT rect;
        GetClientRect(hwnd, &rect);
        return rect;
    }
};

TEST_P(WStdIOTest, RowsAndColumnsFollowTheSize) {
    Metrics font = FixedFont();
    std::unique_ptr<WStdIO> output = MakeWindow();
    // 100 lines of 100 characters. Each bar's maximum is the total minus the whole rows or columns
    // visible, never below 0; for example 20 rows give a vertical maximum of 80.
    WriteLines(*output, 100, 100);
    HWND hwnd = output->Window();
    struct Size {
        int width;
        int height;
    };
    for (Size size : {Size{400, 300}, Size{250, 520}, Size{1200, 2400}}) {
        MoveWindow(hwnd, 20, 20, size.width, size.height, TRUE);
        TestPumpMessages();
        RECT client = Client(hwnd);
        // Integer division: a partly visible row or column does not count.
        int rows = client.bottom / font.lineHeight;
        int columns = client.right / font.characterWidth;
        int verticalMaximum = std::max(0, 100 - rows);
        int horizontalMaximum = std::max(0, 100 - columns);
        EXPECT_EQ(BarOf(hwnd, SB_VERT).maximum, verticalMaximum)
            << size.width << "x" << size.height;
        EXPECT_EQ(BarOf(hwnd, SB_HORZ).maximum, horizontalMaximum)
            << size.width << "x" << size.height;
        EXPECT_LE(BarOf(hwnd, SB_VERT).position, verticalMaximum);
    }
}

TEST_P(WStdIOTest, TheViewFollowsNewLines) {
    Metrics font = FixedFont();
    std::unique_ptr<WStdIO> output = MakeWindow();
    HWND hwnd = output->Window();
    int rows = Client(hwnd).bottom / font.lineHeight;
    // The bars are brought up to date when the window is painted.
    WriteLines(*output, rows, 5);
    TestPumpMessages();
    // Exactly rows lines fill the view, so there is nothing to scroll.
    EXPECT_EQ(BarOf(hwnd, SB_VERT), (Range{0, 0}));
    WriteLines(*output, 10, 5);
    TestPumpMessages();
    // Ten more lines with the view at the bottom: maximum 10, position 10.
    EXPECT_EQ(BarOf(hwnd, SB_VERT), (Range{10, 10}));

    // Scrolled back, the view still moves one line with every new line.
    SendMessage(hwnd, WM_VSCROLL, SB_TOP, 0);
    WriteLines(*output, 3, 5);
    TestPumpMessages();
    // From the top, three new lines raise the maximum from 10 to 13 and move the position from 0
    // to 3.
    EXPECT_EQ(BarOf(hwnd, SB_VERT), (Range{13, 3}));
}

// A view scrolled to the right comes back to the start of the line when new
// output arrives while it shows the newest lines; scrolled up, it stays.
TEST_P(WStdIOTest, NewOutputBringsAViewScrolledRightBackToTheLineStart) {
    std::unique_ptr<WStdIO> output = MakeWindow();
    HWND hwnd = output->Window();
    WriteLines(*output, 100, 300);
    TestPumpMessages();
    // Both a complete line and a prompt with no line end bring the horizontal position back to 0.
    for (const char* written : {"short\n", "prompt> "}) {
        SendMessage(hwnd, WM_HSCROLL, SB_PAGEDOWN, 0);
        ASSERT_EQ(BarOf(hwnd, SB_HORZ).position, 8);
        output->Printf("%s", written);
        TestPumpMessages();
        EXPECT_EQ(BarOf(hwnd, SB_HORZ).position, 0) << written;
    }
    // Scrolled to the top, the view no longer shows the newest lines, so new output leaves the
    // horizontal position at 8.
    SendMessage(hwnd, WM_VSCROLL, SB_TOP, 0);
    SendMessage(hwnd, WM_HSCROLL, SB_PAGEDOWN, 0);
    output->Printf("more\n");
    TestPumpMessages();
    EXPECT_EQ(BarOf(hwnd, SB_HORZ).position, 8);
}

TEST_P(WStdIOTest, PageDownDoesNothingWhileEveryLineShows) {
    std::unique_ptr<WStdIO> output = MakeWindow();
    HWND hwnd = output->Window();
    WriteLines(*output, 3, 10);
    SetFocus(hwnd);
    TestPressKey(VK_NEXT);
    TestPumpMessages();
    EXPECT_EQ(BarOf(hwnd, SB_VERT), (Range{0, 0}));
}

TEST_P(WStdIOTest, KeysScrollByLinesPagesAndEightColumns) {
    Metrics font = FixedFont();
    std::unique_ptr<WStdIO> output = MakeWindow();
    HWND hwnd = output->Window();
    WriteLines(*output, 150, 100);
    // LineCount counts complete lines, so the 150 written are all held in the 16384-byte buffer.
    ASSERT_EQ(output->LineCount(), 150u);
    int rows = Client(hwnd).bottom / font.lineHeight;
    int columns = Client(hwnd).right / font.characterWidth;
    int bottom = 150 - rows;
    int right = 100 - columns;
    // right must exceed 16 so the two right presses reach 16 without being clamped.
    ASSERT_GT(right, 16);
    SetFocus(hwnd);
    struct Step {
        WPARAM key;
        int bar;
        int position;
    };
    // Down moves one line and Next a full page; Prior comes back and then stops at 0. End goes to
    // the bottom, where Down stays put. Right and Left move 8 columns and stop at 0.
    const Step steps[] = {
        {VK_HOME, SB_VERT, 0},     {VK_DOWN, SB_VERT, 1},      {VK_NEXT, SB_VERT, 1 + rows},
        {VK_PRIOR, SB_VERT, 1},    {VK_PRIOR, SB_VERT, 0},     {VK_UP, SB_VERT, 0},
        {VK_END, SB_VERT, bottom}, {VK_DOWN, SB_VERT, bottom}, {VK_UP, SB_VERT, bottom - 1},
        {VK_RIGHT, SB_HORZ, 8},    {VK_RIGHT, SB_HORZ, 16},    {VK_LEFT, SB_HORZ, 8},
        {VK_LEFT, SB_HORZ, 0},     {VK_LEFT, SB_HORZ, 0},
    };
    for (const Step& step : steps) {
        TestPressKey(step.key);
        TestPumpMessages();
        EXPECT_EQ(BarOf(hwnd, step.bar).position, step.position) << "key " << step.key;
    }
    // 20 presses of 8 columns are more than right, so the position stops at right.
    for (int i = 0; i < 20; ++i)
        TestPressKey(VK_RIGHT);
    TestPumpMessages();
    EXPECT_EQ(BarOf(hwnd, SB_HORZ).position, right);
}

TEST_P(WStdIOTest, TheVerticalThumbScrollsWhileDraggedTheHorizontalOnRelease) {
    std::unique_ptr<WStdIO> output = MakeWindow();
    HWND hwnd = output->Window();
    WriteLines(*output, 200, 100);
    SendMessage(hwnd, WM_VSCROLL, SB_TOP, 0);

    // The last argument says whether the thumb is released: the vertical bar moves during the
    // drag, the horizontal one only on release.
    TestDragThumb(hwnd, SB_VERT, 7, false);
    EXPECT_EQ(BarOf(hwnd, SB_VERT).position, 7);
    TestDragThumb(hwnd, SB_VERT, 30, true);
    EXPECT_EQ(BarOf(hwnd, SB_VERT).position, 30);

    TestDragThumb(hwnd, SB_HORZ, 5, false);
    EXPECT_EQ(BarOf(hwnd, SB_HORZ).position, 0);
    TestDragThumb(hwnd, SB_HORZ, 5, true);
    EXPECT_EQ(BarOf(hwnd, SB_HORZ).position, 5);

    // Line down moves from 30 to 31; page right moves from 5 to 13.
    TestScrollBarAction(hwnd, SB_VERT, SB_LINEDOWN);
    EXPECT_EQ(BarOf(hwnd, SB_VERT).position, 31);
    TestScrollBarAction(hwnd, SB_HORZ, SB_PAGEDOWN);
    EXPECT_EQ(BarOf(hwnd, SB_HORZ).position, 13);
}

// What the window looks like: on the Qt driver.
using WStdIOLooks = WStdIOTest;
// Only the Qt driver is used for this suite, since its tests read painted pixels.
INSTANTIATE_TEST_SUITE_P(OnQt, WStdIOLooks, testing::Values(TestDriver::Qt), DriverName);

// A line that runs across the ring's end looks exactly like the same line
// stored in one piece.
TEST_P(WStdIOLooks, ALineAcrossTheRingsEndPaintsInOrder) {
    TempDir dir;
    // In a 64-byte ring the first line and its NUL take 41 bytes. The 26 needed by the current
    // line make 67, so the first line is dropped and the current line wraps round the end.
    std::unique_ptr<WStdIO> wrapped = MakeWindow(64, 600, 200);
    wrapped->Printf("%s\n", std::string(40, 'a').c_str());
    wrapped->Printf("The quick brown fox jumps");
    ASSERT_EQ(wrapped->LineCount(), 0u);
    std::unique_ptr<WStdIO> whole = MakeWindow(16384, 600, 200);
    whole->Printf("The quick brown fox jumps");
    std::unique_ptr<WStdIO> cut = MakeWindow(16384, 600, 200);
    // Two characters shorter, to show the image comparison is fine enough to notice such a
    // difference.
    cut->Printf("The quick brown fox jum");
    TestPumpMessages();

    ASSERT_TRUE(TestGrabWindow(wrapped->Window(), dir.file("wrapped.png")));
    ASSERT_TRUE(TestGrabWindow(whole->Window(), dir.file("whole.png")));
    ASSERT_TRUE(TestGrabWindow(cut->Window(), dir.file("cut.png")));
    EXPECT_EQ(ReadFile(dir.file("wrapped.png")), ReadFile(dir.file("whole.png")));
    EXPECT_NE(ReadFile(dir.file("whole.png")), ReadFile(dir.file("cut.png")));
}

// The window with the focus is framed, and selected text is drawn in the
// desktop's highlight colour.
TEST_P(WStdIOLooks, TheFocusIsFramedAndTheSelectionHighlighted) {
    Metrics font = FixedFont();
    std::unique_ptr<WStdIO> output = MakeWindow();
    std::unique_ptr<WStdIO> other = MakeWindow();
    HWND hwnd = output->Window();
    output->Printf("%s\n", std::string(20, 'x').c_str());
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // Packs the colour as 0xRRGGBB, the form TestPixel values are compared in, as with 0xFFFFFF
    // for white below.
    unsigned highlightPixel = GetRValue(highlight) << 16 | GetGValue(highlight) << 8 |
                              GetBValue(highlight);
    auto highlightIn = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (TestPixel(hwnd, x, y) == highlightPixel)
                    return true;
        return false;
    };
    SetFocus(other->Window());
    TestPumpMessages();
    // The focus frame is looked for in the first pixel column of the top row, which is free of
    // text.
    EXPECT_FALSE(highlightIn(0, 0, 1, font.lineHeight));
    SetFocus(hwnd);
    TestPumpMessages();
    EXPECT_TRUE(highlightIn(0, 0, 1, font.lineHeight));
    int middle = font.lineHeight / 2;
    // The middle of row 0 at column 5 lies inside the twenty x's and is not highlighted before the
    // selection.
    EXPECT_FALSE(highlightIn(5 * font.characterWidth, middle, 6 * font.characterWidth, middle + 1));
    output->SelectAll();
    TestPumpMessages();
    EXPECT_TRUE(highlightIn(5 * font.characterWidth, middle, 6 * font.characterWidth, middle + 1));
}

TEST_P(WStdIOLooks, RowsShowTheirLinesInTheFixedFont) {
    Metrics font = FixedFont();
    std::unique_ptr<WStdIO> output = MakeWindow();
    HWND hwnd = output->Window();
    // Row 0 is empty and row 1 holds twenty x's.
    output->Printf("\n%s\n", std::string(20, 'x').c_str());
    TestPumpMessages();
    // The focus frame around the client area aside.
    auto inkInRow = [&](int row, int fromColumn, int toColumn) {
        // Starting at 1 skips the pixels of the focus frame along the top and left edges.
        for (int y = std::max(1, row * font.lineHeight); y < (row + 1) * font.lineHeight; ++y)
            for (int x = std::max(1, fromColumn * font.characterWidth);
                 x < toColumn * font.characterWidth; ++x)
                if (TestPixel(hwnd, x, y) != 0xFFFFFFu)
                    return true;
        return false;
    };
    EXPECT_FALSE(inkInRow(0, 0, 20));
    EXPECT_TRUE(inkInRow(1, 0, 1));
    EXPECT_TRUE(inkInRow(1, 19, 20));
    // A glyph may reach a pixel into the next cell, never a whole cell further.
    EXPECT_FALSE(inkInRow(1, 21, 24));
}

TEST_P(WStdIOTest, WritesHaveNoLengthLimitAndCanBeDiverted) {
    std::unique_ptr<WStdIO> output = MakeWindow();
    std::vector<std::string> diverted;
    output->DivertTo([&](std::string_view text) { diverted.emplace_back(text); });
    std::string longLine(5000, 'w');
    // Printf returns the number of characters written, 5001 here, well past any fixed buffer.
    EXPECT_EQ(output->Printf("%s\n", longLine.c_str()), 5001);
    // "%-4s|%5d" gives "ls  " plus "|" plus "   42", 10 characters.
    EXPECT_EQ(output->WinPrintf("%-4s|%5d", "ls", 42), 10);
    EXPECT_EQ(output->Printf("%s", ""), 0);
    output->WriteSeparator();
    EXPECT_EQ(diverted, (std::vector<std::string>{longLine + "\n", "ls  |   42", ""}));
    // Diverted text is not stored, so the window holds no lines.
    EXPECT_EQ(output->LineCount(), 0u);

    output->DivertTo(nullptr);
    output->Printf("%s\n", longLine.c_str());
    EXPECT_EQ(output->Ring()->Line(0), longLine);
}

TEST_P(WStdIOTest, FormattedWritesAroundTheFormatBufferSizeArriveWhole) {
    // A 65535-byte buffer keeps all ten long lines. Each length is written once by Printf and once
    // by WinPrintf, into lines line and line + 1.
    std::unique_ptr<WStdIO> output = MakeWindow(65535);
    std::size_t line = 0;
    for (std::size_t length : {1022u, 1023u, 1024u, 1025u, 2048u}) {
        std::string text(length, static_cast<char>('a' + line));
        EXPECT_EQ(output->Printf("%s\n", text.c_str()), static_cast<int>(length + 1)) << length;
        EXPECT_EQ(output->WinPrintf("%s\n", text.c_str()), static_cast<int>(length + 1)) << length;
        EXPECT_EQ(output->Ring()->Line(line), text) << length;
        EXPECT_EQ(output->Ring()->Line(line + 1), text) << length;
        line += 2;
    }
}

TEST_P(WStdIOTest, AfterTheUserClosesTheWindowWritesOnlyDispatchMessages) {
    std::unique_ptr<WStdIO> closed = MakeWindow();
    std::unique_ptr<WStdIO> other = MakeWindow();
    WriteLines(*other, 100, 10);
    SendMessage(other->Window(), WM_VSCROLL, SB_TOP, 0);
    // 7 is the length of "before\n".
    EXPECT_EQ(closed->Printf("before\n"), 7);

    HWND hwnd = closed->Window();
    PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    TestPumpMessages();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(closed->Window(), nullptr);
    // Once closed, the object has no window and reports no lines.
    EXPECT_EQ(closed->LineCount(), 0u);

    bool echoed = false;
    closed->DivertTo([&](std::string_view) { echoed = true; });
    PostMessage(other->Window(), WM_VSCROLL, SB_LINEDOWN, 0);
    // A write to a closed window returns -1 and reaches neither the window nor the diverted
    // function, yet it dispatches the posted scroll. That moves the other window from 0 to 1.
    EXPECT_EQ(closed->Printf("after %d\n", 1), -1);
    EXPECT_EQ(closed->WinPrintf("after"), -1);
    EXPECT_FALSE(echoed);
    EXPECT_EQ(BarOf(other->Window(), SB_VERT).position, 1);
}

TEST_P(WStdIOTest, AWindowLeftToTheUserGoesWhenClosed) {
    std::unique_ptr<WStdIO> output = MakeWindow();
    output->Printf("kept\n");
    HWND hwnd = output->Window();
    // StayOpen takes ownership, the window stays until the user closes it, and closing destroys
    // it.
    WStdIO::StayOpen(std::move(output));
    EXPECT_TRUE(IsWindow(hwnd));
    SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(hwnd));

    std::unique_ptr<WStdIO> gone = MakeWindow();
    DestroyWindow(gone->Window());
    // An output whose window is already destroyed is handed over too; the test expects the call
    // simply to return.
    WStdIO::StayOpen(std::move(gone));
}

TEST_P(WStdIOTest, AnEmbeddedWindowGoesWithItsParent) {
    std::unique_ptr<WStdIO> frame = MakeWindow();
    std::unique_ptr<WStdIO> embedded = WStdIO::Create(
        GetProgramInstance(), "", 4096, WStdIO::kEmbeddedStyle, 10, 10, 200, 100, frame->Window());
    ASSERT_TRUE(embedded && embedded->Created());
    EXPECT_EQ(GetParent(embedded->Window()), frame->Window());
    EXPECT_EQ(embedded->Printf("inside\n"), 7);
    EXPECT_EQ(embedded->LineCount(), 1u);
    // Destroying the frame takes the child window with it, so the embedded output has no window
    // and its writes return -1.
    frame.reset();
    EXPECT_EQ(embedded->Window(), nullptr);
    EXPECT_EQ(embedded->Printf("gone\n"), -1);
}

TEST_P(WStdIOTest, ShrinkingTheBufferSetsTheViewForTheLinesLeft) {
    std::unique_ptr<WStdIO> output = MakeWindow();
    HWND hwnd = output->Window();
    // 500 lines of 30 characters, 31 bytes each with the NUL.
    WriteLines(*output, 500, 30);
    TestPumpMessages();
    EXPECT_GT(BarOf(hwnd, SB_VERT).maximum, 0);
    output->SetBufferSize(128);
    // 128 bytes hold four lines (124) plus the empty current line (1); a fifth would need 156. The
    // oldest kept is 496, padded to 30 characters.
    ASSERT_EQ(output->LineCount(), 4u);
    EXPECT_EQ(output->Ring()->Line(0), std::string(27, '0') + "496");
    // Four lines fit in the view, so the vertical range falls to 0 at 0.
    EXPECT_EQ(BarOf(hwnd, SB_VERT), (Range{0, 0}));
}

// The user gives the text back: the selection made with the mouse and the
// keyboard, copying, finding, clearing and the window's menu.
class OutputWindowCommands : public WStdIOTest {
  protected:
    void SetUp() override {
        WStdIOTest::SetUp();
        m_output = MakeWindow();
        m_hwnd = m_output->Window();
        // Every test in this suite starts with the lines "alpha beta", "gamma_delta, epsilon" and
        // "zeta Beta".
        m_output->Printf("alpha beta\ngamma_delta, epsilon\nzeta Beta\n");
        TestPumpMessages();
        m_font = FixedFont();
    }
    // The middle of a row's gap before a column.
    POINT At(int column, int row) const {
        // x lies on the boundary before the column and y in the middle of the row, so a press
        // lands between two characters.
        return POINT{column * m_font.characterWidth, row * m_font.lineHeight + m_font.lineHeight / 2};
    }
    void Mouse(UINT message, POINT at, WPARAM keys = 0) {
        TestMouse(m_hwnd, message, at, keys);
        TestPumpMessages();
    }
    void Key(WPARAM key, bool shift = false, bool control = false) {
        SetFocus(m_hwnd);
        TestPressKey(key, shift, control);
        TestPumpMessages();
    }

    std::unique_ptr<WStdIO> m_output;
    HWND m_hwnd = nullptr;
    Metrics m_font{};
};

TEST_P(OutputWindowCommands, TheMouseSelectsByDraggingByWordAndWithShift) {
    Mouse(WM_LBUTTONDOWN, At(6, 0), MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, At(3, 1), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, At(3, 1));
    // The drag runs from before "beta" on row 0 to after "gam" on row 1.
    EXPECT_EQ(m_output->SelectedText(), "beta\ngam");
    Mouse(WM_LBUTTONDOWN, At(5, 2), MK_LBUTTON | MK_SHIFT);
    Mouse(WM_LBUTTONUP, At(5, 2));
    // Shift with a press extends the same selection to before column 5 of row 2, "zeta ".
    EXPECT_EQ(m_output->SelectedText(), "beta\ngamma_delta, epsilon\nzeta ");
    Mouse(WM_LBUTTONDBLCLK, At(3, 1), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, At(3, 1));
    // A double click selects the word under it, including the underscore and stopping at the
    // comma.
    EXPECT_EQ(m_output->SelectedText(), "gamma_delta");
    // A press elsewhere ends the selection.
    Mouse(WM_LBUTTONDOWN, At(1, 0), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, At(1, 0));
    EXPECT_EQ(m_output->SelectedText(), "");
}

TEST_P(OutputWindowCommands, ShiftWithTheMovingKeysSelectsAndCtrlASelectsAll) {
    Mouse(WM_LBUTTONDOWN, At(2, 1), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, At(2, 1));
    // The click left the caret before column 2 of row 1 with nothing selected, so two shifted
    // rights select "mm".
    Key(VK_RIGHT, true);
    Key(VK_RIGHT, true);
    EXPECT_EQ(m_output->SelectedText(), "mm");
    Key(VK_END, true);
    EXPECT_EQ(m_output->SelectedText(), "mma_delta, epsilon");
    Key(VK_DOWN, true);
    EXPECT_EQ(m_output->SelectedText(), "mma_delta, epsilon\nzeta Beta");
    Key(VK_HOME, true);
    // Shift+Home moves the end to the start of row 2, which leaves only row 1's line end selected
    // from that row.
    EXPECT_EQ(m_output->SelectedText(), "mma_delta, epsilon\n");
    Key(VK_UP, true);
    Key(VK_UP, true);
    // Two shifted ups move the end above the anchor, to column 0 of row 0, so the selection runs
    // back to "ga".
    EXPECT_EQ(m_output->SelectedText(), "alpha beta\nga");
    Key('A', false, true);
    // Select all includes the line end after the last line.
    EXPECT_EQ(m_output->SelectedText(), "alpha beta\ngamma_delta, epsilon\nzeta Beta\n");
}

TEST_P(OutputWindowCommands, CopyPutsTheSelectionOnTheClipboardAsWritten) {
    if (GetParam() != TestDriver::Qt)
        GTEST_SKIP() << "the null driver has no clipboard";
    TestLetProcessClipboardServe(true);
    m_output->Printf("caf\xc3\xa9 \xe2\x82\xac\n");
    Key('A', false, true);
    Key('C', false, true);
    ASSERT_TRUE(OpenClipboard(m_hwnd));
    std::string pasted = static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT)));
    CloseClipboard();
    // The UTF-8 bytes of "café €" come back unchanged as CF_TEXT.
    EXPECT_EQ(pasted, "alpha beta\ngamma_delta, epsilon\nzeta Beta\ncaf\xc3\xa9 \xe2\x82\xac\n");
    TestLetProcessClipboardServe(false);
}

// New output leaves the selection where it is; when old lines go, it moves
// with its lines, and what was on them goes with them.
TEST_P(OutputWindowCommands, ASelectionStaysWithItsLinesWhileOldOnesGo) {
    std::unique_ptr<WStdIO> small = MakeWindow(128);
    small->Printf("first line\nsecond line\nthird line\n");
    HWND hwnd = small->Window();
    // At uses the fixture's font metrics; the drag from column 7 of row 1 to column 4 of row 2
    // selects "line\nthir".
    TestMouse(hwnd, WM_LBUTTONDOWN, At(7, 1), MK_LBUTTON);
    TestMouse(hwnd, WM_MOUSEMOVE, At(4, 2), MK_LBUTTON);
    TestMouse(hwnd, WM_LBUTTONUP, At(4, 2));
    TestPumpMessages();
    EXPECT_EQ(small->SelectedText(), "line\nthir");
    small->Printf("more\n");
    EXPECT_EQ(small->SelectedText(), "line\nthir");
    // Output until a line is the oldest held.
    int filler = 0;
    auto writeUntilOldestIs = [&](const std::string& line) {
        // Keeps writing numbered fillers until the given line is the oldest held in the 128-byte
        // ring.
        while (small->Ring()->Line(0) != line)
            small->Printf("filler %d\n", filler++);
    };
    writeUntilOldestIs("third line");
    // With "second line" gone, the part of the selection on it goes too, leaving "thir".
    EXPECT_EQ(small->SelectedText(), "thir");
    writeUntilOldestIs("more");
    // With "third line" gone the whole selection is gone.
    EXPECT_EQ(small->SelectedText(), "");
}

TEST_P(OutputWindowCommands, FindSelectsEachOccurrenceUpAndDownAndSaysWhenThereIsNone) {
    std::vector<std::string> said;
    SetMessageBoxHook([&](const MessageBoxCall& call) {
        said.push_back(call.text);
        return IDOK;
    });
    // Types "beta" into control 1152 of the find dialog. Two Enters find "beta" on row 0 and then
    // "Beta" on row 2, so the search ignores case; Escape closes the dialog.
    OnNextDialog([](HWND dialog) {
        SetDlgItemText(dialog, 1152, "beta");
        TestPressKey(VK_RETURN); // Find Next: the first, from the start
        TestPumpMessages();
        TestPressKey(VK_RETURN); // the second, in another case
        TestPumpMessages();
        TestPressKey(VK_ESCAPE);
    });
    Key('F', false, true);
    EXPECT_EQ(m_output->SelectedText(), "Beta");
    EXPECT_TRUE(said.empty());
    // F3 searches on downward from "Beta", finds no more, and says so in a box.
    Key(VK_F3);
    ASSERT_EQ(said, std::vector<std::string>{"Cannot find \"beta\""});
    Key(VK_F3, true); // back up: the first occurrence
    EXPECT_EQ(m_output->SelectedText(), "beta");
    // LastFind gives access to the stored search. With case matching on, F3 from "beta" skips
    // "Beta" and brings a second not-found box.
    m_output->LastFind().matchCase = true;
    Key(VK_F3);
    ASSERT_EQ(said.size(), 2u); // "Beta" has another case
    // Turns failing on unexpected boxes back on after this test's hook.
    FailOnUnexpectedMessageBoxes();
}

// The Menu key (and a right click) bring the window's menu; Copy is offered
// only with a selection, and Clear empties the window.
TEST_P(OutputWindowCommands, TheMenuOffersTheCommandsAndClearEmptiesTheWindow) {
    std::vector<std::string> shown;
    int choose = -1;
    // The hook receives the item labels and returns the index to run; -1 runs nothing.
    SetMenuHook([&](const std::vector<std::string>& items) {
        shown = items;
        return choose;
    });
    Key(VK_APPS);
    EXPECT_EQ(shown, (std::vector<std::string>{"&Copy\tCtrl+C", "Select &All\tCtrl+A",
                                               "&Find...\tCtrl+F", "Save &As...", "C&lear"}));
    shown.clear();
    choose = 1; // Select All
    // A right click brings the same menu; index 1 is Select All.
    Mouse(WM_CONTEXTMENU, At(2, 2));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(m_output->SelectedText(), "alpha beta\ngamma_delta, epsilon\nzeta Beta\n");
    choose = 4; // Clear
    Key(VK_F10, true);
    EXPECT_EQ(m_output->LineCount(), 0u);
    EXPECT_EQ(m_output->SelectedText(), "");
    m_output->Printf("after\n");
    EXPECT_EQ(m_output->Ring()->Line(0), "after");
}

// Save As writes the window's text as it shows it, a last line without its
// line end included.
TEST_P(OutputWindowCommands, SaveAsWritesTheWindowsText) {
    TempDir work;
    ChangeDir into(work.path());
    // "café" is four columns, so the tab is saved as four spaces to the stop at 8; the last line
    // has no line end.
    m_output->Printf("caf\xc3\xa9\tend\nno line end");
    OnNextDialog([](HWND dialog) {
        SetDlgItemText(dialog, kSaveNameBox, "saved.txt");
        TestPressKey(VK_RETURN);
    });
    m_output->SaveAs();
    EXPECT_EQ(ReadFile(work.file("saved.txt")),
              "alpha beta\ngamma_delta, epsilon\nzeta Beta\ncaf\xc3\xa9    end\nno line end");
}

TEST_P(OutputWindowCommands, TheWheelScrollsThreeLinesATurn) {
    WriteLines(*m_output, 100, 5);
    TestPumpMessages();
    SendMessage(m_hwnd, WM_VSCROLL, SB_TOP, 0);
    // A turn toward the user (negative delta in the high word) moves down three lines; one turn
    // back returns to 0.
    Mouse(WM_MOUSEWHEEL, At(1, 1), MAKELONG(0, static_cast<WORD>(-WHEEL_DELTA)));
    EXPECT_EQ(BarOf(m_hwnd, SB_VERT).position, 3);
    Mouse(WM_MOUSEWHEEL, At(1, 1), MAKELONG(0, WHEEL_DELTA));
    EXPECT_EQ(BarOf(m_hwnd, SB_VERT).position, 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, OutputWindowCommands, kBothDrivers, DriverName);

// Both WStdIOTest and OutputWindowCommands run on both drivers.
INSTANTIATE_TEST_SUITE_P(Drivers, WStdIOTest, kBothDrivers, DriverName);

} // namespace
