// The clipboard as a file: "&c" as a redirection name stands for the clipboard.
// For input the clipboard's text is copied into a new temporary file (its name
// carries "~CLP"); for output the stage writes a temporary file whose text then
// replaces the clipboard's.
#pragma once

#include "platform/win_types.h"

#include <optional>
#include <string>

// A new temporary file holding the clipboard's text, or none when the clipboard
// holds no text, is busy, or the file cannot be written (which is reported).
std::optional<std::string> ClipboardToFile(HWND owner);

// Puts a file's text on the clipboard; answers 1, or 0 after reporting why not.
int FileToClipboard(HWND owner, const std::string& fileName);
