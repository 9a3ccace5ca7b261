// Error messages and the messages-enabled switch.
#include "output/messages.h"

#include "platform/core/system.h"
#include "platform/core/window.h"
#include "platform/host/wsprintf.h"

#include <cstdarg>

namespace {

bool g_enabled = true;

// A function-local static, so the sink exists on first use whatever the order of static
// initialisation; an empty function tests false, which keeps the boxes.
MessageSink& Sink() {
    static MessageSink sink;
    return sink;
}

void Show(HWND owner, const char* title, const char* format, va_list args) {
    std::string text = FormatWindowsText(format, args);
    // A sink takes every message even with messages off; the switch only silences the box.
    if (Sink())
        Sink()(text);
    else if (g_enabled)
        MessageBox(owner, text.c_str(), title, MB_OK | MB_ICONSTOP);
}

} // namespace

void EnableMessages(bool enabled) {
    g_enabled = enabled;
}

bool MessagesEnabled() {
    return g_enabled;
}

void SetMessageSink(MessageSink sink) {
    Sink() = std::move(sink);
}

void ShowError(HWND owner, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Show(owner, "Error", format, args);
    va_end(args);
}

void ShowFatalError(HWND owner, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Show(owner, "Fatal Error", format, args);
    va_end(args);
    // MessageBox returns only once the box is dismissed, so the quit is posted after the user has
    // read the message.
    PostQuitMessage(0);
}
