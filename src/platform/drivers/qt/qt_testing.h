// The Qt driver for tests (linked into the test programs, never into the
// module): simulated input goes through the toolkit exactly as the user's
// would, and what windows look like can be read back.
#pragma once

#include "platform/core/driver.h"

#include <string>
#include <vector>

namespace layer::qt {

// The driver of the test programs, made and started (offscreen) once.
Driver& TestQtDriver();

// Input to the widget of the window that has the focus (else the toolkit's
// focus), or to a window's widgets.
void QtTestKey(NativeWindow* focus, WPARAM virtualKey, bool shift, bool control, bool alt,
               const std::string& text);
void QtTestClick(NativeWindow* window);
void QtTestDoubleClickListItem(NativeWindow* list, int index);
void QtTestScrollBarAction(NativeWindow* window, int bar, WPARAM code);
void QtTestDragThumb(NativeWindow* window, int bar, int position, bool release);

// The user selects characters of a line edit with the mouse; what the edit's
// widget shows selected (UTF-8).
void QtTestSelectInView(NativeWindow* edit, int start, int length);
std::string QtTestSelectedInView(NativeWindow* edit);

// The mouse in a window's client area: a button's press, release or double
// click, a move, a wheel's turn, or a right click (WM_CONTEXTMENU).
void QtTestMouse(NativeWindow* window, UINT message, WPARAM keys, POINT at);
// Files dragged from a file manager and dropped at a point of a window's
// client area.
void QtTestDropFiles(NativeWindow* window, POINT at, const std::vector<std::string>& paths);

// Looks.
bool QtTestGrab(NativeWindow* window, const std::string& pngPath);
bool QtTestDrawsFocusFrame(NativeWindow* control);
bool QtTestHasOwnIcon(NativeWindow* window);
bool QtTestLooksDefault(NativeWindow* button);
unsigned QtTestPixel(NativeWindow* window, int x, int y);
std::string QtTestStaticText(NativeWindow* control);
bool QtTestListShowsWholeRows(NativeWindow* list);
std::string QtTestHelpShown();
std::vector<std::string> QtTestHelpListItems();
void QtTestHelpPressKey(WPARAM virtualKey);

// Host services.
void QtTestLetProcessClipboardServe(bool on);
void QtTestStandInPrinters(std::vector<HostPrinterInfo> printers, std::string defaultName);

} // namespace layer::qt
