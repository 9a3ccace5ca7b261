// Inside the command bar: the state its units share (the window, the command
// box and the flags of the line being built) and the two ways they change the
// command box. Only the command bar's own sources include this header.
#pragma once

#include "platform/win_types.h"
#include "shell/settings.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

class WStdIO;

struct Shell {
    HINSTANCE instance = nullptr;
    HWND main = nullptr;
    WindowStyle style = WindowStyle::Standard;
    HACCEL accelerators = nullptr;
    LONG_PTR oldIcon = 0;
    std::string currentDirectory; // the directory the file list shows
    HWND commandBox = nullptr;
    bool fromHistory = false; // the box holds a history line, unchanged
    bool invalid = false;     // the last check found an error
    bool listHasFocus = false;
    RECT windowRect;
    bool startedWithCommandLine = false;
    std::string commandLine;
    bool permanentHistory = false;
    std::unique_ptr<WStdIO> output;
    void (*writeOutput)(const char*, std::size_t) = nullptr;
    std::FILE* outputStream = nullptr;
};

Shell& S();

// The command box is the one place the line being built is kept: every
// addition reads it afresh, so nothing typed or cleared is ever out of date.
void SetCommandText(const std::string& text);
// Selects a range of the command box's text.
void SelectInBox(std::size_t start, std::size_t end);
