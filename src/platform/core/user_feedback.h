// What the user hears and sees of the program's state: the beep and the
// cursor (the arrow, or the hourglass while the program is busy).
#pragma once

#include "platform/win_types.h"

BOOL MessageBeep(UINT type);

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
