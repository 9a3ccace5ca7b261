// The host's present time.
#pragma once

#include <cstdint>

// Seconds since the epoch (UTC), whatever the local time zone.
std::int64_t HostTimeNow();
