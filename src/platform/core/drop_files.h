// Files dropped on a window from a file manager. A window that accepts files
// (DragAcceptFiles) gets WM_DROPFILES with a drop handle in wParam, from which
// the program reads the files' paths and the point of the drop, and which it
// then frees with DragFinish.
#pragma once

#include "platform/win_types.h"

#include <string>
#include <vector>

using HDROP = struct HDROP__*;

void DragAcceptFiles(HWND hwnd, BOOL accept);
// With index 0xFFFFFFFF the number of files; otherwise copies the path of
// file index into the buffer (cut to fit, NUL-ended; none: only measures)
// and answers its length in bytes.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
// The point of the drop in the client area of the window it reached.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

namespace layer {

// Posts a drop to a window that accepts files (nothing for one that does
// not, or that takes no input).
void DeliverDroppedFiles(HWND hwnd, POINT at, const std::vector<std::string>& paths);

} // namespace layer
