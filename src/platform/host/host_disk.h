// The space of the file system that holds a drive's directory, in 64-bit
// bytes.
#pragma once

#include <cstdint>

struct HostDiskSpace {
    std::uint64_t totalBytes = 0;     // the whole file system
    std::uint64_t freeBytes = 0;      // every free block, the reserved ones included
    std::uint64_t availableBytes = 0; // what an ordinary user may still fill
};

// The space of drive's file system (0 for the current drive); false for a drive
// that does not exist.
bool HostGetDiskSpace(char drive, HostDiskSpace& space);
