// Windows and classes of the window core.
//
// Every window is an object of the core with a handle, a class, a window or
// dialog procedure and its whole state; a display driver shows it. The message
// functions come with the window functions (queue.h, keyboard.h).
#pragma once

#include "platform/core/keyboard.h"
#include "platform/core/queue.h"
#include "platform/win_types.h"

#include <string>

// The program's instance.
HINSTANCE GetProgramInstance();

// Classes.
BOOL RegisterClass(const WNDCLASS* wc);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);
int GetClassName(HWND hwnd, LPSTR buffer, int size);
LONG_PTR SetClassWord(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetClassWord(HWND hwnd, int index);

// Creation and destruction.
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// Relations.
HWND GetParent(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetDesktopWindow();
LONG_PTR GetWindowWord(HWND hwnd, int index);
int GetDlgCtrlID(HWND hwnd);

// Text and style.
BOOL SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buffer, int size);
int GetWindowTextLength(HWND hwnd);
// The whole text of a window, whatever its length.
std::string WindowText(HWND hwnd);
DWORD GetWindowStyle(HWND hwnd);

// Visibility, state and input.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();

// Properties.
BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE value);
HANDLE GetProp(HWND hwnd, LPCSTR name);
HANDLE RemoveProp(HWND hwnd, LPCSTR name);

// Geometry. Window rectangles are in screen coordinates, client rectangles start
// at (0, 0).
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// The shown child of a window under a point of its client area; the window
// itself when no child is there, none when the point is outside it.
HWND ChildWindowFromPoint(HWND parent, POINT point);
BOOL ClientToScreen(HWND hwnd, POINT* point);
int GetSystemMetrics(int index);
// The desktop's colours: the window's background and text, and selected text.
COLORREF GetSysColor(int index);
BOOL IntersectRect(RECT* result, const RECT* a, const RECT* b);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Painting (BeginPaint and EndPaint are with the drawing functions, gdi.h).
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL UpdateWindow(HWND hwnd);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect);

// Scroll bars of windows made with WS_HSCROLL / WS_VSCROLL.
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);

// Procedure instances are the procedures themselves on the host.
template <class Proc> Proc MakeProcInstance(Proc proc, HINSTANCE) {
    return proc;
}
template <class Proc> void FreeProcInstance(Proc) {}
