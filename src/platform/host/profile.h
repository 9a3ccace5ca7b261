// Private profile files ("vesk.ini") and the directories the program keeps its
// files in. The profile functions follow the Windows rules: sections and keys
// compare without regard to case, a missing file or key gives the default, a
// write creates the file, section and key as needed.
#pragma once

#include "platform/win_types.h"

#include <string>
#include <utility>
#include <vector>

// The directory of the settings and history files: $VESK_HOME when set and not
// empty, else $XDG_CONFIG_HOME/vesk, else ~/.config/vesk. It is created by the
// first profile write, not here.
std::string SettingsDirectory();

// Where one of the program's own data files (the help file) lies: beside the
// executable in a build tree, else in PREFIX/share/vesk when the program is
// installed as PREFIX/bin/vesk. programDirectory is the executable's directory.
std::string ProgramDataPath(const std::string& programDirectory, const std::string& name);
// The same for the running program.
std::string ProgramDataPath(const std::string& name);

// Where a profile file lies: a name without a directory ("vesk.ini") is in the
// settings directory; a name with a directory is used as it is.
std::string ProfileFilePath(const std::string& file);

// The value of a key read as a leading decimal number (an optional sign, then
// digits; "12abc" gives 12, "abc" gives 0); the default when the key is missing.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);

// Copies the value of a key (or the default, or "" for a null default) into the
// buffer, cut to size - 1 characters and NUL-terminated; returns the number of
// characters copied. With a null key: the section's key names, each ended by a
// NUL, the list ended by a further NUL. With a null section: the section names
// in the same form. A list that does not fit is cut after size - 2 characters
// and then answers size - 2.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                              DWORD size, LPCSTR file);

// Sets a key to a value, creating the file and section as needed. A null value
// deletes the key; a null key deletes the whole section. The file is replaced
// atomically, so a failed write leaves the old file as it was. Answers FALSE
// when the file cannot be written.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// Writes a whole text to a new file beside the path and renames it into the
// path's place (a link's target is replaced, the link stays), so a failed
// write leaves the old file whole. Answers false when the text could not be
// written.
bool ReplaceFileText(const std::string& path, const std::string& text);

// Every key of a section with its value, in file order (empty when the file or
// the section is missing).
std::vector<std::pair<std::string, std::string>> ReadProfileSection(const std::string& section,
                                                                    const std::string& file);
