#include "platform/host/host_time.h"

#include <ctime>

namespace {

std::optional<std::int64_t>& FixedTime() {
    static std::optional<std::int64_t> fixed;
    return fixed;
}

} // namespace

std::int64_t HostTimeNow() {
    if (FixedTime())
        return *FixedTime();
    return static_cast<std::int64_t>(std::time(nullptr));
}

void SetHostTimeForTest(std::optional<std::int64_t> seconds) {
    FixedTime() = seconds;
}
