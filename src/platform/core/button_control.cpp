// Buttons: push buttons, check boxes, radio buttons and group boxes.
#include "platform/core/button_control.h"

#include "platform/core/controls.h"
#include "platform/core/window.h"

#include <algorithm>

namespace layer {
namespace {

// A button of any BS_ kind: the type bits of style decide its behavior, check holds its check
// state and looksDefault whether it shows the default-button look.
class ButtonControl : public Window {
  public:
    using Window::Window;

    DWORD Type() const { return style & BS_TYPEMASK; }
    bool Automatic() const {
        return Type() == BS_AUTOCHECKBOX || Type() == BS_AUTO3STATE || Type() == BS_AUTORADIOBUTTON;
    }
    bool ThreeState() const { return Type() == BS_3STATE || Type() == BS_AUTO3STATE; }
    // A type outside the listed ones acts as a push button.
    ButtonKind Kind() const {
        switch (Type()) {
        case BS_PUSHBUTTON:
            return ButtonKind::Push;
        case BS_DEFPUSHBUTTON:
            return ButtonKind::DefaultPush;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return ButtonKind::Check;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return ButtonKind::Radio;
        case BS_GROUPBOX:
            return ButtonKind::Group;
        default:
            return ButtonKind::Push;
        }
    }
    bool IsPush() const { return Kind() == ButtonKind::Push || Kind() == ButtonKind::DefaultPush; }

    // Only a BS_DEFPUSHBUTTON starts with the default look.
    void InitState() override { looksDefault = Kind() == ButtonKind::DefaultPush; }

    // A push button with the focus looks like the default one, as Enter would
    // press it; once the focus leaves the push buttons, the default one has
    // the look again.
    void FocusGained(HWND) override {
        // Each push sibling under the same parent drops the look and this one takes it; e.g. with
        // OK the default and the focus moving to Cancel, Cancel looks default and OK does not.
        if (IsPush())
            ForEachPushSibling([this](ButtonControl& button) { button.LookDefault(&button == this); });
    }
    void FocusLost(HWND) override {
        // Each push sibling goes back to the look its own style gives it.
        if (IsPush())
            ForEachPushSibling([](ButtonControl& button) {
                button.LookDefault(button.Kind() == ButtonKind::DefaultPush);
            });
    }

    void UserEdited(const ControlEdit& change) override {
        // Group boxes ignore clicks.
        if (change.kind == ControlEdit::Kind::Clicked && Kind() != ButtonKind::Group)
            Click();
    }

    void Click() {
        // Only the automatic kinds change their own check; the others only notify, leaving the
        // check to the parent's BM_SETCHECK.
        if (Automatic()) {
            if (Kind() == ButtonKind::Radio) {
                // A click on a radio button always checks it and never unchecks it.
                SetCheck(BST_CHECKED);
                UncheckGroupSiblings();
            } else {
                SetCheck(NextCheck());
            }
        }
        Notify(this, BN_CLICKED);
    }

    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case BM_GETCHECK:
            return check;
        case BM_SETCHECK:
            // Push buttons and group boxes ignore BM_SETCHECK.
            if (Kind() == ButtonKind::Check || Kind() == ButtonKind::Radio)
                SetCheck(static_cast<int>(wParam));
            return 0;
        case BM_CLICK:
            Click();
            return 0;
        case BM_SETSTYLE:
            // BM_SETSTYLE changes only the default look; style itself stays as it was.
            LookDefault((wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            return 0;
        case WM_SETTEXT:
            text = TextOf(lParam);
            Mirror(this, kChangeText);
            return TRUE;
        case WM_KEYUP:
            // The space bar clicks the button with the focus when it is let go.
            if (wParam == VK_SPACE && Kind() != ButtonKind::Group)
                Click();
            return 0;
        // Tells dialog navigation which kind of button this is; a group box counts as a static.
        case WM_GETDLGCODE:
            switch (Kind()) {
            case ButtonKind::Push:
                return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            case ButtonKind::DefaultPush:
                return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            case ButtonKind::Radio:
                return DLGC_BUTTON | DLGC_RADIOBUTTON;
            case ButtonKind::Group:
                return DLGC_STATIC;
            default:
                return DLGC_BUTTON;
            }
        default:
            return DefWindowProc(handle, message, wParam, lParam);
        }
    }

  private:
    // A two-state button flips; a three-state one cycles unchecked, checked, indeterminate, then
    // unchecked again.
    int NextCheck() const {
        if (!ThreeState())
            return check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        switch (check) {
        case BST_UNCHECKED:
            return BST_CHECKED;
        case BST_CHECKED:
            return BST_INDETERMINATE;
        default:
            return BST_UNCHECKED;
        }
    }

    void SetCheck(int state) {
        // The state is clamped to what the button allows; e.g. indeterminate sent to a two-state
        // check box gives checked, and a negative value gives unchecked.
        int allowed = ThreeState() ? BST_INDETERMINATE : BST_CHECKED;
        state = std::clamp(state, BST_UNCHECKED, allowed);
        // The widgets are updated only on a real change.
        if (state == check)
            return;
        check = state;
        Mirror(this, kChangeCheck);
    }

    void LookDefault(bool on) {
        if (looksDefault == on)
            return;
        looksDefault = on;
        Mirror(this, kChangeStyle);
    }

    // The static_cast holds because every window of the builtin Button class is made by
    // MakeButtonControl as a ButtonControl.
    template <typename Action> void ForEachPushSibling(Action action) {
        Window* parentWindow = Find(parent);
        if (parentWindow == nullptr)
            return;
        for (HWND child : parentWindow->children) {
            Window* window = Find(child);
            if (window != nullptr && window->cls->builtin == Builtin::Button) {
                auto& button = static_cast<ButtonControl&>(*window);
                if (button.IsPush())
                    action(button);
            }
        }
    }

    // An automatic radio button clears the other radio buttons of its group:
    // the controls from the group's first (WS_GROUP) up to the next group.
    void UncheckGroupSiblings() {
        Window* parentWindow = Find(parent);
        if (parentWindow == nullptr)
            return;
        const std::vector<HWND>& siblings = parentWindow->children;
        auto self = std::find(siblings.begin(), siblings.end(), handle);
        if (self == siblings.end())
            return;
        auto first = self;
        // Walks back to the nearest sibling with WS_GROUP, or to the first child when none has it.
        while (first != siblings.begin() && !(Find(*first)->style & WS_GROUP))
            --first;
        // Goes forward until the next WS_GROUP sibling; e.g. with children A (WS_GROUP), B, C, D
        // (WS_GROUP), clicking C unchecks the radio buttons among A and B only.
        for (auto it = first; it != siblings.end(); ++it) {
            Window* sibling = Find(*it);
            if (it != first && (sibling->style & WS_GROUP))
                break;
            if (*it != handle && KindOfButton(sibling) == ButtonKind::Radio)
                SendMessage(*it, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
};

} // namespace

std::unique_ptr<Window> MakeButtonControl(WindowClass* cls) {
    return std::make_unique<ButtonControl>(cls);
}

// Null windows and windows of other classes answer None.
ButtonKind KindOfButton(const Window* window) {
    if (window == nullptr || window->cls->builtin != Builtin::Button)
        return ButtonKind::None;
    return static_cast<const ButtonControl*>(window)->Kind();
}

void ClickButton(Window* button) {
    // Any button kind is clicked, group boxes included; other windows are ignored.
    if (KindOfButton(button) != ButtonKind::None)
        static_cast<ButtonControl*>(button)->Click();
}

} // namespace layer
