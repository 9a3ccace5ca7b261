/*
 * Drives the Qt driver from tests and reads back what its widgets show. Key, mouse, click, drop
 * and scroll bar input is built as toolkit events and sent with sendEvent to the widgets of a core
 * window's view, so the widgets handle it as they would the user's. The read-back functions answer
 * from those widgets and from the driver's help viewer: selections, pixels, grabs, focus frames,
 * default buttons and help contents. Each function reaches its window by casting the NativeWindow
 * to its QtView and taking the view's Frame, Client or FocusWidget. A null window or a missing
 * widget makes input do nothing, and makes reads answer empty, false or zero. TestQtDriver comes
 * first, since it picks the offscreen platform before the driver is made.
 */
#include "platform/drivers/qt/qt_testing.h"

#include "platform/drivers/qt/qt_clipboard.h"
#include "platform/drivers/qt/qt_driver.h"
#include "platform/drivers/qt/qt_help.h"
#include "platform/drivers/qt/qt_printing.h"
#include "platform/drivers/qt/qt_control_views.h"
#include "platform/drivers/qt/qt_list_views.h"
#include "platform/drivers/qt/qt_views.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPushButton>
#include <QScrollBar>
#include <cstdlib>

namespace layer::qt {
namespace {

// Letters and digits pass through unchanged, because the toolkit's codes for capital letters and
// digits are their ASCII codes, as virtual keys are. Any key not listed gives Key_unknown.
int QtKey(WPARAM vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return static_cast<int>(vk);
    // The toolkit's function keys are consecutive, so an offset carries over. For example, F5 is
    // VK_F1 + 4, which gives Key_F1 + 4, the toolkit's F5.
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

// The changed button is always the left one. Press and double click report it held; release
// reports nothing held, as after the user lets go. The global position is derived from the
// widget's own mapping.
void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& at) {
    Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Only the frame's direct children are searched, so bars belonging to nested widgets are never
// taken. SB_VERT picks the vertical bar and any other value picks the horizontal one; null means
// no such bar.
QScrollBar* BarOf(NativeWindow* window, int bar) {
    QtView* view = window ? ViewOf(window) : nullptr;
    if (view == nullptr || view->Frame() == nullptr)
        return nullptr;
    for (QScrollBar* scrollBar : view->Frame()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        if (scrollBar->orientation() == (bar == SB_VERT ? Qt::Vertical : Qt::Horizontal))
            return scrollBar;
    return nullptr;
}

} // namespace

// The driver is made on the first call and kept for the life of the program. The platform variable
// is set before the driver exists, so the toolkit starts offscreen with no display.
Driver& TestQtDriver() {
    static QtDriver* driver = nullptr;
    if (driver == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        driver = new QtDriver;
    }
    return *driver;
}

void QtTestKey(NativeWindow* focus, WPARAM virtualKey, bool shift, bool control, bool alt,
               const std::string& text) {
    // The window's focus widget is tried first, then the toolkit's own focus widget; with neither,
    // the key is dropped.
    QWidget* target = focus ? ViewOf(focus)->FocusWidget() : nullptr;
    if (target == nullptr)
        target = QApplication::focusWidget();
    if (target == nullptr)
        return;
    Qt::KeyboardModifiers modifiers;
    if (shift)
        modifiers |= Qt::ShiftModifier;
    if (control)
        modifiers |= Qt::ControlModifier;
    if (alt)
        modifiers |= Qt::AltModifier;
    int key = QtKey(virtualKey);
    // A virtual key of 0 with text types a character: the key becomes the first UTF-16 unit of the
    // text. For example, "é" gives 0xE9.
    if (virtualKey == 0 && !text.empty())
        key = QString::fromStdString(text).at(0).unicode();
    // Shift+Tab is sent as Backtab, the key the toolkit's widgets use to move focus backwards.
    if (key == Qt::Key_Tab && shift)
        key = Qt::Key_Backtab;
    QString typed = QString::fromStdString(text);
    // Press and release carry the same key, modifiers and text, so widgets that act on either one
    // see a whole keystroke.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, typed);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, typed);
    QCoreApplication::sendEvent(target, &release);
}

// A button is clicked as the toolkit clicks it for the user, wherever its
// face and box lie; anything else at its centre.
void QtTestClick(NativeWindow* window) {
    QWidget* widget = window ? ViewOf(window)->Frame() : nullptr;
    if (widget == nullptr)
        return;
    // click() emits the button's pressed, released and clicked signals without needing any mouse
    // geometry.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->click();
        return;
    }
    // The point is in widget coordinates. For example, an 80 by 24 widget gives (39, 11), since
    // QRect::center uses the inclusive right and bottom edges.
    QPoint centre = widget->rect().center();
    SendMouse(widget, QEvent::MouseButtonPress, centre);
    SendMouse(widget, QEvent::MouseButtonRelease, centre);
}

// The point is in client coordinates. keys is the mouse message's key state: MK_SHIFT, MK_CONTROL
// and MK_LBUTTON are read, and for the wheel the high word is also read.
void QtTestMouse(NativeWindow* window, UINT message, WPARAM keys, POINT point) {
    QWidget* client = window ? ViewOf(window)->Client() : nullptr;
    if (client == nullptr)
        return;
    QPointF at(point.x, point.y);
    QPointF global(client->mapToGlobal(QPoint(point.x, point.y)));
    Qt::KeyboardModifiers modifiers;
    if (keys & MK_SHIFT)
        modifiers |= Qt::ShiftModifier;
    if (keys & MK_CONTROL)
        modifiers |= Qt::ControlModifier;
    Qt::MouseButtons held = (keys & MK_LBUTTON) ? Qt::LeftButton : Qt::NoButton;
    switch (message) {
    case WM_CONTEXTMENU: {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(point.x, point.y),
                                global.toPoint(), modifiers);
        QCoreApplication::sendEvent(client, &event);
        return;
    }
    // The turn is the signed high word of keys. For example, 0xFF88 gives -120, which is sent as a
    // vertical angle delta with no pixel delta.
    case WM_MOUSEWHEEL: {
        auto turn = static_cast<std::int16_t>(HIWORD(keys));
        QWheelEvent event(at, global, QPoint(), QPoint(0, turn), held, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(client, &event);
        return;
    }
    default: {
        // Any message other than the three left-button ones is sent as a move. A move changes no
        // button; the held buttons always come from MK_LBUTTON in keys.
        QEvent::Type type = message == WM_LBUTTONDOWN     ? QEvent::MouseButtonPress
                            : message == WM_LBUTTONUP     ? QEvent::MouseButtonRelease
                            : message == WM_LBUTTONDBLCLK ? QEvent::MouseButtonDblClick
                                                          : QEvent::MouseMove;
        Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, button, held, modifiers);
        QCoreApplication::sendEvent(client, &event);
        return;
    }
    }
}

// Drops go to the frame, since the frame is the widget whose drop acceptance follows the window's
// acceptsFiles. The point is therefore moved from client to frame coordinates; without a client,
// the frame is used and the point stays as given.
void QtTestDropFiles(NativeWindow* window, POINT point, const std::vector<std::string>& paths) {
    QtView* view = window ? ViewOf(window) : nullptr;
    if (view == nullptr || view->Frame() == nullptr)
        return;
    QWidget* frame = view->Frame();
    QWidget* client = view->Client() ? view->Client() : frame;
    QPoint at = client->mapTo(frame, QPoint(point.x, point.y));
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
    data.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &enter);
    // As in a real drag, a drop follows only when the enter event was accepted.
    if (!enter.isAccepted())
        return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &drop);
}

