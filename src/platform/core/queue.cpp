// The message queue. Keys reach it from the driver as key messages with a
// record of what they type (keyboard.cpp); the driver's own events run while
// the queue waits or, while the program polls, at most every few milliseconds.
#include "platform/core/queue.h"

#include "platform/core/driver_loader.h"
#include "platform/core/window_object.h"
#include "platform/host/process.h"

#include <chrono>
#include <deque>

using namespace layer;

namespace {

using Clock = std::chrono::steady_clock;

// The host is asked for its events at most this often while the program polls
// with PeekMessage; an empty queue then costs next to nothing.
constexpr auto kHostPollInterval = std::chrono::milliseconds(4);
// Reading the clock costs more than the rest of an empty PeekMessage, so it is
// read only every so many calls. The stride adapts to the caller's pace: it
// doubles while reads come much closer together than the interval and halves
// while they come further apart, up to this many calls.
constexpr unsigned kMaxClockStride = 4096;

struct Queue {
    std::deque<MSG> messages;
    bool quitPosted = false;
    int quitCode = 0;
    Clock::time_point lastHostPoll;
    Clock::time_point lastClockRead;
    unsigned clockStride = 1;
    unsigned callsUntilClockRead = 1;
    unsigned lastKeyRecord = 0; // of the key message last taken
};

Queue& Q() {
    static Queue queue;
    return queue;
}

bool Matches(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (hwnd != nullptr && msg.hwnd != hwnd && !IsDescendant(hwnd, msg.hwnd))
        return false;
    if ((filterMin != 0 || filterMax != 0) && (msg.message < filterMin || msg.message > filterMax))
        return false;
    return true;
}

bool Take(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
    Queue& q = Q();
    for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
        if (!Matches(*it, hwnd, filterMin, filterMax))
            continue;
        *msg = *it;
        if (remove)
            q.messages.erase(it);
        if (msg->message >= WM_KEYDOWN && msg->message <= WM_SYSCHAR)
            q.lastKeyRecord = msg->hostEvent;
        return true;
    }
    if (q.quitPosted && hwnd == nullptr && filterMin == 0 && filterMax == 0) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(q.quitCode);
        if (remove)
            q.quitPosted = false;
        return true;
    }
    return false;
}

// Whether the host is due to be polled; most calls answer without the clock.
bool HostPollDue() {
    Queue& q = Q();
    if (--q.callsUntilClockRead > 0)
        return false;
    Clock::time_point now = Clock::now();
    Clock::duration sinceRead = now - q.lastClockRead;
    q.lastClockRead = now;
    if (sinceRead < kHostPollInterval / 4 && q.clockStride < kMaxClockStride)
        q.clockStride *= 2;
    else if (sinceRead > kHostPollInterval && q.clockStride > 1)
        q.clockStride /= 2;
    q.callsUntilClockRead = q.clockStride;
    return now - q.lastHostPoll >= kHostPollInterval;
}

// Lets the driver hand over what the user did; false when nothing can ever arrive.
bool WaitForHost(bool block) {
    Q().lastHostPoll = Clock::now();
    return CurrentDriver().Wait(block);
}

} // namespace

namespace layer {

void AppendMessage(const MSG& msg) {
    Q().messages.push_back(msg);
    CurrentDriver().Wake();
}

void PostFront(const MSG& msg) {
    Q().messages.push_front(msg);
}

unsigned LastKeyRecord() {
    return Q().lastKeyRecord;
}

void DiscardMessages() {
    Q().messages.clear();
    Q().quitPosted = false;
}

} // namespace layer

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = Find(hwnd);
    return window ? CallProc(window, message, wParam, lParam) : 0;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CallScope scope;
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd != nullptr && Find(hwnd) == nullptr)
        return FALSE;
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    AppendMessage(msg);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    Q().quitPosted = true;
    Q().quitCode = exitCode;
    CurrentDriver().Wake();
}

// A driver that can never deliver anything more ends the wait as a quit: a
// loop waiting for input that cannot come would wait forever.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    for (;;) {
        CollectGarbage();
        if (Take(msg, hwnd, filterMin, filterMax, true))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        if (!WaitForHost(true)) {
            *msg = MSG{};
            msg->message = WM_QUIT;
            return FALSE;
        }
    }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlag) {
    CollectGarbage();
    Queue& q = Q();
    if (q.messages.empty() && !q.quitPosted) {
        if (!HostPollDue())
            return FALSE;
        WaitForHost(false);
    }
    return Take(msg, hwnd, filterMin, filterMax, (removeFlag & PM_REMOVE) != 0) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (msg == nullptr)
        return 0;
    Window* window = Find(msg->hwnd);
    return window ? CallProc(window, msg->message, msg->wParam, msg->lParam) : 0;
}
