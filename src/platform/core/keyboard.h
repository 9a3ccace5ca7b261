// The keyboard: keys reach the program as WM_KEYDOWN / WM_CHAR through the
// queue, so that accelerators and dialog navigation act before a control sees
// a key; TranslateMessage makes the characters a key types.
#pragma once

#include "platform/win_types.h"

#include <string_view>

BOOL TranslateMessage(const MSG* msg);
int GetKeyState(int virtualKey);

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
int TranslateAccelerator(HWND hwnd, HACCEL accelerators, MSG* msg);

namespace layer {

// A key pressed or let go in a window, as the driver reports it: queued as a
// key message with a record of the modifiers and the text it types. Keys for
// a window that does not take input are dropped. A key held down repeats its
// press (bit 30 of lParam set), with no release in between.
void QueueKey(HWND hwnd, bool press, WPARAM virtualKey, unsigned modifiers,
              std::string_view text, bool autoRepeat);
// The modifiers (kMod bits) of the key message last taken from the queue.
unsigned KeyModifiers();
// The keys that open the system menu besides Alt+Space, which window managers
// tend to keep for their own menu: the Menu key and Shift+F10.
bool IsSystemMenuKey(WPARAM virtualKey);

} // namespace layer
