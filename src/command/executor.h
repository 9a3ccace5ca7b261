// The command executor: runs one pipe stage of a command line per call. The
// main window's handler of the execute message calls it; after a stage that
// succeeded it posts the execute message again (with no text) so the next
// stage runs from the message loop, reading the previous stage's output from a
// temporary pipe file.
#pragma once

#include "platform/win_types.h"

#include <string_view>

class WStdIO;

// The main window's private messages: close (destroy this window) and execute
// (the parameter is a command-line text, or null to continue the current one).
constexpr UINT kCloseMessage = WM_USER + 1;
constexpr UINT kExecuteMessage = WM_USER + 2;

// With a text, starts that command line; with none, continues the current one.
// Runs exactly one stage and answers its run function's result (nonzero for
// success), or 0 when there was nothing to run, the line was malformed or the
// utility failed.
int ExecuteCommandLine(HWND mainWindow, const char* text);
// Deletes the pipe file that the stage just run has read.
void DeletePipeFile();
// Whether a redirected input name is the pipe file the running stage reads,
// or the temporary file that holds the clipboard's text for it (utilities that
// name their input call these "stdin" and "clipboard").
bool IsPipeFile(std::string_view name);
bool IsClipboardFile(std::string_view name);
// Whether the last command line ran to its end: every stage ran and succeeded.
bool CommandLineCompleted();

// Each output-writing utility gets a new independent output window when New
// Window is on and its output goes neither to a file nor into a pipe.
void SetNewWindow(bool on);
bool NewWindow();
// The text capacity of every new output window.
void SetWindowBufferSize(WORD bytes);
WORD WindowBufferSize();

// The output window the running utility writes to (none when there is none),
// and the one embedded in the command bar.
WStdIO* CurrentOutputWindow();
// The window a running utility's messages belong to: the main window the
// command line came from.
HWND MessageOwner();
WStdIO* MainOutputWindow();
void SetMainOutputWindow(WStdIO* window);
