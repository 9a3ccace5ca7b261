/*
 * Gives tests a way to press Cancel in a dialog that only comes up once work has started, and a
 * main output window that lasts as long as a test. Canceller owns a small hidden window: Arm
 * stores the wanted caption in a process-wide string and posts WM_USER to that window, so the
 * search for dialogs runs only when a message loop, typically the work's own dialog, next
 * dispatches messages. TestOutputWindow installs its window and turns messages on when built, and
 * undoes both when destroyed.
 */
#include "support/canceller.h"

#include "command/executor.h"
#include "output/messages.h"
#include "output/wstdio.h"
#include "platform/core/system.h"
#include "platform/core/window.h"

namespace {

constexpr const char* kClassName = "TestCanceller";

// Shared by Arm, which writes it, and CancellerProc, which reads it when the posted message
// arrives.
std::string& Caption() {
    static std::string caption;
    return caption;
}

LRESULT CancellerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_USER)
        return DefWindowProc(hwnd, message, wParam, lParam);
    // Posts Cancel to every top-level window whose caption matches, so two matching windows both
    // get it.
    for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top != nullptr;
         top = GetWindow(top, GW_HWNDNEXT)) {
        // GetWindowText copies at most 63 characters here, so a longer window caption is cut short
        // and matches only a requested caption cut the same way.
        char caption[64] = {};
        GetWindowText(top, caption, sizeof caption);
        if (caption == Caption())
            PostMessage(top, WM_COMMAND, IDCANCEL, 0);
    }
    return 0;
}

} // namespace

Canceller::Canceller() {
    WNDCLASS wc;
    wc.lpfnWndProc = CancellerProc;
    wc.hInstance = GetProgramInstance();
    wc.lpszClassName = kClassName;
    RegisterClass(&wc);
    m_window = CreateWindow(kClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                            GetProgramInstance(), nullptr);
}

Canceller::~Canceller() {
    DestroyWindow(m_window);
}

// A later Arm before the message is handled replaces the caption the search will use.
void Canceller::Arm(const std::string& caption) {
    Caption() = caption;
    PostMessage(m_window, WM_USER, 0, 0);
}

TestOutputWindow::TestOutputWindow()
    : m_window(WStdIO::Create(GetProgramInstance(), "out", 16384, WStdIO::kIndependentStyle, 0, 0,
                              300, 200, nullptr)),
      m_messagesWere(MessagesEnabled()) {
    // Output goes to this window from now on; the destructor sets the main window back to null
    // before the unique_ptr frees it.
    SetMainOutputWindow(m_window.get());
    EnableMessages(true);
}

TestOutputWindow::~TestOutputWindow() {
    EnableMessages(m_messagesWere);
    SetMainOutputWindow(nullptr);
}
