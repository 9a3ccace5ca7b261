// The subset of GDI the program draws with: display contexts of windows (valid
// between BeginPaint and EndPaint, or for measuring from GetDC), stock objects,
// fonts, pens, brushes and text output. SYSTEM_FIXED_FONT is the host's
// monospace font, SYSTEM_FONT its user-interface font.
#pragma once

#include "platform/win_types.h"

#include <functional>

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);

HGDIOBJ GetStockObject(int object);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, void* buffer);
HFONT CreateFontIndirect(const LOGFONT* font);
HPEN CreatePen(UINT style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);
BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size);
UINT SetTextAlign(HDC hdc, UINT align);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int* dx);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL MoveTo(HDC hdc, int x, int y);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);

namespace layer {

class Surface;

// A device context that draws on what a source hands out (a printer's page,
// which it starts on first use); null from the source draws nothing.
HDC MakeSurfaceDC(std::function<Surface*()> source);
void FreeDC(HDC hdc);
// The colour of a brush, for drivers that fill a window's background.
COLORREF BrushColor(HBRUSH brush, COLORREF fallback);

} // namespace layer
