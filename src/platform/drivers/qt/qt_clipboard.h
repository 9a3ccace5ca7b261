// The host clipboard through the toolkit, and the keeper that holds the text a
// command line left there after the run ends (X11 keeps the clipboard in the
// program that owns it).
#pragma once

#include "platform/core/driver.h"

namespace layer::qt {

class QtClipboard : public ClipboardHost {
  public:
    std::string Text() override;
    void SetText(const std::string& text) override;
    void Clear() override;
    void HandOver() override;
    int Keep(const std::string& text) override;

    // Whether there is a host clipboard: none on the offscreen platform, where
    // the text would live and die with the process, unless the process's own
    // clipboard is let serve (tests).
    bool Available() const;
    bool processServes = false;
};

} // namespace layer::qt
