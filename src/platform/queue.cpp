// The message queue. Posted messages and keyboard input wait here in order;
// GetMessage and PeekMessage hand them out and let the host toolkit run its own
// events (painting, mouse, window management) in between. Keys are caught
// before any widget sees them, queued as WM_KEYDOWN / WM_KEYUP, and replayed to
// their widget when the program dispatches them, so that accelerators and
// dialog navigation come first, as the program expects.
#include "platform/system.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <array>
#include <chrono>
#include <deque>

using namespace layer;

namespace {

using Clock = std::chrono::steady_clock;

// The host is asked for its events at most this often while the program polls
// with PeekMessage; an empty queue then costs next to nothing.
constexpr auto kHostPollInterval = std::chrono::milliseconds(4);
// Reading the clock costs more than the rest of an empty PeekMessage, so it is
// read only every so many calls. The stride adapts to the caller's pace: it
// doubles while reads come much closer together than the interval and halves
// while they come further apart, up to this many calls.
constexpr unsigned kMaxClockStride = 4096;

struct KeyRecord {
    unsigned id = 0;
    QPointer<QObject> target;
    std::unique_ptr<QKeyEvent> event;
};

struct Queue {
    std::deque<MSG> messages;
    bool quitPosted = false;
    int quitCode = 0;
    Clock::time_point lastHostPoll;
    Clock::time_point lastClockRead;
    unsigned clockStride = 1;
    unsigned callsUntilClockRead = 1;
    std::array<KeyRecord, 256> keys;
    unsigned nextKeyId = 1;
    bool replaying = false;
    Qt::KeyboardModifiers modifiers; // as of the key message last taken from the queue
};

Queue& Q() {
    static Queue queue;
    return queue;
}

bool IsKeyMessage(UINT message) {
    return message >= WM_KEYDOWN && message <= WM_SYSCHAR;
}

const KeyRecord* FindKey(unsigned id) {
    const KeyRecord& record = Q().keys[id % Q().keys.size()];
    return record.id == id && record.event ? &record : nullptr;
}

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

unsigned RecordKey(QObject* target, const QKeyEvent& event) {
    Queue& q = Q();
    unsigned id = q.nextKeyId++;
    if (q.nextKeyId == 0)
        q.nextKeyId = 1;
    KeyRecord& record = q.keys[id % q.keys.size()];
    record.id = id;
    record.target = target;
    record.event.reset(static_cast<QKeyEvent*>(event.clone()));
    return id;
}

// Catches input for the program's windows before the widgets see it.
class InputRouter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // The toolkit's own mnemonics must not fire: the dialog code does that.
            if (FindWidgetWindow(watched) != nullptr) {
                event->accept();
                return true;
            }
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return Q().replaying ? false : QueueKey(watched, static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel: {
            Window* window = FindWidgetWindow(watched);
            return window != nullptr && !EnabledChain(window);
        }
        case QEvent::ContextMenu:
            // The Menu key opens the system menu (see IsSystemMenuKey), not a
            // control's own menu.
            return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard &&
                   FindWidgetWindow(watched) != nullptr;
        case QEvent::FocusIn:
            if (Window* window = FindWidgetWindow(watched))
                MoveFocus(window->handle);
            return false;
        default:
            return false;
        }
    }

  private:
    static bool QueueKey(QObject* watched, QKeyEvent* key) {
        Window* window = FindWidgetWindow(watched);
        if (window == nullptr)
            return false;
        if (!EnabledChain(window))
            return true;
        bool alt = key->modifiers() & Qt::AltModifier;
        bool press = key->type() == QEvent::KeyPress;
        MSG msg;
        msg.hwnd = window->handle;
        msg.message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        msg.wParam = VirtualKey(*key);
        msg.lParam = 1 | (alt ? (1 << 29) : 0) | (press ? 0 : static_cast<LPARAM>(3) << 30);
        msg.time = GetTickCount();
        msg.hostEvent = RecordKey(watched, *key);
        AppendMessage(msg);
        return true;
    }
};

bool Matches(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (hwnd != nullptr && msg.hwnd != hwnd && !IsChild(hwnd, msg.hwnd))
        return false;
    if ((filterMin != 0 || filterMax != 0) && (msg.message < filterMin || msg.message > filterMax))
        return false;
    return true;
}

bool Take(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
    Queue& q = Q();
    for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
        if (!Matches(*it, hwnd, filterMin, filterMax))
            continue;
        *msg = *it;
        if (remove)
            q.messages.erase(it);
        if (IsKeyMessage(msg->message))
            if (const KeyRecord* record = FindKey(msg->hostEvent))
                q.modifiers = record->event->modifiers();
        return true;
    }
    if (q.quitPosted && hwnd == nullptr && filterMin == 0 && filterMax == 0) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(q.quitCode);
        if (remove)
            q.quitPosted = false;
        return true;
    }
    return false;
}

