// The settings the command bar keeps in "vesk.ini" (section "Window": Style,
// Left, Top, Buffer, Independent; section "History": Permanent) and the command
// history in "vesk.hst", one line per entry, newest first.
#pragma once

#include "platform/win_types.h"

#include <string>
#include <vector>

enum class WindowStyle { Standard = 0, Small = 1, CommandLine = 2 };

extern const char* const kSettingsFile; // "vesk.ini"

WindowStyle StoredStyle();
void StoreStyle(WindowStyle style);

// The text capacity of output windows: at least 1024 bytes, at most 65535.
WORD StoredBufferSize();
// Stores a typed buffer size (below 1024, empty or not a number: 1024) and
// answers the size stored.
WORD StoreBufferSize(const std::string& typed);

bool StoredIndependent();
void StoreIndependent(bool on);
bool StoredPermanentHistory();
void StorePermanentHistory(bool on);

// The main window's position; (0, 0) leaves the window where its dialog puts it.
POINT StoredPosition();
void StorePosition(POINT topLeft);

// The history file's lines, newest first (empty when there is none).
std::vector<std::string> ReadHistory();
// Writes the history; a file that cannot be written is passed over.
void WriteHistory(const std::vector<std::string>& lines);
