// The core's side of the line to the display driver: what the user did, as
// the driver reports it, becomes the core's state and the program's messages.
#include "platform/core/core_events.h"

#include "platform/core/driver_loader.h"
#include "platform/core/drop_files.h"
#include "platform/core/keyboard.h"
#include "platform/core/menu.h"
#include "platform/core/window.h"
#include "platform/core/window_object.h"

namespace layer {
namespace {

class CoreEventsOfTheCore : public CoreEvents {
  public:
    void Key(HWND hwnd, bool press, WPARAM virtualKey, unsigned modifiers, std::string_view text,
             bool autoRepeat) override {
        CallScope scope;
        QueueKey(hwnd, press, virtualKey, modifiers, text, autoRepeat);
    }

    void Paint(HWND hwnd, Surface* surface, const RECT& area) override {
        CallScope scope;
        if (Window* window = Find(hwnd); window != nullptr && IsWindowVisible(hwnd))
            PaintWindow(window, surface, area);
    }

    void Placed(HWND hwnd, const RECT& area, const Margins& frame, ShowState show) override {
        CallScope scope;
        if (Window* window = Find(hwnd); window != nullptr && window->IsTopLevel())
            TakePlacement(window, area, frame, show);
    }

    // Scroll-bar gestures go to the window at once; a system command (the
    // close button, a right click for the menu) waits in the queue, and a
    // window that takes no input gets none.
    void UserAction(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        CallScope scope;
        Window* window = Find(hwnd);
        if (window == nullptr || !EnabledChain(window))
            return;
        if (message == WM_HSCROLL || message == WM_VSCROLL) {
            ScrollBarAction(window, message == WM_VSCROLL ? SB_VERT : SB_HORZ, wParam,
                            static_cast<int>(LOWORD(static_cast<std::uintptr_t>(lParam))));
            return;
        }
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE &&
            !IsSystemCloseEnabled(window))
            return;
        PostMessage(hwnd, message, wParam, lParam);
    }

    // Mouse input waits in the queue, as keys do; a window that takes no input
    // gets none.
    void Mouse(HWND hwnd, UINT message, WPARAM keys, POINT at) override {
        CallScope scope;
        Window* window = Find(hwnd);
        if (window == nullptr || !EnabledChain(window))
            return;
        PostMessage(hwnd, message, keys,
                    MAKELONG(static_cast<WORD>(static_cast<std::int16_t>(at.x)),
                             static_cast<WORD>(static_cast<std::int16_t>(at.y))));
    }

    void FilesDropped(HWND hwnd, POINT at, const std::vector<std::string>& paths) override {
        CallScope scope;
        DeliverDroppedFiles(hwnd, at, paths);
    }

    void ControlEdited(HWND hwnd, const ControlEdit& edit) override {
        CallScope scope;
        if (Window* window = Find(hwnd); window != nullptr && EnabledChain(window))
            window->UserEdited(edit);
    }

    void FocusIn(HWND hwnd) override {
        CallScope scope;
        if (Find(hwnd) != nullptr)
            MoveFocus(hwnd);
    }

    void Activated(HWND hwnd) override {
        CallScope scope;
        Window* window = Find(hwnd);
        if (window == nullptr || !window->IsTopLevel())
            return;
        // A window that a modal dialog disabled brings that dialog forward
        // with the focus, so that what the user types next reaches it.
        if (window->style & WS_DISABLED) {
            if (HWND popup = EnabledOwnedPopup(hwnd)) {
                ReturnFocusTo(popup);
                return;
            }
        }
        SetActive(hwnd);
    }
};

} // namespace

CoreEvents& Events() {
    static CoreEventsOfTheCore events;
    return events;
}

} // namespace layer
