// Menus: a window's system menu (the window commands, restore, minimise,
// maximise and close, plus what the program appends), shown on Alt+Space or,
// when the window shows no menu of its own, the Menu key, Shift+F10 or a right
// click; and pop-up menus the program makes and shows.
#pragma once

#include "platform/win_types.h"

// The system menu of a window with WS_SYSMENU; items added here send
// WM_SYSCOMMAND with their id. Greying SC_CLOSE keeps the window from closing
// through the menu, its close button and Alt+F4.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text);
UINT EnableMenuItem(HMENU menu, UINT id, UINT flags);
int GetMenuItemCount(HMENU menu);

// A menu of the program's own, shown at a screen point over a window. The
// item chosen is posted to the window as WM_COMMAND; with TPM_RETURNCMD it is
// answered instead (0 for none).
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
UINT TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* ignored);

namespace layer {

class Window;

// Shows the window's system menu at a screen point packed as lParam (0:
// under the caption); the item chosen is posted as WM_SYSCOMMAND.
void ShowSystemMenu(Window* window, LPARAM at);
bool IsSystemCloseEnabled(const Window* window);

} // namespace layer
