// The program's main window: the command bar, a modeless dialog in one of three
// styles (Standard, Small, Command Line). It checks the line as it is typed,
// runs utility lines through the command executor one stage per execute
// message, starts other programs, keeps the history, and helps build lines
// with the utility list, the file list and the redirection buttons.
#pragma once

#include <cstdio>

#include "platform/win_types.h"
#include "shell/settings.h"

#include <string>

class WStdIO;

// The program's start: creates the main window in the stored style and runs
// the message loop. With a command line the window stays hidden, the line runs
// with messages off, and the program ends when it is done; the answer is then 0
// when the line ran to its end and 1 otherwise.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPCSTR commandLine, int show);

// Writes what the hidden output window of a command-line run receives (the
// command-line run's standard output), and the stream it writes to (which a
// utility may copy a file into inside the host).
void SetCommandLineOutput(void (*write)(const char* text, std::size_t length),
                          std::FILE* stream);

// Makes the main window in a style; an existing window in another style is
// replaced (it hides and destroys itself), one in the same style is kept.
HWND CreateMainWindow(HWND existing, WindowStyle style);
HWND MainWindow();
WindowStyle CurrentStyle();

BOOL VESKPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The message loop's first look at a message: the accelerators and the dialog
// keys of the main window, for messages to it or its children. True when the
// message was handled.
bool TranslateMainWindowMessage(MSG& msg);

// The command bar's OK: checks and runs (or starts) the command box's line.
void SubmitCommandLine(HWND main);
// Checks the command box's line; reports an error and selects its range.
bool CheckCommandLine(HWND main, HWND box);
// Moves a control of a dialog by an offset, keeping its size.
void MoveControl(HWND dialog, HWND control, int dx, int dy);

// Where in a line the first stage word that names no utility lies (from its
// first character to just past it), looking at every stage after the first or
// at all of them, as far as the line parses; none when every stage names a
// utility.
struct WordRange {
    std::size_t start = 0;
    std::size_t end = 0;
};
bool FindUnknownStage(const std::string& line, bool includingFirst, WordRange& word);

// Settings the Preferences dialog changes while the program runs.
void ApplyPreferences(bool permanentHistory, bool newWindow, WORD bufferSize);
bool PermanentHistory();
