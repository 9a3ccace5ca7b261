#include "platform/core/user_feedback.h"

#include "platform/core/driver_loader.h"

using namespace layer;

BOOL MessageBeep(UINT) {
    CurrentDriver().Beep();
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
    // The handle is the cursor's number; SetCursor maps it to the host's shape.
    return reinterpret_cast<HCURSOR>(const_cast<char*>(name));
}

HCURSOR SetCursor(HCURSOR cursor) {
    static HCURSOR current = LoadCursor(nullptr, IDC_ARROW);
    HCURSOR previous = current;
    current = cursor;
    CurrentDriver().SetCursor(cursor == LoadCursor(nullptr, IDC_WAIT) ? CursorKind::Wait
                                                                       : CursorKind::Arrow);
    return previous;
}
