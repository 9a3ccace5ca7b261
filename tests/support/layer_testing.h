// Driving the platform layer in tests: the driver a test runs on (null or
// Qt), input given as the user gives it through that driver, message boxes,
// menus and modal dialogs answered from the test, and what windows look like
// (Qt only). Tests drive windows through these and the layer's own functions.
#pragma once

#include "platform/win_types.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The drivers a test can run on. Window, dialog, control and queue semantics
// are tested on both (a table over kBothDrivers); looks on Qt only.
enum class TestDriver { Null, Qt };
void UseTestDriver(TestDriver driver);
TestDriver CurrentTestDriver();
inline const auto kBothDrivers = testing::Values(TestDriver::Null, TestDriver::Qt);
std::string DriverName(const testing::TestParamInfo<TestDriver>& info);

// A test of the layer run on each driver in turn.
class BothDrivers : public testing::TestWithParam<TestDriver> {
  protected:
    void SetUp() override { UseTestDriver(GetParam()); }
};

// A test that runs on the Qt driver (looks, the help viewer).
class OnQt : public testing::Test {
  protected:
    void SetUp() override { UseTestDriver(TestDriver::Qt); }
};

struct MessageBoxCall {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0;
    RECT rect{}; // where the box stands on the screen
};

// While a hook is set, a message box is answered at once with the hook's
// answer, as the user would press that button.
void SetMessageBoxHook(std::function<int(const MessageBoxCall&)> hook);
// While a hook is set, the system menu shows nothing: the hook gets the texts
// of the items shown (separators left out) and answers the index of the one
// chosen, -1 for none.
void SetMenuHook(std::function<int(const std::vector<std::string>&)> hook);
// Runs a function once the next dialog shown waits for the user (a test
// types into it and closes it from there).
void OnNextDialog(std::function<void(HWND dialog)> action);

// Input to the window that has the focus, as the user types it. The keys
// arrive through the message queue; pump or run a loop to have them handled.
void TestPressKey(WPARAM virtualKey, bool shift = false, bool control = false, bool alt = false);
void TestTypeText(const std::string& text);
// A mouse click on a window (a button clicks), a double click on a list's entry.
void TestClick(HWND hwnd);
void TestDoubleClickListItem(HWND list, int index);
// The window manager activated a top-level window (the user clicked it).
void TestActivate(HWND hwnd);
// The mouse in a window's client area, as the user works it: WM_LBUTTONDOWN,
// WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_MOUSEMOVE, WM_MOUSEWHEEL (the turn in the
// keys' high word) or a right click (WM_CONTEXTMENU), with MK_ keys held.
void TestMouse(HWND hwnd, UINT message, POINT at, WPARAM keys = 0);
// Files dragged from a file manager and dropped at a point of a top-level
// window's client area.
void TestDropFiles(HWND hwnd, POINT at, const std::vector<std::string>& paths);
// Runs a scroll-bar gesture on a window's bar: an action code (SB_LINEDOWN ...),
// or a drag of the thumb to a position followed by its release.
void TestScrollBarAction(HWND hwnd, int bar, WPARAM code);
void TestDragThumb(HWND hwnd, int bar, int position, bool release);
// Dispatches everything waiting, the driver's events included.
void TestPumpMessages();
// Puts the layer back as a new process finds it, between the tests of one
// test program: every window left is destroyed, the classes the program
// registered forgotten, the queue emptied, the hooks removed, and the null
// driver runs again.
void TestResetLayer();
// Whether a point of a window's client area waits to be painted.
bool TestNeedsPaint(HWND hwnd, POINT point);
// Whether a push button has the default button's look.
bool TestLooksDefault(HWND button);

// Looks, on the Qt driver only.
bool TestGrabWindow(HWND hwnd, const std::string& pngPath);
// Whether a control with the focus draws its focus frame.
bool TestDrawsFocusFrame(HWND control);
// Whether a top-level window shows an icon of its own, not the generic one.
bool TestHasOwnIcon(HWND hwnd);
// The colour of a pixel of the window's client area, as 0xRRGGBB.
unsigned TestPixel(HWND hwnd, int x, int y);
// The text a static control shows as drawn (a long path cut at its beginning).
std::string TestStaticText(HWND control);
// Whether a list box shows every row whole: a whole number of rows high, and
// each entry, its TABs expanded, inside the list's width.
bool TestListShowsWholeRows(HWND list);
// The user selects characters of an edit with the mouse, in its widget; what
// the widget shows selected (UTF-8).
void TestSelectInView(HWND edit, int startCharacter, int length);
std::string TestSelectedInView(HWND edit);
// The title of the help topic the help viewer shows ("" when it is closed).
std::string TestHelpShown();
// The texts of the list items of the topic shown, and a key pressed in the viewer.
std::vector<std::string> TestHelpListItems();
void TestHelpPressKey(WPARAM virtualKey);

// Lets the process's own clipboard stand in for the host's on the offscreen
// platform (the Qt driver, loaded for it).
void TestLetProcessClipboardServe(bool on);
// Host printers for a test, in place of the print system's (the "PDF"
// printer stays): each prints its jobs as PDF files "DIRECTORY/NAME-N.pdf",
// N counting its jobs from 1. An empty list brings back the print system's.
struct TestHostPrinter {
    std::string name;
    std::string directory;
};
void TestSetHostPrinters(std::vector<TestHostPrinter> printers, std::string defaultName);

// Starts the layer for a test program: the null driver runs, and the Qt
// driver is the one loaded when a test needs one. Stops both at the end.
bool StartTestLayer();
void StopTestLayer();
