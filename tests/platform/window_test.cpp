// Windows of registered classes, the message queue, painting and scroll bars,
// driven through the layer as the program drives them.
#include "platform/core/gdi.h"
#include "platform/core/resources.h"
#include "platform/core/system.h"
#include "support/layer_testing.h"
#include "support/test_env.h"
#include "platform/core/window.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What the test window procedure saw, message by message.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Every message RecorderProc receives, in arrival order, including those it passes on to
// DefWindowProc; SetUp empties it for each test.
std::vector<Seen> g_seen;
// Taken from the CREATESTRUCT on WM_CREATE and never reset, so a test reading it must first create
// a window with its own parameter.
void* g_createParam = nullptr;
// Destroys, with the window's ID, and the user messages, in the order they happened, so whole
// sequences can be compared.
std::vector<std::string> g_events;

LRESULT RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_seen.push_back({message, wParam, lParam});
    switch (message) {
    case WM_CREATE:
        g_createParam = reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams;
        return 0;
    case WM_DESTROY:
        // The ID is the child ID given at creation, 0 for a top window, which is what lets the
        // destroy order show the child going first.
        g_events.push_back("destroy " + std::to_string(GetWindowWord(hwnd, GWW_ID)));
        return 0;
    case WM_USER + 1:
        g_events.push_back("posted " + std::to_string(wParam));
        // Only the first posted message sends, so the send made while posted 1 is dispatched has
        // to run before posted 2 leaves the queue.
        if (wParam == 1)
            SendMessage(hwnd, WM_USER + 2, 0, 0);
        return 0;
    case WM_USER + 2:
        g_events.push_back("sent");
        return 0;
    // Fills only a 20 by 20 corner with 0x123456; the rest of the client area keeps the class's
    // white background, which the painting test reads at 100,100.
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT all;
        GetClientRect(hwnd, &all);
        HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
        RECT corner{0, 0, 20, 20};
        FillRect(hdc, &corner, brush);
        // The brush is deleted as soon as FillRect has used it, before EndPaint.
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Runs on each driver: what windows and the queue do is the same on both.
class WindowTest : public BothDrivers {
  protected:
    // The class is registered in every test so that MakeWindow can create TestWindow; both
    // recorders are emptied first so no messages from an earlier test remain.
    void SetUp() override {
        BothDrivers::SetUp();
        g_seen.clear();
        g_events.clear();
        WNDCLASS wc;
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = RecorderProc;
        wc.hInstance = GetProgramInstance();
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "TestWindow";
        RegisterClass(&wc);
    }

    // Every test window is 300 by 200 at 10,10; the default style adds both scroll bars, and id
    // reaches the window as its child ID through ChildId.
    static HWND MakeWindow(DWORD style = WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL,
                           HWND parent = nullptr, int id = 0, void* param = nullptr) {
        return CreateWindow("TestWindow", "test", style, 10, 10, 300, 200, parent, ChildId(id),
                            GetProgramInstance(), param);
    }

    // Searches the whole of g_seen, so a test that cares only about later messages clears it
    // first.
    static bool SawMessage(UINT message) {
        for (const Seen& seen : g_seen)
            if (seen.message == message)
                return true;
        return false;
    }
};

// The creation parameter is captured inside CreateWindow, before it returns; destroying the top
// window also destroys its child, whose WM_DESTROY comes first.
TEST_P(WindowTest, CreationParameterReachesCreateAndDestroyGoesChildrenFirst) {
    int marker = 0;
    HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, nullptr, 0, &marker);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(g_createParam, &marker);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, top, 7);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_TRUE(IsChild(top, child));
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_EQ(GetWindow(top, GW_CHILD), child);

    EXPECT_TRUE(DestroyWindow(top));
    EXPECT_EQ(g_events, (std::vector<std::string>{"destroy 7", "destroy 0"}));
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    // A second destroy of a handle that is already gone fails instead of acting.
    EXPECT_FALSE(DestroyWindow(top));
}

TEST_P(WindowTest, HandlesFitTheWordThatMessagesCarry) {
    HWND hwnd = MakeWindow();
    // HwndToWord followed by HwndFromWord must give back the very same handle.
    EXPECT_EQ(HwndFromWord(HwndToWord(hwnd)), hwnd);
    DestroyWindow(hwnd);
}

