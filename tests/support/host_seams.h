// The host's clock and file system figures, as tests fix them. The test
// programs link these definitions of HostTimeNow and HostVolumeOf in place of
// the host's own (host_time.cpp, host_volume.cpp hold nothing else, so the
// linker takes these instead): unfixed, they answer what the host does.
#pragma once

#include "platform/host/host_volume.h"

#include <cstdint>
#include <optional>

// Fixes the present time; none returns to the host's clock.
void SetHostTimeForTest(std::optional<std::int64_t> seconds);
// Has every file system report these figures; none returns to the host's.
void SetVolumeFiguresForTest(std::optional<HostVolumeFigures> figures);
