/*
 * Translates the toolkit's events on the program's widgets into the core's input events, all
 * inside one event filter. Keys on a view's widgets are mapped to virtual-key codes and modifier
 * bits and always consumed once reported, so no widget handles them. Shortcut overrides and
 * keyboard context menus are swallowed for view widgets. Mouse and wheel events are eaten only
 * when the window or an ancestor up to its top level is disabled. Focus and activation are
 * reported and then passed on.
 */
#include "platform/drivers/qt/qt_input.h"

#include "platform/drivers/qt/qt_host.h"
#include "platform/drivers/qt/qt_views.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

namespace layer::qt {
namespace {

// Letters and digits map to their uppercase ASCII codes, so Qt::Key_C (Key_A + 2) gives 'C'. F1 to
// F24 are offsets from VK_F1, so Key_F3 gives VK_F1 + 2. Any key not listed yields 0.
WPARAM VirtualKey(const QKeyEvent& event) {
    int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<WPARAM>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<WPARAM>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<WPARAM>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Menu:
        return VK_APPS;
    default:
        return 0;
    }
}

// Only Shift, Control and Alt become core modifier bits; any other toolkit modifier is dropped.
unsigned ModifiersOf(Qt::KeyboardModifiers modifiers) {
    return ((modifiers & Qt::ShiftModifier) ? kModShift : 0u) |
           ((modifiers & Qt::ControlModifier) ? kModControl : 0u) |
           ((modifiers & Qt::AltModifier) ? kModAlt : 0u);
}

// A key held down repeats its press; the releases in between are the
// toolkit's, not the user's.
bool ReportKey(QtView* view, const QKeyEvent& key) {
    bool press = key.type() == QEvent::KeyPress;
    // Returning true still consumes the repeat's release, so no widget sees it either.
    if (!press && key.isAutoRepeat())
        return true;
    // The text goes to the core as UTF-8 bytes and may be empty for keys that produce no
    // character.
    QByteArray text = key.text().toUtf8();
    Events().Key(view->hwnd, press, VirtualKey(key), ModifiersOf(key.modifiers()),
                             std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                             key.isAutoRepeat());
    return true;
}

// Whether the window of a view and its parents take input.
bool TakesInput(const QtView* view) {
    // Climbs from the view through the parent widgets of its frame. A disabled window anywhere
    // stops input, and reaching a top-level window ends the climb with true. A view without a
    // frame, or a parent widget that belongs to no view, also ends it with true.
    while (view != nullptr) {
        if (view->view.style & WS_DISABLED)
            return false;
        if (view->IsTopLevel())
            return true;
        QWidget* parent = view->Frame() ? view->Frame()->parentWidget() : nullptr;
        view = parent ? ViewOfWidget(parent) : nullptr;
    }
    return true;
}

} // namespace

bool InputRouter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The toolkit's own shortcuts and mnemonics must not fire: the core's
        // accelerators and dialog keys do that.
        if (ViewOfWidget(watched) != nullptr) {
            // Accepting the override keeps the toolkit from matching a shortcut, so the key comes
            // through as a key press that the next case reports.
            event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (QtView* view = ViewOfWidget(watched))
            return ReportKey(view, *static_cast<QKeyEvent*>(event));
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: {
        QtView* view = ViewOfWidget(watched);
        // Returning true drops the event. Widgets of windows that take input get it as usual, and
        // widgets of no view are never held back.
        return view != nullptr && !TakesInput(view);
    }
    case QEvent::ContextMenu:
        // The Menu key opens the system menu (a key for the core), not a
        // control's own menu.
        return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard &&
               ViewOfWidget(watched) != nullptr;
    case QEvent::FocusIn:
        if (QtView* view = ViewOfWidget(watched))
            Events().FocusIn(view->hwnd);
        return false;
    case QEvent::WindowActivate:
        // Only a top-level view reports activation.
        if (QtView* view = ViewOfWidget(watched); view != nullptr && view->IsTopLevel())
            Events().Activated(view->hwnd);
        return false;
    default:
        return false;
    }
}

} // namespace layer::qt
