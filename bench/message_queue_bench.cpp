// Times PeekMessage on an empty queue, the call every Printf and every progress
// poll makes: one million calls with no window, then one million with a shown
// window that asks to be repainted before every call.
//
// Usage: message_queue_bench [CALLS]   (default 1000000)
#include "platform/core/gdi.h"
#include "platform/core/system.h"
#include "platform/core/window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

LRESULT PaintingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Every message except WM_PAINT goes to the default handling, while a paint draws 30 rows of
    // text 16 pixels apart, so each repaint does real drawing work.
    if (message != WM_PAINT)
        return DefWindowProc(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    SelectObject(hdc, GetStockObject(SYSTEM_FIXED_FONT));
    for (int row = 0; row < 30; ++row)
        TextOut(hdc, 0, row * 16, "The quick brown fox jumps over the lazy dog", 43);
    EndPaint(hwnd, &ps);
    return 0;
}

double NanosecondsPerCall(long calls, HWND invalidate) {
    MSG msg;
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < calls; ++i) {
        // Invalidating before each call puts a WM_PAINT in the queue, so every iteration times a
        // full repaint, and with nullptr the queue stays empty.
        if (invalidate != nullptr)
            InvalidateRect(invalidate, nullptr, FALSE);
        // All pending messages are drained, so each iteration leaves the queue empty for the next
        // one.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    // The total time is divided evenly over the calls, for example 1 000 000 calls in 0.08 s give
    // 80 ns per call.
    return elapsed.count() / static_cast<double>(calls);
}

} // namespace

int main(int argc, char** argv) {
    long calls = argc > 1 ? std::atol(argv[1]) : 1000000;
    // The overwrite flag 0 keeps any QT_QPA_PLATFORM the caller already set, so offscreen is only
    // the default.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!PlatformStartup(argc, argv, DisplayMode::Headless))
        return 2;
    // This is measured before any window exists, so it is the empty-queue cost that the printed
    // target refers to.
    std::printf("PeekMessage, empty queue:            %7.1f ns per call\n",
                NanosecondsPerCall(calls, nullptr));

    WNDCLASS wc;
    wc.lpfnWndProc = PaintingProc;
    wc.hInstance = GetProgramInstance();
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "BenchPaint";
    RegisterClass(&wc);
    HWND window = CreateWindow("BenchPaint", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                               480, nullptr, nullptr, GetProgramInstance(), nullptr);
    std::printf(
        "PeekMessage, window repainting:      %7.1f ns per call (target: under 100 ns empty)\n",
        NanosecondsPerCall(calls, window));
    DestroyWindow(window);
    PlatformShutdown();
    return 0;
}
