// Test hooks: simulated input goes through the toolkit exactly as the user's
// would, so that it meets the same routing, queue and dialog keys.
#include "platform/testing.h"

#include "platform/dialog.h"
#include "platform/controls_internal.h"
#include "platform/dialog_internal.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

using namespace layer;

namespace {

// Holds at most one action for the next dialog; TakeDialogHook empties it, so each action runs
// once.
std::function<void(HWND)>& DialogHook() {
    static std::function<void(HWND)> hook;
    return hook;
}

// Prefers the widget of the layer's focus window and falls back to the toolkit's focus widget.
QWidget* FocusTarget() {
    if (Window* window = Find(GetFocus()))
        if (QWidget* widget = window->FocusWidget())
            return widget;
    return QApplication::focusWidget();
}

// Letters and digits pass unchanged because the toolkit's codes for A–Z and 0–9 equal their ASCII
// values; F1 to F24 map in a run; anything unlisted gives Key_unknown.
int QtKey(WPARAM vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return static_cast<int>(vk);
    if (vk >= VK_F1 && vk < VK_F1 + 24)
        return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    switch (vk) {
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_END:
        return Qt::Key_End;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_UP:
        return Qt::Key_Up;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_DELETE:
        return Qt::Key_Delete;
    case VK_APPS:
        return Qt::Key_Menu;
    default:
        return Qt::Key_unknown;
    }
}

// With control only letters give text, as control characters: 'C' gives code 3. Otherwise shift
// chooses the case ('A' gives "a" without it), and Shift+Tab gives no text.
QString KeyText(WPARAM vk, bool shift, bool control) {
    if (control)
        return vk >= 'A' && vk <= 'Z' ? QString(QChar(static_cast<char16_t>(vk - 'A' + 1)))
                                      : QString();
    if (vk >= 'A' && vk <= 'Z')
        return QString(QChar(static_cast<char16_t>(shift ? vk : vk - 'A' + 'a')));
    if (vk >= '0' && vk <= '9')
        return QString(QChar(static_cast<char16_t>(vk)));
    switch (vk) {
    case VK_BACK:
        return QStringLiteral("\b");
    case VK_TAB:
        return shift ? QString() : QStringLiteral("\t");
    case VK_RETURN:
        return QStringLiteral("\r");
    case VK_ESCAPE:
        return QStringLiteral("\x1b");
    case VK_SPACE:
        return QStringLiteral(" ");
    default:
        return QString();
    }
}

// sendEvent delivers at once, so the handlers for press and release have run when this returns;
// with no focus target nothing is sent.
void SendKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWidget* target = FocusTarget();
    if (target == nullptr)
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
}

void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& at) {
    // The left button counts as held for presses and double-clicks and as released after a
    // release.
    Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

QScrollBar* BarOf(HWND hwnd, int bar) {
    Window* window = Find(hwnd);
    if (window == nullptr)
        return nullptr;
    return bar == SB_VERT ? window->vscroll.bar.data() : window->hscroll.bar.data();
}

} // namespace

namespace layer {

std::function<void(HWND)> TakeDialogHook() {
    std::function<void(HWND)> hook = std::move(DialogHook());
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    DialogHook() = nullptr;
    return hook;
}

} // namespace layer

void OnNextDialog(std::function<void(HWND dialog)> action) {
    DialogHook() = std::move(action);
}

// Shift+Tab becomes Backtab, which the toolkit uses for backward focus moves.
void TestPressKey(WPARAM virtualKey, bool shift, bool control, bool alt) {
    Qt::KeyboardModifiers modifiers;
    if (shift)
        modifiers |= Qt::ShiftModifier;
    if (control)
        modifiers |= Qt::ControlModifier;
    if (alt)
        modifiers |= Qt::AltModifier;
    int key = QtKey(virtualKey);
    if (key == Qt::Key_Tab && shift)
        key = Qt::Key_Backtab;
    SendKey(key, modifiers, KeyText(virtualKey, shift, control));
}

