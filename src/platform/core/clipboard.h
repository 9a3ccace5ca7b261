// The clipboard, over the host's clipboard text (UTF-8, LF line ends, as is)
// that the display driver serves, and the global memory blocks it trades in.
#pragma once

#include "platform/win_types.h"

using HGLOBAL = HANDLE;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);

// The clipboard is open for one window at a time; a second open fails until
// the first closes it.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
// The text as a block the clipboard keeps (valid until the clipboard closes).
HGLOBAL GetClipboardData(UINT format);
// Hands the block over: the clipboard owns it from then on.
HGLOBAL SetClipboardData(UINT format, HGLOBAL block);

// A command line that leaves text on the clipboard ends before anyone pastes
// it, and on X11 the clipboard lives in the program that owns it. So at the
// end of a headless run the text is handed to a keeper: the program started
// again in the background, which owns the clipboard until another program takes
// it (or hands it to a clipboard manager when that runs). Nothing happens when
// the run does not own the clipboard or has no X11 display.
void HandClipboardToKeeper();
// The keeper's side, in a layer started for the clipboard: reads the text
// from standard input, takes the clipboard,
// writes one byte to standard output once it owns it, and serves it until
// another program takes it over. Answers the exit status.
int KeepClipboardText();

// Whether there is a host clipboard: none without a display driver showing on
// a display, where the text would live and die with the process.
bool HostClipboardAvailable();