// All three posts are queued before pumping; dispatching the first sends WM_USER + 2, which is
// handled at once, so sent falls between posted 1 and posted 2.
TEST_P(WindowTest, PostedMessagesArriveInOrderAndAfterSendsMadeMeanwhile) {
    HWND hwnd = MakeWindow();
    PostMessage(hwnd, WM_USER + 1, 1, 0);
    PostMessage(hwnd, WM_USER + 1, 2, 0);
    PostMessage(hwnd, WM_USER + 1, 3, 0);
    TestPumpMessages();
    EXPECT_EQ(g_events, (std::vector<std::string>{"posted 1", "sent", "posted 2", "posted 3"}));
    DestroyWindow(hwnd);
}

// The quit goes in after the user message, so GetMessage returns true for the user message, then
// false for WM_QUIT carrying exit code 3, and the queue is empty after that.
TEST_P(WindowTest, GetMessageReturnsFalseOnQuitAfterPostedMessages) {
    HWND hwnd = MakeWindow();
    PostMessage(hwnd, WM_USER + 1, 5, 0);
    PostQuitMessage(3);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(hwnd);
}

// Pixels are read only on the Qt driver; on the other driver only the delivery of WM_PAINT is
// checked.
TEST_P(WindowTest, PaintingShowsUpInTheWindowsPicture) {
    HWND hwnd = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    InvalidateRect(hwnd, nullptr, TRUE);
    TestPumpMessages();
    EXPECT_TRUE(SawMessage(WM_PAINT));
    if (GetParam() == TestDriver::Qt) {
        EXPECT_EQ(TestPixel(hwnd, 5, 5), 0x123456u);
        EXPECT_EQ(TestPixel(hwnd, 100, 100), 0xFFFFFFu); // the class background
    }
    DestroyWindow(hwnd);
}

// A child with both bars has a client area smaller than its 300 by 200 window; after the move to
// 400 by 300, that area is the size less one bar's system metric in each direction.
TEST_P(WindowTest, SizeReportsTheClientAreaInsideTheScrollBars) {
    HWND parent = MakeWindow(WS_OVERLAPPEDWINDOW);
    HWND hwnd = MakeWindow(WS_CHILD | WS_VSCROLL | WS_HSCROLL, parent, 3);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_LT(client.right, 300);
    EXPECT_LT(client.bottom, 200);
    MoveWindow(hwnd, 0, 0, 400, 300, TRUE);
    // Keeps only the lParam of the latest WM_SIZE, so the one compared is the size after the move;
    // its low word is the width and its high word the height.
    LPARAM last = 0;
    for (const Seen& seen : g_seen)
        if (seen.message == WM_SIZE)
            last = seen.lParam;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(LOWORD(last), client.right);
    EXPECT_EQ(HIWORD(last), client.bottom);
    EXPECT_EQ(client.right, 400 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(client.bottom, 300 - GetSystemMetrics(SM_CYHSCROLL));
    DestroyWindow(parent);
}

// What waits to be painted moves with the pixels a scroll moves, and what
// scrolls in from outside waits too; nothing else does.
TEST_P(WindowTest, ScrollingMovesWhatWaitsToBePaintedAndAddsWhatComesIn) {
    // Validating the whole window after the first pump leaves only the spot waiting to be painted.
    HWND hwnd = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    TestPumpMessages();
    RECT client;
    GetClientRect(hwnd, &client);
    ValidateRect(hwnd, nullptr);
    RECT spot{10, 30, 20, 40};
    InvalidateRect(hwnd, &spot, FALSE);
    // Scrolling up by 12 moves the spot from y 30 to 39 up to y 18 to 27, so rows 20 and 27 wait
    // while 28 and 35 do not; the 12 rows entering at the bottom wait, so client.bottom - 12 waits
    // and client.bottom - 13 does not.
    ScrollWindow(hwnd, 0, -12, nullptr, nullptr);
    struct Case {
        POINT point;
        bool waits;
    };
    for (Case c : {Case{{15, 20}, true}, Case{{15, 27}, true}, Case{{15, 28}, false},
                   Case{{15, 35}, false}, Case{{25, 20}, false}, Case{{5, client.bottom - 12}, true},
                   Case{{5, client.bottom - 13}, false}, Case{{client.right - 1, client.bottom - 1}, true}})
        EXPECT_EQ(TestNeedsPaint(hwnd, c.point), c.waits) << c.point.x << "," << c.point.y;
    // Across: the spot moves right and a strip comes in on the left.
    ScrollWindow(hwnd, 7, 0, nullptr, nullptr);
    // After the move of 7 to the right the spot covers x 17 to 26, so 22 waits and 12 does not;
    // the strip that comes in is x 0 to 6, so at y 100, away from the spot, 6 waits and 7 does
    // not.
    EXPECT_TRUE(TestNeedsPaint(hwnd, POINT{22, 20}));
    EXPECT_FALSE(TestNeedsPaint(hwnd, POINT{12, 20}));
    EXPECT_TRUE(TestNeedsPaint(hwnd, POINT{6, 100}));
    EXPECT_FALSE(TestNeedsPaint(hwnd, POINT{7, 100}));
    DestroyWindow(hwnd);
}

// SetScrollPos returns the old position and clamps the new one to the range, so 99 becomes 50;
// narrowing the range to 0 to 20 then pulls the position down from 50 to 20.
TEST_P(WindowTest, ScrollBarsAskAndTheWindowDecides) {
    HWND hwnd = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL);
    SetScrollRange(hwnd, SB_VERT, 0, 50, FALSE);
    SetScrollPos(hwnd, SB_VERT, 10, TRUE);
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 10);
    EXPECT_EQ(SetScrollPos(hwnd, SB_VERT, 99, TRUE), 10);
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 50); // clamped to the range
    SetScrollRange(hwnd, SB_VERT, 0, 20, FALSE);
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 20);

    struct Case {
        WPARAM code;
        UINT message;
    };
    for (Case c : {Case{SB_LINEDOWN, WM_VSCROLL}, Case{SB_PAGEUP, WM_VSCROLL},
                   Case{SB_TOP, WM_VSCROLL}, Case{SB_BOTTOM, WM_VSCROLL}}) {
        // Each action must reach the window as exactly one WM_VSCROLL carrying the action's code;
        // RecorderProc passes it on to DefWindowProc, and the position still stays at 20.
        g_seen.clear();
        TestScrollBarAction(hwnd, SB_VERT, c.code);
        ASSERT_EQ(g_seen.size(), 1u);
        EXPECT_EQ(g_seen[0].message, c.message);
        EXPECT_EQ(g_seen[0].wParam, c.code);
        // The window did not move the bar, so it stays where it was.
        EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 20);
    }

    g_seen.clear();
    // A drag that is not yet released gives a single SB_THUMBTRACK, with the position 7 in the low
    // word of lParam.
    TestDragThumb(hwnd, SB_VERT, 7, false);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].wParam, SB_THUMBTRACK);
    EXPECT_EQ(LOWORD(g_seen[0].lParam), 7);
    g_seen.clear();
    // Releasing gives SB_THUMBPOSITION with the same position, then SB_ENDSCROLL; only these first
    // two messages are checked.
    TestDragThumb(hwnd, SB_VERT, 7, true);
    ASSERT_GE(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].wParam, SB_THUMBPOSITION);
    EXPECT_EQ(LOWORD(g_seen[0].lParam), 7);
    EXPECT_EQ(g_seen[1].wParam, SB_ENDSCROLL);
    DestroyWindow(hwnd);
}

