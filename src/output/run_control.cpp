/*
 * Holds a run's stop request and its standard-output failure state in file-level flags. A stop
 * request lasts until ClearStopRequest. Every output failure asks for a stop, but only the first
 * one is recorded, and it is reported unless the reader went away.
 */
#include "output/run_control.h"

#include "output/messages.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// Set from a signal handler too, so it is a lock-free atomic.
std::atomic<bool> g_stopRequested{false};
bool g_outputFailed = false;
bool g_readerGone = false;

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

void StandardOutputFailed(int error) {
    RequestStop();
    if (g_outputFailed)
        return;
    g_outputFailed = true;
    g_readerGone = error == EPIPE;
    if (!g_readerGone)
        ShowError(nullptr, "Can't write standard output: %s", std::strerror(error));
}

bool ReaderWentAway() {
    return g_readerGone;
}