// Only views whose frame is a QListWidget take this. An index outside 0..count-1 does nothing.
void QtTestDoubleClickListItem(NativeWindow* list, int index) {
    auto* view = list ? qobject_cast<QListWidget*>(ViewOf(list)->Frame()) : nullptr;
    if (view == nullptr || index < 0 || index >= view->count())
        return;
    // The item is scrolled into view first so that its visual rectangle lies on the viewport,
    // which is the widget that receives an item view's mouse events.
    view->scrollToItem(view->item(index));
    QPoint at = view->visualItemRect(view->item(index)).center();
    QWidget* viewport = view->viewport();
    // The sequence press, release, double click, release is what the toolkit produces for a real
    // double click.
    SendMouse(viewport, QEvent::MouseButtonPress, at);
    SendMouse(viewport, QEvent::MouseButtonRelease, at);
    SendMouse(viewport, QEvent::MouseButtonDblClick, at);
    SendMouse(viewport, QEvent::MouseButtonRelease, at);
}

void QtTestScrollBarAction(NativeWindow* window, int bar, WPARAM code) {
    QScrollBar* scrollBar = BarOf(window, bar);
    if (scrollBar == nullptr)
        return;
    // The table is indexed by the scroll code: 0 and 1 step by a line, 2 and 3 by a page, 6 and 7
    // go to the ends. Codes 4 and 5 do nothing here, because thumb moves go through
    // QtTestDragThumb. Codes of 8 and above do nothing.
    static const QAbstractSlider::SliderAction actions[] = {
        QAbstractSlider::SliderSingleStepSub, QAbstractSlider::SliderSingleStepAdd,
        QAbstractSlider::SliderPageStepSub,   QAbstractSlider::SliderPageStepAdd,
        QAbstractSlider::SliderNoAction,      QAbstractSlider::SliderNoAction,
        QAbstractSlider::SliderToMinimum,     QAbstractSlider::SliderToMaximum};
    if (code < std::size(actions))
        scrollBar->triggerAction(actions[code]);
}