TEST_P(WindowTest, KeysArriveThroughTheQueueAndNeverReachADisabledWindow) {
    HWND hwnd = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The focus makes this window the target of TestPressKey; the key arrives queued as WM_KEYDOWN
    // with the key code 'A', and TranslateMessage queues a WM_CHAR with 'a' because no shift is
    // held.
    SetFocus(hwnd);
    EXPECT_EQ(GetFocus(), hwnd);
    TestPressKey('A');
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
    EXPECT_TRUE(TranslateMessage(&msg));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CHAR);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));
    // Pumping empties whatever is still queued before the disabled part begins.
    TestPumpMessages();

    // While the window is disabled, neither the key down nor a character may reach it; it is
    // enabled again before it is destroyed.
    EnableWindow(hwnd, FALSE);
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    g_seen.clear();
    TestPressKey('B');
    TestPumpMessages();
    EXPECT_FALSE(SawMessage(WM_KEYDOWN));
    EXPECT_FALSE(SawMessage(WM_CHAR));
    EnableWindow(hwnd, TRUE);
    DestroyWindow(hwnd);
}

// Property names match without regard to case: one set as WStdIO is found as wstdio, and
// RemoveProp returns the stored pointer and leaves nothing behind.
TEST_P(WindowTest, PropertiesTextAndClassIcon) {
    HWND hwnd = MakeWindow();
    int object = 0;
    EXPECT_TRUE(SetProp(hwnd, "WStdIO", &object));
    EXPECT_EQ(GetProp(hwnd, "wstdio"), &object);
    EXPECT_EQ(RemoveProp(hwnd, "WStdIO"), &object);
    EXPECT_EQ(GetProp(hwnd, "WStdIO"), nullptr);

    SetWindowText(hwnd, "a title");
    char text[32];
    EXPECT_EQ(GetWindowText(hwnd, text, sizeof text), 7);
    EXPECT_STREQ(text, "a title");
    // A buffer of 3 holds two characters plus the terminator, and the count returned leaves the
    // terminator out; the same goes for the 7 of a title and the 10 of TestWindow.
    EXPECT_EQ(GetWindowText(hwnd, text, 3), 2);
    EXPECT_STREQ(text, "a ");
    EXPECT_EQ(GetClassName(hwnd, text, sizeof text), 10);
    EXPECT_STREQ(text, "TestWindow");

    // Whether a window shows its own icon can be checked only on Qt; on the other driver the
    // !looks clause lets those checks pass.
    bool looks = GetParam() == TestDriver::Qt;
    EXPECT_NE(LoadIcon(GetProgramInstance(), "VeskIcon"), nullptr);
    HICON icon = LoadIcon(GetProgramInstance(), IDI_APPLICATION);
    EXPECT_TRUE(!looks || !TestHasOwnIcon(hwnd));
    // Setting the class icon through one window gives that window its own icon at once, and
    // GetClassWord reads back the same handle.
    SetClassWord(hwnd, GCW_HICON, reinterpret_cast<LONG_PTR>(icon));
    EXPECT_EQ(GetClassWord(hwnd, GCW_HICON), reinterpret_cast<LONG_PTR>(icon));
    EXPECT_TRUE(!looks || TestHasOwnIcon(hwnd));
    DestroyWindow(hwnd);
    // A window made later, as after a change of style, has the class's icon.
    HWND later = CreateWindow("TestWindow", "later", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                              nullptr, GetProgramInstance(), nullptr);
    ASSERT_NE(later, nullptr);
    // The later window, made from the same class after the first is gone, still carries the icon
    // that was set through the first.
    EXPECT_EQ(GetClassWord(later, GCW_HICON), reinterpret_cast<LONG_PTR>(icon));
    EXPECT_TRUE(!looks || TestHasOwnIcon(later));
    DestroyWindow(later);
}

