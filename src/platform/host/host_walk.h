// The byte total of a directory tree, read straight from the host's file
// system: sizes asked relative to the directory being read, with the tree
// walk of host_tree.h (its own stack, a few open directories, any depth).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Adds to bytes the size of every entry below a directory that is not a
// directory: hidden files, devices and FIFOs included, a link to a file with
// the size of that file, a dangling link with 0. Subdirectories are entered
// whatever their permission bits, except hidden ones (a name beginning with
// "."); a link to a directory is neither entered nor counted, so a link loop
// ends. A directory that cannot be read adds nothing and is handed to
// unreadable (the typed name, "/" and the names below it). keepGoing is asked
// once per directory before it is read; false stops the walk and the answer
// is false.
bool HostTreeBytes(std::string_view directory, const std::function<bool()>& keepGoing,
                   const std::function<void(const std::string& path)>& unreadable,
                   std::uint64_t& bytes);
