// Static controls: texts, frames and icons. An icon static shows the icon its
// text names, at the icon's size whatever size it was given.
#include "platform/core/static_control.h"

#include "platform/core/controls.h"
#include "platform/core/driver_loader.h"
#include "platform/core/resources.h"
#include "platform/core/window.h"

namespace layer {
namespace {

class StaticControl : public Window {
  public:
    using Window::Window;

    bool IsIcon() const { return (style & SS_TYPEMASK) == SS_ICON; }

    void InitState() override {
        if (IsIcon())
            icon = IconOf(LoadIcon(GetProgramInstance(), text.c_str()));
    }

    void FitSize(int& width, int& height) const override {
        if (IsIcon())
            width = height = CurrentDriver().Controls(font).iconSize;
    }

    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_SETTEXT:
            text = TextOf(lParam);
            if (IsIcon())
                icon = IconOf(LoadIcon(GetProgramInstance(), text.c_str()));
            Mirror(this, kChangeText | (IsIcon() ? kChangeIcon : 0u));
            return TRUE;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        default:
            return DefWindowProc(handle, message, wParam, lParam);
        }
    }
};

} // namespace

std::unique_ptr<Window> MakeStaticControl(WindowClass* cls) {
    return std::make_unique<StaticControl>(cls);
}

} // namespace layer
