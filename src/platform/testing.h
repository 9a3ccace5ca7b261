// Hooks of the layer for tests: message boxes answered at once, host input
// simulated as the user would give it, and pictures of windows. Tests drive
// windows through these and the layer's own functions, never through the
// toolkit.
#pragma once

#include "platform/win_types.h"

#include <functional>
#include <string>
#include <vector>

struct MessageBoxCall {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0;
};

// While a hook is set, MessageBox shows nothing and returns the hook's answer.
void SetMessageBoxHook(std::function<int(const MessageBoxCall&)> hook);
// While a hook is set, the system menu shows nothing: the hook gets the texts of
// the items shown (separators left out) and answers the index of the one
// chosen, -1 for none.
void SetMenuHook(std::function<int(const std::vector<std::string>&)> hook);
// Lets the process's own clipboard stand in for the host's on the offscreen
// platform (see HostClipboardAvailable).
void TestLetProcessClipboardServe(bool on);

// Host input to the window that has the focus, as the user types it. The keys
// arrive through the message queue; pump or run a loop to have them handled.
void TestPressKey(WPARAM virtualKey, bool shift = false, bool control = false, bool alt = false);
void TestTypeText(const std::string& text);
// A mouse click (or double click) on a window, at a point of its client area
// (the centre when none is given).
void TestClick(HWND hwnd);
void TestDoubleClickListItem(HWND list, int index);
// Runs a scroll-bar gesture on a window's bar: an action code (SB_LINEDOWN ...),
// or a drag of the thumb to a position followed by its release.
void TestScrollBarAction(HWND hwnd, int bar, WPARAM code);
void TestDragThumb(HWND hwnd, int bar, int position, bool release);
// Dispatches everything waiting, the host's events included.
void TestPumpMessages();
// Puts the layer back as a new process finds it, between the tests of one
// test program: every window left is destroyed, the classes the program
// registered forgotten, the queue emptied, the hooks removed.
void TestResetLayer();
// Runs a function once the next modal dialog has been initialised (a test
// types into it and closes it from there).
void OnNextDialog(std::function<void(HWND dialog)> action);
// The window's picture as the screen would show it, saved to a PNG file.
bool TestGrabWindow(HWND hwnd, const std::string& pngPath);
// Whether a push button has the default button's look, and whether a control
// with the focus draws its focus frame.
bool TestLooksDefault(HWND button);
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
// The title of the help topic the help viewer shows ("" when it is closed).
std::string TestHelpShown();

// Host printers for a test, in place of the print system's (the "PDF"
// printer stays): each prints its jobs as PDF files "DIRECTORY/NAME-N.pdf",
// N counting its jobs from 1. An empty list brings back the print system's.
struct TestHostPrinter {
    std::string name;
    std::string directory;
};
void TestSetHostPrinters(std::vector<TestHostPrinter> printers, std::string defaultName);
