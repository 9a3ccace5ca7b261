// Message boxes: a modal dialog with the text, an icon and the buttons the
// type asks for, sized to the text.
#pragma once

#include "platform/win_types.h"

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// The id of the static that holds a message box's text.
constexpr int kMessageBoxTextId = 0xFFFF;
