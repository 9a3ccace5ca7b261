// The space of the file system that holds a drive's directory, in 64-bit
// bytes, and a seam through which tests put a file system of any size in the
// place of the host's.
#pragma once

#include <cstdint>
#include <optional>

struct HostDiskSpace {
    std::uint64_t totalBytes = 0;     // the whole file system
    std::uint64_t freeBytes = 0;      // every free block, the reserved ones included
    std::uint64_t availableBytes = 0; // what an ordinary user may still fill
};

// The space of drive's file system (0 for the current drive); false for a drive
// that does not exist.
bool HostGetDiskSpace(char drive, HostDiskSpace& space);

// The figures a file system reports: its block size and its counts of blocks.
struct HostVolumeFigures {
    std::uint64_t blockSize = 0;
    std::uint64_t blocks = 0;
    std::uint64_t freeBlocks = 0;
    std::uint64_t availableBlocks = 0;
};

// Tests have every existing drive report these figures; none returns to the
// host's file systems.
void SetVolumeFiguresForTest(std::optional<HostVolumeFigures> figures);
