/*
 * Keeps the fixed time and volume figures in two file-level optionals; each host function answers
 * the fixed value when one is set and otherwise asks the host, through time() and statvfs.
 */
#include "support/host_seams.h"

#include "platform/host/host_time.h"

#include <ctime>
#include <sys/statvfs.h>

namespace {

std::optional<std::int64_t> g_time;
std::optional<HostVolumeFigures> g_figures;

} // namespace

void SetHostTimeForTest(std::optional<std::int64_t> seconds) {
    g_time = seconds;
}

void SetVolumeFiguresForTest(std::optional<HostVolumeFigures> figures) {
    g_figures = figures;
}

std::int64_t HostTimeNow() {
    return g_time ? *g_time : static_cast<std::int64_t>(std::time(nullptr));
}

std::optional<HostVolumeFigures> HostVolumeOf(const std::string& directory) {
    if (g_figures)
        return g_figures;
    struct statvfs info {};
    // A path statvfs can't read gives no figures.
    if (statvfs(directory.c_str(), &info) != 0)
        return std::nullopt;
    // Fragment size, then total, free and available block counts, taken as statvfs reports them.
    return HostVolumeFigures{info.f_frsize, info.f_blocks, info.f_bfree, info.f_bavail};
}
