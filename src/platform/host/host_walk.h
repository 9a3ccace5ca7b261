// The byte total of a directory tree, read straight from the host's file
// system: one pass per directory, sizes asked relative to the directory being
// read, memory and open directories bounded by the tree's depth.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// Adds to bytes the size of every entry below a directory that is not a
// directory: hidden files, devices and FIFOs included, a link to a file with
// the size of that file, a dangling link with 0. Subdirectories are entered
// whatever their permission bits, except hidden ones (a name beginning with
// "."); a link to a directory is neither entered nor counted, so a link loop
// ends. A directory that cannot be read adds nothing. keepGoing is asked once
// per directory before it is read; false stops the walk and the answer is
// false.
bool HostTreeBytes(std::string_view directory, const std::function<bool()>& keepGoing,
                   std::uint64_t& bytes);
