// Full paths of typed names, the directory test, and the place of the
// program's own files. Typed names may use "/" and "\" and may begin with a
// drive ("c:"); the paths made here are host paths with "/", in the case the
// file system has.
#pragma once

#include <string>
#include <string_view>

// The full path of a directory name, as changing to it would make it current.
// A name that cannot be entered keeps its own form, made absolute (relative
// when the current directory has been removed), so that a listing of it
// finds nothing. "x:" stands for the root of drive x. Returns
// result.c_str().
const char* DirectoryFullPath(std::string_view name, std::string& result);

// The full path of a name: a directory's own full path, else the full path of
// the directory part followed by the last component, which need not exist.
// "x:" stands for drive x's current directory. Null when the directory part
// cannot be entered (or the name is empty); otherwise result.c_str().
const char* FullPath(std::string_view name, std::string& result);

// True when the name is a directory that can be entered.
bool IsDirectory(std::string_view name);

// Where one of the program's files lives: the help file ("*.hlp") with the
// program (beside it, or in its installed data folder), every other file ("vesk.ini", "vesk.hst") in the settings directory.
std::string ProgramFilePath(std::string_view fileName);