void PollHost() {
    Q().lastHostPoll = Clock::now();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Whether the host is due to be polled; most calls answer without the clock.
bool HostPollDue() {
    Queue& q = Q();
    if (--q.callsUntilClockRead > 0)
        return false;
    Clock::time_point now = Clock::now();
    Clock::duration sinceRead = now - q.lastClockRead;
    q.lastClockRead = now;
    if (sinceRead < kHostPollInterval / 4 && q.clockStride < kMaxClockStride)
        q.clockStride *= 2;
    else if (sinceRead > kHostPollInterval && q.clockStride > 1)
        q.clockStride /= 2;
    q.callsUntilClockRead = q.clockStride;
    return now - q.lastHostPoll >= kHostPollInterval;
}

} // namespace

namespace layer {

void InstallInputRouter() {
    static InputRouter* router = nullptr;
    if (router == nullptr) {
        router = new InputRouter(qApp);
        qApp->installEventFilter(router);
    }
}

bool ReplayKeyEvent(unsigned id) {
    const KeyRecord* record = FindKey(id);
    if (record == nullptr || !record->target)
        return false;
    Queue& q = Q();
    q.replaying = true;
    const QKeyEvent& original = *record->event;
    // Alt with a key is a system key: it works the control (Alt+Down opens a
    // list) but never types its character.
    bool systemKey =
        (original.modifiers() & Qt::AltModifier) && !(original.modifiers() & Qt::ControlModifier);
    QKeyEvent copy(original.type(), original.key(), original.modifiers(), original.nativeScanCode(),
                   original.nativeVirtualKey(), original.nativeModifiers(),
                   systemKey ? QString() : original.text(), original.isAutoRepeat(),
                   static_cast<quint16>(original.count()));
    QCoreApplication::sendEvent(record->target, &copy);
    q.replaying = false;
    return true;
}

void AppendMessage(const MSG& msg) {
    Q().messages.push_back(msg);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

void PostFront(const MSG& msg) {
    Q().messages.push_front(msg);
}

void DiscardMessages() {
    Q().messages.clear();
    Q().quitPosted = false;
}

} // namespace layer

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd != nullptr && !IsWindow(hwnd))
        return FALSE;
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    AppendMessage(msg);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    Q().quitPosted = true;
    Q().quitCode = exitCode;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    for (;;) {
        CollectGarbage();
        if (Take(msg, hwnd, filterMin, filterMax, true))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        Q().lastHostPoll = Clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlag) {
    CollectGarbage();
    Queue& q = Q();
    if (q.messages.empty() && !q.quitPosted) {
        if (!HostPollDue())
            return FALSE;
        PollHost();
    }
    return Take(msg, hwnd, filterMin, filterMax, (removeFlag & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const KeyRecord* record = FindKey(msg->hostEvent);
    if (record == nullptr)
        return FALSE;
    QByteArray text = record->event->text().toUtf8();
    bool alt = record->event->modifiers() & Qt::AltModifier;
    bool control = record->event->modifiers() & Qt::ControlModifier;
    if (text.isEmpty() && alt &&
        ((msg->wParam >= 'A' && msg->wParam <= 'Z') || (msg->wParam >= '0' && msg->wParam <= '9')))
        text = QByteArray(1, static_cast<char>(QChar::toLower(static_cast<char32_t>(msg->wParam))));
    if (msg->wParam == VK_SPACE && alt && text.isEmpty())
        text = " ";
    UINT kind = alt && !control ? WM_SYSCHAR : WM_CHAR;
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        MSG character = *msg;
        character.message = kind;
        character.wParam = static_cast<BYTE>(*it);
        PostFront(character);
    }
    return text.isEmpty() ? FALSE : TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (msg == nullptr)
        return 0;
    Window* window = Find(msg->hwnd);
    if (window == nullptr)
        return 0;
    if (IsKeyMessage(msg->message) && window->TakesHostKeys()) {
        // The control types its own keys; the characters were in the key event.
        if (msg->message != WM_CHAR && msg->message != WM_SYSCHAR) {
            CallScope scope;
            ReplayKeyEvent(msg->hostEvent);
        }
        return 0;
    }
    return CallProc(window, msg->message, msg->wParam, msg->lParam);
}

int GetKeyState(int virtualKey) {
    Qt::KeyboardModifiers modifiers = Q().modifiers;
    bool down = false;
    switch (static_cast<WPARAM>(virtualKey)) {
    case VK_SHIFT:
        down = modifiers & Qt::ShiftModifier;
        break;
    case VK_CONTROL:
        down = modifiers & Qt::ControlModifier;
        break;
    case VK_MENU:
        down = modifiers & Qt::AltModifier;
        break;
    default:
        break;
    }
    return down ? -128 : 0;
}
