#include "output/run_control.h"

#include <atomic>

namespace {

// Set from a signal handler too, so it is a lock-free atomic.
std::atomic<bool> g_stopRequested{false};

} // namespace

void RequestStop() {
    g_stopRequested.store(true, std::memory_order_relaxed);
}

bool StopRequested() {
    return g_stopRequested.load(std::memory_order_relaxed);
}

void ClearStopRequest() {
    g_stopRequested.store(false, std::memory_order_relaxed);
}
