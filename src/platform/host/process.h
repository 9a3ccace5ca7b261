// The process and the programs it starts: WinExec, the tick count, the
// program file's name, and standard streams held open.
#pragma once

#include "platform/win_types.h"

// Starts another program. The first word of the command line is found on
// PATH (or taken as a path when it holds a "/"); the rest is split into
// arguments at spaces, a word that begins with a quote running to the matching
// quote. No shell is involved. Answers above 32 when the program started, 2
// when it was not found, 11 when it could not be started.
UINT WinExec(LPCSTR commandLine, UINT show);

DWORD GetTickCount();
int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size);

// Standard input, output or error that the program was started without is
// held by /dev/null opened for reading: no file the program opens takes its
// place, and a write to a closed output still fails.
void HoldClosedStandardStreams();
