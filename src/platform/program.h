// Starting other programs. The first word of the command line is found on PATH
// (or taken as a path when it holds a "/"); the rest is split into arguments at
// spaces, a word that begins with a quote running to the matching quote. No
// shell is involved. Answers above 32 when the program started, 2 when it was
// not found, 11 when it could not be started.
#pragma once

#include "platform/win_types.h"

UINT WinExec(LPCSTR commandLine, UINT show);
