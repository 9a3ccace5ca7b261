// Dialog templates built in memory, in the Windows 3.x byte layout that
// CreateDialogIndirectParam reads:
//   header: style (32 bits), number of controls (8), x, y, width, height (16
//   each, dialog units), then the menu name, the class name and the caption,
//   each NUL-terminated (empty for none), then, with DS_SETFONT, the point size
//   (16) and the font name;
//   per control: x, y, width, height, id (16 each), style (32), class name and
//   text (NUL-terminated), the count of extra bytes (8) and the extra bytes.
// Numbers are little-endian. The block keeps zero bytes after the last control;
// fourteen zero bytes where a control would begin mark the end.
#pragma once

#include "platform/win_types.h"

#include <vector>

using DialogTemplateBlock = std::vector<BYTE>;

// A template with its header and no controls. A missing name counts as empty.
DialogTemplateBlock DialogTemplateNew(DWORD style, LPCSTR className, LPCSTR caption,
                                      LPCSTR menuName, LPCSTR fontName, int pointSize, int x, int y,
                                      int width, int height);

// Appends a control after the existing ones and counts it in the header.
// Answers false, changing nothing, when the class name or the text is missing.
bool DialogTemplateAddControl(DialogTemplateBlock& block, LPCSTR className, LPCSTR text,
                              DWORD style, int id, int x, int y, int width, int height,
                              BYTE extraCount, const BYTE* extra);
