// Drive letters over host directories. The host has no drives, so section
// "Drives" of "vesk.ini" maps letters to directories (D=/mnt/data); C is "/"
// unless the section says otherwise, and a letter that is not mapped is a drive
// that does not exist. The current drive is the drive whose directory is the
// longest prefix of the current directory, and each drive remembers its own
// current directory while another drive is current.
//
// Typed names may use both "/" and "\" as separators and may begin with "x:":
// "x:/a" (or "x:\a") is taken from drive x's directory, "x:a" from drive x's
// current directory, and "x:" alone is that current directory. Every other name
// is a host path. Paths the functions give back are host paths with "/".
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The letters of the drives that exist, in upper case and in order ("CD").
std::string DosDriveLetters();

// The host directory of a drive (letter in either case); none when the drive
// does not exist.
std::optional<std::string> DosDriveRoot(char letter);

// The current drive's letter in upper case; 0 when the current directory lies
// on no drive (possible only when C is mapped away from "/").
char DosGetDrive();

// Makes a drive current by changing to its remembered current directory (its
// root when it has none or that directory has gone). False for a drive that does
// not exist or cannot be entered.
bool DosSetDrive(char letter);

// The process's current directory as a host path ("" when it has been removed).
std::string DosGetCurrentDirectory();

// The current directory of a drive (0 for the current drive); none when the
// drive does not exist.
std::optional<std::string> DosGetDriveDirectory(char letter);

// Changes the current directory to a typed name; a drive prefix makes that
// drive current as well. False, with nothing changed, when the directory cannot
// be entered or the drive does not exist.
bool DosChangeDirectory(std::string_view name);

// The host path of a typed name: separators become "/", a drive prefix is
// resolved as described above; other names come back unchanged (a relative name
// stays relative). None when the name's drive does not exist.
std::optional<std::string> DosResolveName(std::string_view name);

// The absolute host path that changing to the typed name would make current
// (links resolved, "." and ".." removed), without changing anything; none when
// the name is not a directory that can be entered.
std::optional<std::string> DosDirectoryPath(std::string_view name);

// True when a typed name begins with a drive letter and a colon.
bool DosHasDrivePrefix(std::string_view name);