void TestTypeText(const std::string& text) {
    for (QChar c : QString::fromUtf8(text)) {
        // ASCII letters use the upper-case key code with shift for capitals ('a' gives Key_A, no
        // modifier); other characters use their UTF-16 code unit.
        int key = c.isLetter() && c.unicode() < 128 ? c.toUpper().unicode() : c.unicode();
        SendKey(key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
}

void TestClick(HWND hwnd) {
    Window* window = Find(hwnd);
    if (window == nullptr || window->frame == nullptr)
        return;
    QWidget* widget = window->frame;
    // A button is clicked as the toolkit clicks it for the user, wherever its
    // face and box lie.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // click() goes through the toolkit's own click handling rather than a position on the
        // widget.
        button->click();
        return;
    }
    QPoint centre = widget->rect().center();
    SendMouse(widget, QEvent::MouseButtonPress, centre);
    SendMouse(widget, QEvent::MouseButtonRelease, centre);
}

void TestDoubleClickListItem(HWND list, int index) {
    Window* window = Find(list);
    auto* view = window ? qobject_cast<QListWidget*>(window->frame.data()) : nullptr;
    if (view == nullptr || index < 0 || index >= view->count())
        return;
    // Scrolled into view first so the item's rectangle lies inside the viewport.
    view->scrollToItem(view->item(index));
    QPoint at = view->visualItemRect(view->item(index)).center();
    QWidget* viewport = view->viewport();
    // Press, release, double-click and release is the sequence a real double-click delivers.
    SendMouse(viewport, QEvent::MouseButtonPress, at);
    SendMouse(viewport, QEvent::MouseButtonRelease, at);
    SendMouse(viewport, QEvent::MouseButtonDblClick, at);
    SendMouse(viewport, QEvent::MouseButtonRelease, at);
}

void TestScrollBarAction(HWND hwnd, int bar, WPARAM code) {
    QScrollBar* scrollBar = BarOf(hwnd, bar);
    if (scrollBar == nullptr)
        return;
    // Indexed by the scroll code: line up and down, page up and down, two codes with no action,
    // then top and bottom; larger codes are ignored.
    static const QAbstractSlider::SliderAction actions[] = {
        QAbstractSlider::SliderSingleStepSub, QAbstractSlider::SliderSingleStepAdd,
        QAbstractSlider::SliderPageStepSub,   QAbstractSlider::SliderPageStepAdd,
        QAbstractSlider::SliderNoAction,      QAbstractSlider::SliderNoAction,
        QAbstractSlider::SliderToMinimum,     QAbstractSlider::SliderToMaximum};
    if (code < std::size(actions))
        scrollBar->triggerAction(actions[code]);
}

void TestDragThumb(HWND hwnd, int bar, int position, bool release) {
    QScrollBar* scrollBar = BarOf(hwnd, bar);
    if (scrollBar == nullptr)
        return;
    // Holding the slider down makes the position change count as a drag; without release the test
    // can check the state mid-drag.
    scrollBar->setSliderDown(true);
    scrollBar->setSliderPosition(position);
    if (release)
        scrollBar->setSliderDown(false);
}

void TestResetLayer() {
    // Windows go first, so their classes are still there while they are destroyed, then the queue
    // and hooks are cleared.
    while (!TopLevelWindows().empty())
        DestroyWindow(TopLevelWindows().back());
    CollectGarbage();
    ForgetProgramClasses();
    DiscardMessages();
    SetMessageBoxHook(nullptr);
    SetMenuHook(nullptr);
    TestLetProcessClipboardServe(false);
}

void TestPumpMessages() {
    // Dispatching can post further events and messages, so the queue is drained three times.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // WM_QUIT is posted again so the caller's own loop still sees it.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            HWND top = nullptr;
            // Walks parent links to the outermost ancestor so dialog keys reach a dialog from any
            // control inside it.
            for (Window* w = Find(msg.hwnd); w != nullptr; w = Find(w->parent))
                top = w->handle;
            Window* topWindow = Find(top);
            if (topWindow != nullptr && topWindow->cls->builtin == Builtin::Dialog &&
                IsDialogMessage(top, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

bool TestGrabWindow(HWND hwnd, const std::string& pngPath) {
    Window* window = Find(hwnd);
    if (window == nullptr || window->frame == nullptr)
        return false;
    return window->frame->grab().save(QString::fromStdString(pngPath), "PNG");
}

bool TestLooksDefault(HWND button) {
    Window* window = Find(button);
    auto* push = window ? qobject_cast<QPushButton*>(window->frame.data()) : nullptr;
    return push != nullptr && push->isDefault();
}

bool TestDrawsFocusFrame(HWND control) {
    Window* window = Find(control);
    QWidget* widget = window ? window->FocusWidget() : nullptr;
    // Needs the keyboard-focus attribute that SetFocus sets, besides the widget having focus.
    return widget != nullptr && widget->hasFocus() &&
           widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

bool TestHasOwnIcon(HWND hwnd) {
    Window* window = Find(hwnd);
    return window != nullptr && window->frame != nullptr &&
           window->frame->testAttribute(Qt::WA_SetWindowIcon);
}

unsigned TestPixel(HWND hwnd, int x, int y) {
    Window* window = Find(hwnd);
    if (window == nullptr || window->client == nullptr)
        return 0;
    QImage image = window->client->grab(QRect(x, y, 1, 1)).toImage();
    // The mask drops alpha; with no window, client or image the answer is 0.
    return image.isNull() ? 0 : image.pixel(0, 0) & 0xFFFFFF;
}

bool TestListShowsWholeRows(HWND list) {
    return ListShowsWholeRows(Find(list));
}

std::string TestStaticText(HWND control) {
    Window* window = Find(control);
    if (window == nullptr || window->client == nullptr)
        return "";
    return StaticShownText(*window, window->client->fontMetrics(), window->client->width())
        .toStdString();
}
