// The program's error messages: boxes titled "Error" and "Fatal Error" owned by
// a window (as a rule the main window), and the switch that silences them and
// keeps progress dialogs from appearing (a command line given to the program
// runs with it off).
#pragma once

#include "platform/win_types.h"

#include <functional>
#include <string>

void EnableMessages(bool enabled);
bool MessagesEnabled();

// Formats with the system formatter and shows the text with the stop icon; the
// caller goes on.
[[gnu::format(printf, 2, 3)]] void ShowError(HWND owner, const char* format, ...);
// The same, titled "Fatal Error"; afterwards the message loop is told to end.
[[gnu::format(printf, 2, 3)]] void ShowFatalError(HWND owner, const char* format, ...);

// Where messages go instead of boxes, shown or not (the command-line run writes
// them to standard error). None restores the boxes.
using MessageSink = std::function<void(const std::string& text)>;
void SetMessageSink(MessageSink sink);