void QtTestDragThumb(NativeWindow* window, int bar, int position, bool release) {
    QScrollBar* scrollBar = BarOf(window, bar);
    if (scrollBar == nullptr)
        return;
    // The thumb is held down while it moves, so the bar reports a drag rather than a value set by
    // the program. With release false it stays held, as in the middle of a drag, and a later call
    // with release true ends it.
    scrollBar->setSliderDown(true);
    scrollBar->setSliderPosition(position);
    if (release)
        scrollBar->setSliderDown(false);
}

// Only single-line edits are handled. start and length count the widget's UTF-16 characters, not
// bytes.
void QtTestSelectInView(NativeWindow* edit, int start, int length) {
    auto* line = edit ? qobject_cast<QLineEdit*>(ViewOf(edit)->FocusWidget()) : nullptr;
    if (line != nullptr)
        line->setSelection(start, length);
}

std::string QtTestSelectedInView(NativeWindow* edit) {
    auto* line = edit ? qobject_cast<QLineEdit*>(ViewOf(edit)->FocusWidget()) : nullptr;
    return line ? line->selectedText().toStdString() : std::string();
}

// The frame is rendered with its children. The answer is false when there is no frame or the PNG
// cannot be saved.
bool QtTestGrab(NativeWindow* window, const std::string& pngPath) {
    QWidget* frame = window ? ViewOf(window)->Frame() : nullptr;
    return frame != nullptr && frame->grab().save(QString::fromStdString(pngPath), "PNG");
}

bool QtTestDrawsFocusFrame(NativeWindow* control) {
    QWidget* widget = control ? ViewOf(control)->FocusWidget() : nullptr;
    // A focus frame is drawn only when the widget has focus and its window has the attribute the
    // toolkit sets once focus has been moved by the keyboard.
    return widget != nullptr && widget->hasFocus() &&
           widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

bool QtTestHasOwnIcon(NativeWindow* window) {
    QWidget* frame = window ? ViewOf(window)->Frame() : nullptr;
    // The attribute is set only when an icon was given to this widget itself, not inherited from
    // the application.
    return frame != nullptr && frame->testAttribute(Qt::WA_SetWindowIcon);
}

bool QtTestLooksDefault(NativeWindow* button) {
    auto* push = button ? qobject_cast<QPushButton*>(ViewOf(button)->Frame()) : nullptr;
    return push != nullptr && push->isDefault();
}

// One pixel of the client is grabbed and answered as 0xRRGGBB, with alpha dropped. An empty grab
// or a missing client answers 0, the same as black.
unsigned QtTestPixel(NativeWindow* window, int x, int y) {
    QWidget* client = window ? ViewOf(window)->Client() : nullptr;
    if (client == nullptr)
        return 0;
    QImage image = client->grab(QRect(x, y, 1, 1)).toImage();
    return image.isNull() ? 0 : image.pixel(0, 0) & 0xFFFFFF;
}

std::string QtTestStaticText(NativeWindow* control) {
    QtView* view = control ? ViewOf(control) : nullptr;
    if (view == nullptr || view->Client() == nullptr)
        return "";
    // The answer is the text as it is laid out for the client's current font and width, which can
    // differ from the window's raw text.
    return StaticShownText(view->view, view->Client()->fontMetrics(), view->Client()->width())
        .toStdString();
}

bool QtTestListShowsWholeRows(NativeWindow* list) {
    return list != nullptr && ListShowsWholeRows(ViewOf(list));
}

// A title is answered only while the viewer is visible; otherwise the answer is empty.
std::string QtTestHelpShown() {
    HelpViewer* viewer = TheDriver().Viewer();
    return viewer && viewer->isVisible() ? viewer->ShownTitle().toStdString() : std::string();
}

std::vector<std::string> QtTestHelpListItems() {
    std::vector<std::string> items;
    if (HelpViewer* viewer = TheDriver().Viewer())
        for (const QString& item : viewer->ShownListItems())
            items.push_back(item.toStdString());
    return items;
}

// Only a press is sent, with no modifiers and no release, straight to the viewer.
void QtTestHelpPressKey(WPARAM virtualKey) {
    if (HelpViewer* viewer = TheDriver().Viewer()) {
        QKeyEvent press(QEvent::KeyPress, QtKey(virtualKey), Qt::NoModifier);
        QApplication::sendEvent(viewer, &press);
    }
}

void QtTestLetProcessClipboardServe(bool on) {
    TheDriver().ClipboardService().processServes = on;
}

void QtTestStandInPrinters(std::vector<HostPrinterInfo> printers, std::string defaultName) {
    TheDriver().PrinterService().StandIn(std::move(printers), std::move(defaultName));
}

} // namespace layer::qt
