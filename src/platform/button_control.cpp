// Buttons: push buttons, check boxes, radio buttons and group boxes.
#include "platform/controls.h"

#include "platform/control_support.h"
#include "platform/controls_internal.h"
#include "platform/window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace layer {
namespace {

// A check box whose click changes its state only when automatic; a non-automatic one keeps its
// state, leaving changes to the owner through BM_SETCHECK, while its clicked signal still reaches
// AfterUserClick.
class LayerCheckBox : public QCheckBox {
  public:
    LayerCheckBox(bool automatic, QWidget* parent) : QCheckBox(parent), m_automatic(automatic) {}

  protected:
    void nextCheckState() override {
        if (m_automatic)
            QCheckBox::nextCheckState();
    }

  private:
    bool m_automatic;
};

class LayerRadioButton : public QRadioButton {
  public:
    LayerRadioButton(bool automatic, QWidget* parent)
        : QRadioButton(parent), m_automatic(automatic) {
        // With exclusivity on, the toolkit would uncheck every radio button under the same parent;
        // here groups are runs of siblings delimited by WS_GROUP, cleared by UncheckGroupSiblings.
        setAutoExclusive(false);
    }

  protected:
    // A click only ever checks, never unchecks, and only for an automatic button.
    void nextCheckState() override {
        if (m_automatic)
            setChecked(true);
    }

  private:
    bool m_automatic;
};

// A button window whose behaviour and widget follow the type bits of its style.
class ButtonControl : public Window {
  public:
    using Window::Window;

    DWORD Type() const { return style & BS_TYPEMASK; }
    bool Automatic() const {
        // Types whose state the click itself changes; for the others the state changes only
        // through BM_SETCHECK.
        return Type() == BS_AUTOCHECKBOX || Type() == BS_AUTO3STATE || Type() == BS_AUTORADIOBUTTON;
    }
    // An unknown type is treated as a plain push button, so this never yields ButtonKind::None.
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

    // Builds the one widget that serves as both frame and client, then connects its clicks to
    // AfterUserClick; a group box has no clicks and is left unconnected.
    void MakeWidgets(QWidget* parentClient) override {
        QWidget* widget = nullptr;
        switch (Kind()) {
        case ButtonKind::Push:
        case ButtonKind::DefaultPush: {
            auto* push = new QPushButton(parentClient);
            // The toolkit's own auto-default would move the default look on focus; FocusGained and
            // FocusLost do that across the sibling push buttons instead.
            push->setAutoDefault(false);
            push->setDefault(Kind() == ButtonKind::DefaultPush);
            widget = push;
            break;
        }
        case ButtonKind::Check: {
            auto* check = new LayerCheckBox(Automatic(), parentClient);
            check->setTristate(Type() == BS_3STATE || Type() == BS_AUTO3STATE);
            widget = check;
            break;
        }
        case ButtonKind::Radio:
            widget = new LayerRadioButton(Automatic(), parentClient);
            break;
        case ButtonKind::Group:
            widget = new QGroupBox(parentClient);
            break;
        case ButtonKind::None:
            break;
        }
        // BS_LEFTTEXT puts the text before the box by laying the widget out right to left.
        if ((style & BS_LEFTTEXT) && (Kind() == ButtonKind::Check || Kind() == ButtonKind::Radio))
            widget->setLayoutDirection(Qt::RightToLeft);
        widget->setFocusPolicy(Kind() == ButtonKind::Group ? Qt::NoFocus : Qt::StrongFocus);
        frame = client = widget;
        ShowText();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            HWND hwnd = handle;
            // Captures the handle rather than this and looks the window up on each click, so a
            // click arriving after the window is gone does nothing.
            QObject::connect(button, &QAbstractButton::clicked, button, [hwnd]() {
                if (auto* self = static_cast<ButtonControl*>(Find(hwnd)))
                    self->AfterUserClick();
            });
        }
    }

    bool TakesHostKeys() const override { return true; }

    // A push button with the focus looks like the default one, as Enter would
    // press it; once the focus leaves the push buttons, the default one has
    // the look again.
    void FocusGained(HWND) override {
        if (IsPush())
            ForEachPushSibling([this](ButtonControl& button) {
                SetDefaultLook(&button, &button == this);
            });
    }
    void FocusLost(HWND) override {
        if (IsPush())
            ForEachPushSibling([](ButtonControl& button) {
                SetDefaultLook(&button, button.Kind() == ButtonKind::DefaultPush);
            });
    }

    // The toolkit has already applied an automatic button's change.
    void AfterUserClick() {
        if (Type() == BS_AUTORADIOBUTTON)
            UncheckGroupSiblings();
        Notify(this, BN_CLICKED);
    }

    bool IsPush() const { return Kind() == ButtonKind::Push || Kind() == ButtonKind::DefaultPush; }

