/*
 * Resolves a drive's directory, asks for the figures of the file system holding it and turns its
 * block counts into bytes.
 */
#include "platform/host/host_disk.h"

#include "platform/host/dos_drives.h"
#include "platform/host/host_volume.h"

#include <string>

bool HostGetDiskSpace(char drive, HostDiskSpace& space) {
    std::optional<std::string> directory = DosDriveRoot(drive != 0 ? drive : DosGetDrive());
    if (!directory)
        return false;
    std::optional<HostVolumeFigures> figures = HostVolumeOf(*directory);
    if (!figures)
        return false;
    // Counts are in blocks of blockSize bytes: 1000 blocks of 4096 give 4,096,000 bytes.
    space.totalBytes = figures->blocks * figures->blockSize;
    space.freeBytes = figures->freeBlocks * figures->blockSize;
    space.availableBytes = figures->availableBlocks * figures->blockSize;
    return true;
}
