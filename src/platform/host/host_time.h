// The host's present time, and a seam through which tests fix it.
#pragma once

#include <cstdint>
#include <optional>

// Seconds since the epoch (UTC), whatever the local time zone.
std::int64_t HostTimeNow();

// Tests fix the present time; none returns to the host's clock.
void SetHostTimeForTest(std::optional<std::int64_t> seconds);