    // Walks the parent's child chain, this control included, and acts on each built-in button of
    // push kind.
    template <typename Action> void ForEachPushSibling(Action action) {
        for (HWND child = GetWindow(GetParent(handle), GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            Window* window = Find(child);
            if (window != nullptr && window->cls->builtin == Builtin::Button) {
                auto& button = static_cast<ButtonControl&>(*window);
                if (button.IsPush())
                    action(button);
            }
        }
    }

    // A click made by the program: for an automatic button it applies the change a user click
    // would, then notifies exactly as a user click does; a group box returns before notifying.
    void Click() {
        auto* button = qobject_cast<QAbstractButton*>(frame.data());
        if (button == nullptr)
            return;
        if (Automatic()) {
            if (Kind() == ButtonKind::Radio)
                button->setChecked(true);
            else if (auto* check = qobject_cast<QCheckBox*>(button))
                check->setCheckState(NextCheckState(check));
        }
        AfterUserClick();
    }

    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case BM_GETCHECK:
            return CheckState();
        case BM_SETCHECK:
            // Signals are blocked, so setting the state never sends BN_CLICKED.
            SetCheckState(static_cast<int>(wParam));
            return 0;
        case BM_CLICK:
            Click();
            return 0;
        case BM_SETSTYLE:
            // Changes only the default look; the type bits kept in style, and so Kind, stay as
            // they were.
            SetDefaultLook(this, (wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            return 0;
        case WM_SETTEXT:
            // A null text clears the caption.
            text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
            ShowText();
            return TRUE;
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
                // Check boxes, the only kind left here, get the plain button code.
                return DLGC_BUTTON;
            }
        default:
            return DefWindowProc(handle, message, wParam, lParam);
        }
    }

  private:
    // Tristate cycles Unchecked, Checked, PartiallyChecked, then back to Unchecked; a two-state
    // box toggles.
    static Qt::CheckState NextCheckState(const QCheckBox* check) {
        if (!check->isTristate())
            return check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        switch (check->checkState()) {
        case Qt::Unchecked:
            return Qt::Checked;
        case Qt::Checked:
            return Qt::PartiallyChecked;
        default:
            return Qt::Unchecked;
        }
    }

    // Captions use '&' to mark a mnemonic: a button's shortcut is cleared so the dialog handles
    // it, and a group box title drops every '&', so "&Options" shows as "Options" and "A && B" as
    // "A  B".
    void ShowText() {
        QString shown = FromBytes(text);
        if (auto* button = qobject_cast<QAbstractButton*>(frame.data())) {
            button->setText(shown);
            button->setShortcut(QKeySequence()); // mnemonics are the dialog's business
        } else if (auto* group = qobject_cast<QGroupBox*>(frame.data())) {
            group->setTitle(QString(shown).remove(QLatin1Char('&')));
        }
    }

    // Push buttons and group boxes report BST_UNCHECKED.
    int CheckState() const {
        if (auto* check = qobject_cast<QCheckBox*>(frame.data()))
            return check->checkState() == Qt::Checked            ? BST_CHECKED
                   : check->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                                 : BST_UNCHECKED;
        if (auto* radio = qobject_cast<QRadioButton*>(frame.data()))
            return radio->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return BST_UNCHECKED;
    }

    // Any value other than BST_CHECKED or BST_INDETERMINATE unchecks; a radio button treats
    // BST_INDETERMINATE as unchecked; other kinds ignore the call.
    void SetCheckState(int state) {
        if (auto* check = qobject_cast<QCheckBox*>(frame.data())) {
            QSignalBlocker block(check);
            check->setCheckState(state == BST_CHECKED         ? Qt::Checked
                                 : state == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                              : Qt::Unchecked);
        } else if (auto* radio = qobject_cast<QRadioButton*>(frame.data())) {
            QSignalBlocker block(radio);
            radio->setChecked(state == BST_CHECKED);
        }
    }

    // An automatic radio button clears the other radio buttons of its group:
    // the controls from the group's first (WS_GROUP) up to the next group.
    void UncheckGroupSiblings() {
        // Searches back to the nearest sibling with WS_GROUP, or the first child, then forward to
        // the next WS_GROUP; with children A(WS_GROUP) B C D(WS_GROUP) and this being C, the radio
        // buttons among A and B are cleared and the walk stops at D.
        Window* parentWindow = Find(parent);
        if (parentWindow == nullptr)
            return;
        const std::vector<HWND>& siblings = parentWindow->children;
        auto self = std::find(siblings.begin(), siblings.end(), handle);
        if (self == siblings.end())
            return;
        auto first = self;
        while (first != siblings.begin() && !(Find(*first)->style & WS_GROUP))
            --first;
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

std::unique_ptr<Window> MakeButtonControl(WindowClass* cls, HWND hwnd) {
    return std::make_unique<ButtonControl>(cls, hwnd);
}

// The cast holds because every window of the built-in Button class is a ButtonControl; a null
// window or any other class gives ButtonKind::None.
ButtonKind KindOfButton(const Window* window) {
    if (window == nullptr || window->cls->builtin != Builtin::Button)
        return ButtonKind::None;
    return static_cast<const ButtonControl*>(window)->Kind();
}

// Windows that are not buttons are ignored.
void ClickButton(Window* button) {
    if (KindOfButton(button) != ButtonKind::None)
        static_cast<ButtonControl*>(button)->Click();
}

// Only push buttons have a default look; other kinds are left unchanged, but the window must not
// be null.
void SetDefaultLook(Window* button, bool isDefault) {
    if (auto* push = qobject_cast<QPushButton*>(button->frame.data()))
        push->setDefault(isDefault);
}

} // namespace layer
