// Presses Cancel in a progress dialog while the work runs: once armed, the
// next time the work pumps messages (its dialog's first poll) this window's
// message gets through and posts Cancel to every top-level window with the
// caption asked for.
#pragma once

#include "platform/win_types.h"

#include <memory>
#include <string>

class WStdIO;

class Canceller {
  public:
    Canceller();
    ~Canceller();
    Canceller(const Canceller&) = delete;
    Canceller& operator=(const Canceller&) = delete;

    void Arm(const std::string& caption);

  private:
    HWND m_window = nullptr;
};

// The main output window a utility writes to while a test runs it, with
// messages shown; the window goes and the message setting comes back with the
// object.
class TestOutputWindow {
  public:
    TestOutputWindow();
    ~TestOutputWindow();
    TestOutputWindow(const TestOutputWindow&) = delete;
    TestOutputWindow& operator=(const TestOutputWindow&) = delete;

  private:
    std::unique_ptr<WStdIO> m_window;
    bool m_messagesWere;
};