// With the fixed system font in a screen DC, ten narrow and ten wide letters must have equal
// extents, each ten times the average width.
TEST_P(WindowTest, TextMetricsOfTheFixedFontAreMonospaced) {
    HDC hdc = GetDC(nullptr);
    SelectObject(hdc, GetStockObject(SYSTEM_FIXED_FONT));
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(hdc, &tm));
    EXPECT_GT(tm.tmHeight, 8);
    EXPECT_GT(tm.tmAveCharWidth, 4);
    SIZE narrow, wide;
    GetTextExtentPoint(hdc, "iiiiiiiiii", 10, &narrow);
    GetTextExtentPoint(hdc, "WWWWWWWWWW", 10, &wide);
    EXPECT_EQ(narrow.cx, wide.cx);
    EXPECT_EQ(narrow.cx, 10 * tm.tmAveCharWidth);
    ReleaseDC(nullptr, hdc);
}

// A run that loads the Qt driver part way (to print) keeps the windows it
// made before on the null driver; a window made afterwards is shown by Qt,
// beside an owner Qt does not show, and its children with it.
TEST(DriverChange, AWindowMadeAfterTheDriverIsLoadedIsShownWithoutItsOwnersView) {
    HWND owner = CreateWindow("static", "made on null", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                              GetProgramInstance(), nullptr);
    ASSERT_NE(owner, nullptr);
    // From here on new windows are made on Qt, while owner stays on the driver it was made on.
    UseTestDriver(TestDriver::Qt);
    HWND owned = CreateWindow("static", "made on Qt", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, owner,
                              nullptr, GetProgramInstance(), nullptr);
    ASSERT_NE(owned, nullptr);
    HWND child = CreateWindow("button", "OK", WS_CHILD | WS_VISIBLE, 5, 5, 40, 20, owned,
                              ChildId(1), GetProgramInstance(), nullptr);
    ASSERT_NE(child, nullptr);
    TestPumpMessages();
    EXPECT_TRUE(IsWindowVisible(child));
    TempDir dir;
    EXPECT_TRUE(TestGrabWindow(owned, dir.file("owned.png"))); // Qt shows it
    // A child of a window made on null has no view of Qt's.
    HWND orphan = CreateWindow("button", "x", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, owner,
                               ChildId(2), GetProgramInstance(), nullptr);
    // Even though its parent has no Qt view, creating the child must still succeed.
    EXPECT_NE(orphan, nullptr);
    // Destroying the owner also destroys the window it owns that was made on Qt.
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(owned));
}

// Runs every WindowTest on both drivers, naming each run by DriverName.
INSTANTIATE_TEST_SUITE_P(Drivers, WindowTest, kBothDrivers, DriverName);

} // namespace
