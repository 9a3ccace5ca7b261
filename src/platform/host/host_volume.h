// The figures a file system reports: its block size and its counts of blocks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct HostVolumeFigures {
    std::uint64_t blockSize = 0;
    std::uint64_t blocks = 0;
    std::uint64_t freeBlocks = 0;
    std::uint64_t availableBlocks = 0;
};

// The figures of the file system that holds a directory; none when it cannot
// be read.
std::optional<HostVolumeFigures> HostVolumeOf(const std::string& directory);
