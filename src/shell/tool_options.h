// The options of the command-line tool itself: `--help`, `--version` (and
// `-h`, `-V`). A command line for the utilities never starts with "--", so any
// other leading "--" word is an unknown option.
#pragma once

#include <optional>

// Handles a leading option of the program's arguments and answers the exit
// status; none when the arguments are not an option (a command line, or none).
std::optional<int> RunToolOption(int argc, char** argv);
