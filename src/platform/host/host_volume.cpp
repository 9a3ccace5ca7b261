/*
 * Asks statvfs about a directory's file system; the block counts are taken in units of the
 * fragment size f_frsize.
 */
#include "platform/host/host_volume.h"

#include <sys/statvfs.h>

std::optional<HostVolumeFigures> HostVolumeOf(const std::string& directory) {
    struct statvfs info {};
    if (statvfs(directory.c_str(), &info) != 0)
        return std::nullopt;
    return HostVolumeFigures{info.f_frsize, info.f_blocks, info.f_bfree, info.f_bavail};
}
