// The system's own formatter, the small printf of the window system: %s, %c,
// %d, %i, %u, %x, %X and their long forms %ld, %li, %lu, %lx, %lX, with the flags
// '-' (left-align) and '0' (pad with zeros), a width and a precision; "%%" is a
// percent sign. There are no floating-point conversions. A conversion character
// it does not know stands for itself ("%q" gives "q").
//
// Text is UTF-8: the width and precision of %s count characters, not bytes, so
// that columns of names line up in a window that shows one character per cell.
#pragma once

#include "platform/win_types.h"

#include <cstdarg>
#include <string>

// Formats into buffer, which takes at most 1024 bytes: longer results are cut
// (at a character boundary) to 1023 bytes and a NUL. Returns the number of bytes
// stored, without the NUL.
int wvsprintf(LPSTR buffer, LPCSTR format, va_list args);
[[gnu::format(printf, 2, 3)]] int wsprintf(LPSTR buffer, LPCSTR format, ...);

// The same formatting without any length limit.
std::string FormatWindowsText(LPCSTR format, va_list args);
