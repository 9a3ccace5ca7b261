/*
 * Reads the host clock as whole seconds, widened to 64 bits.
 */
#include "platform/host/host_time.h"

#include <ctime>

std::int64_t HostTimeNow() {
    return static_cast<std::int64_t>(std::time(nullptr));
}
