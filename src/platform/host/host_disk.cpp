#include "platform/host/host_disk.h"

#include "platform/host/dos_drives.h"

#include <string>
#include <sys/statvfs.h>

namespace {

std::optional<HostVolumeFigures>& FiguresForTest() {
    static std::optional<HostVolumeFigures> figures;
    return figures;
}

std::optional<HostVolumeFigures> VolumeFigures(const std::string& directory) {
    if (FiguresForTest())
        return FiguresForTest();
    struct statvfs info {};
    if (statvfs(directory.c_str(), &info) != 0)
        return std::nullopt;
    return HostVolumeFigures{info.f_frsize, info.f_blocks, info.f_bfree, info.f_bavail};
}

} // namespace

bool HostGetDiskSpace(char drive, HostDiskSpace& space) {
    std::optional<std::string> directory = DosDriveRoot(drive != 0 ? drive : DosGetDrive());
    if (!directory)
        return false;
    std::optional<HostVolumeFigures> figures = VolumeFigures(*directory);
    if (!figures)
        return false;
    space.totalBytes = figures->blocks * figures->blockSize;
    space.freeBytes = figures->freeBlocks * figures->blockSize;
    space.availableBytes = figures->availableBlocks * figures->blockSize;
    return true;
}

void SetVolumeFiguresForTest(std::optional<HostVolumeFigures> figures) {
    FiguresForTest() = figures;
}
