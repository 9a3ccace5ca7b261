// The registry of windows: handles, classes, the creation and destruction of
// window objects, calls into the program and the focus window.
#include "platform/window.h"
#include "platform/window_internal.h"

#include <QApplication>
#include <QHash>
#include <QScreen>
#include <algorithm>
#include <deque>
#include <strings.h>

namespace layer {
namespace {

// Handles are slot indices, so this caps the table at 0x10000 entries including the unused slot 0,
// and every handle value fits in a WORD.
constexpr std::size_t kMaxHandles = 0xFFFF;

// The one store behind every handle: a handle's window is reachable through Find until Unlink
// empties its slot.
struct Registry {
    std::vector<std::unique_ptr<Window>> table{1}; // handle value = slot index; 0 is none
    std::deque<std::size_t> freeSlots;             // reused oldest first
    // Windows Unlink has taken out of the table; they stay alive until CollectGarbage runs outside
    // every procedure call, so a procedure that destroys its own window still has a live object
    // until it returns.
    std::vector<std::unique_ptr<Window>> graveyard;
    // Top-level handles in creation order; DestroyAll destroys from the back, newest first.
    std::vector<HWND> topLevels;
    std::vector<std::unique_ptr<WindowClass>> classes;
    // Maps each registered widget (a window's frame and client) back to its handle for
    // FindWidgetWindow; Unlink drops a window's entries.
    QHash<const QObject*, HWND> widgets;
    // Number of window procedure calls in progress, kept by CallScope; CollectGarbage waits for it
    // to reach zero.
    int callDepth = 0;
    // Changed only through MoveFocus, which also sends the focus messages.
    HWND focus = nullptr;
};

Registry& Reg() {
    static Registry registry;
    return registry;
}

std::size_t SlotOf(HWND hwnd) {
    return reinterpret_cast<std::uintptr_t>(hwnd);
}

// Appends fresh slots until the table holds 0x10000 entries; only then are freed slots reused,
// oldest first, so a freed handle is not handed out again while fresh ones remain. On success the
// window is moved into the table with its handle set; when no slot is left, nullptr is returned
// and the window stays with the caller.
HWND NewHandle(std::unique_ptr<Window>& window) {
    Registry& r = Reg();
    std::size_t slot;
    if (r.table.size() <= kMaxHandles) {
        slot = r.table.size();
        r.table.emplace_back();
    } else if (!r.freeSlots.empty()) {
        slot = r.freeSlots.front();
        r.freeSlots.pop_front();
    } else {
        return nullptr;
    }
    HWND hwnd = reinterpret_cast<HWND>(slot);
    window->handle = hwnd;
    r.table[slot] = std::move(window);
    return hwnd;
}

// Detaches the window from its parent's child list or the top-level list and from the widget map,
// then moves it to the graveyard; the emptied slot makes Find answer nullptr for the handle at
// once, while the object lives on until CollectGarbage.
void Unlink(Window* window) {
    Registry& r = Reg();
    if (window->IsTopLevel()) {
        std::erase(r.topLevels, window->handle);
    } else if (Window* parent = Find(window->parent)) {
        std::erase(parent->children, window->handle);
    }
    // A window may have several widgets registered, so every entry naming this handle is erased.
    for (auto it = r.widgets.begin(); it != r.widgets.end();) {
        if (it.value() == window->handle)
            it = r.widgets.erase(it);
        else
            ++it;
    }
    std::size_t slot = SlotOf(window->handle);
    r.graveyard.push_back(std::move(r.table[slot]));
    r.freeSlots.push_back(slot);
}

// Missing or non-positive sizes become two thirds of the primary screen's available area: on a
// 1920×1080 area, CW_USEDEFAULT gives 1280×720.
void PlaceTopLevel(Window* window, int x, int y, int width, int height) {
    QWidget* frame = window->frame;
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (width == CW_USEDEFAULT || width <= 0 || height <= 0) {
        width = width == CW_USEDEFAULT || width <= 0 ? screen.width() * 2 / 3 : width;
        height = height <= 0 ? screen.height() * 2 / 3 : height;
    }
    // y is replaced only together with x, so a given x keeps the given y.
    if (x == CW_USEDEFAULT) {
        // Cascade new windows a little, as the desktop did.
        static int cascade = 0;
        x = screen.x() + 40 + 24 * cascade;
        y = screen.y() + 40 + 24 * cascade;
        // Eight positions 24 pixels apart: the ninth default-placed window lands back at 40,40
        // from the screen's corner.
        cascade = (cascade + 1) % 8;
    }
    PlaceFrame(window, QPoint(x, y));
    frame->resize(width, height);
}

} // namespace

Window::Window(WindowClass* windowClass, HWND h) : handle(h), cls(windowClass) {}

Window::~Window() {
    // Widgets of a parent that went first were deleted with it.
    delete frame.data();
}

// Subclasses such as controls override Proc entirely; a class without a procedure gets default
// handling.
LRESULT Window::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (cls->proc != nullptr)
        return cls->proc(handle, message, wParam, lParam);
    return DefWindowProc(handle, message, wParam, lParam);
}

// Base windows get one plain widget as both frame and client; with a null parentClient it becomes
// a top-level window of the toolkit.
void Window::MakeWidgets(QWidget* parentClient) {
    frame = new QWidget(parentClient);
    client = frame;
}

// Goes through CallProc, so the notification counts as a procedure call and defers collection.
void Window::FocusGained(HWND previous) {
    CallProc(this, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
}

void Window::FocusLost(HWND next) {
    CallProc(this, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
}

// The null handle (slot 0), values beyond the table and slots emptied by Unlink all give nullptr.
Window* Find(HWND hwnd) {
    Registry& r = Reg();
    std::size_t slot = SlotOf(hwnd);
    if (slot == 0 || slot >= r.table.size())
        return nullptr;
    return r.table[slot].get();
}

// Walks up the toolkit's parent chain until a registered widget is found, so an inner widget of a
// control resolves to that control; the walk stops at a toolkit pop-up window.
Window* FindWidgetWindow(const QObject* object) {
    const Registry& r = Reg();
    for (; object != nullptr; object = object->parent()) {
        auto it = r.widgets.constFind(object);
        if (it != r.widgets.constEnd())
            return Find(it.value());
        if (object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow() &&
            static_cast<const QWidget*>(object)->windowType() == Qt::Popup)
            return nullptr; // pop-up lists of the host toolkit are its own business
    }
    return nullptr;
}

// Names compare without regard to case; AddClass does not reject a duplicate name, so the first
// class registered under it is found.
WindowClass* FindClass(const std::string& name) {
    for (auto& cls : Reg().classes)
        if (strcasecmp(cls->name.c_str(), name.c_str()) == 0)
            return cls.get();
    return nullptr;
}

// The name is built into a std::string, so wc.lpszClassName must not be null.
WindowClass* AddClass(const WNDCLASS& wc, Builtin kind) {
    auto cls = std::make_unique<WindowClass>();
    cls->name = wc.lpszClassName;
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    cls->instance = wc.hInstance;
    cls->icon = wc.hIcon;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    cls->builtin = kind;
    Reg().classes.push_back(std::move(cls));
    return Reg().classes.back().get();
}

void RegisterWidget(QObject* widget, HWND hwnd) {
    Reg().widgets.insert(widget, hwnd);
}

// DestroyWindow changes this list, so a caller destroying windows re-reads it on each step rather
// than iterating it.
const std::vector<HWND>& TopLevelWindows() {
    return Reg().topLevels;
}

// Scans every slot, so windows already in the graveyard are not included.
std::vector<Window*> WindowsOfClass(const WindowClass* cls) {
    std::vector<Window*> result;
    for (auto& slot : Reg().table)
        if (slot && slot->cls == cls)
            result.push_back(slot.get());
    return result;
}

// Follows parent links up to the first top-level; answers nullptr for an unknown handle or a
// broken link.
HWND TopLevelOf(HWND hwnd) {
    Window* window = Find(hwnd);
    while (window != nullptr && !window->IsTopLevel())
        window = Find(window->parent);
    return window ? window->handle : nullptr;
}

// Enabled only when neither the window nor any parent up to its top-level has WS_DISABLED; owners
// are not checked.
bool EnabledChain(const Window* window) {
    for (; window != nullptr; window = Find(window->parent)) {
        if (window->style & WS_DISABLED)
            return false;
        if (window->IsTopLevel())
            return true;
    }
    return true;
}

HWND CreateWindowObject(WindowClass* cls, WindowFactory factory, LPCSTR windowName, DWORD style,
                        int x, int y, int width, int height, HWND parentOrOwner, int id,
                        HINSTANCE instance, void* param) {
    // A child needs an existing parent; a top-level may name an unknown owner and then simply has
    // none.
    bool child = (style & WS_CHILD) != 0;
    Window* parentWindow = Find(parentOrOwner);
    if (child && parentWindow == nullptr)
        return nullptr;
    std::unique_ptr<Window> made = factory(cls, nullptr);
    HWND hwnd = NewHandle(made);
    if (hwnd == nullptr)
        return nullptr;
    Window* window = Find(hwnd);
    // WS_VISIBLE is kept out so the window stays hidden through WM_CREATE; ShowWindow at the end
    // shows it.
    window->style = style & ~WS_VISIBLE;
    window->id = child ? id : 0;
    window->instance = instance;
    window->text = windowName ? windowName : "";
    if (child)
        window->parent = parentOrOwner;
    else
        window->owner = parentWindow ? TopLevelOf(parentOrOwner) : nullptr;

    window->MakeWidgets(child ? parentWindow->client.data() : nullptr);
    for (QWidget* widget : {window->frame.data(), window->client.data()})
        if (widget != nullptr)
            RegisterWidget(widget, hwnd);
    if (child) {
        parentWindow->children.push_back(hwnd);
        // Negative sizes are clamped to zero.
        window->frame->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
        window->AdjustPlacement();
    } else {
        Reg().topLevels.push_back(hwnd);
        window->frame->setWindowTitle(QString::fromUtf8(window->text));
        PlaceTopLevel(window, x, y, width, height);
    }
    if (style & WS_DISABLED)
        window->frame->setEnabled(false);
    LayoutFrame(window);

    // The sizes and position come from the frame after placement, so CW_USEDEFAULT arguments
    // arrive as the computed values.
    CREATESTRUCT create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = ChildId(id);
    create.hwndParent = parentOrOwner;
    create.cx = window->frame->width();
    create.cy = window->frame->height();
    create.x = window->frame->x();
    create.y = window->frame->y();
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = cls->name.c_str();
    // A procedure refusing creation with -1 gets its window destroyed and the call fails.
    if (CallProc(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The procedure may have destroyed the window itself during WM_CREATE.
    if (Find(hwnd) == nullptr)
        return nullptr;
    SendSize(window);
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

// Classes go last because destroying a window still calls its class's procedure. Resetting the
// depth lets the collection run even when called from inside a procedure.
void DestroyAll() {
    while (!Reg().topLevels.empty())
        DestroyWindow(Reg().topLevels.back());
    Reg().callDepth = 0;
    CollectGarbage();
    Reg().classes.clear();
}

// Built-in classes stay registered; only the program's own are dropped.
void ForgetProgramClasses() {
    std::erase_if(Reg().classes, [](const std::unique_ptr<WindowClass>& cls) {
        return cls->builtin == Builtin::None;
    });
}

LRESULT CallProc(Window* window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The scope's destructor lowers the depth even when Proc exits by an exception.
    CallScope scope;
    return window->Proc(message, wParam, lParam);
}

CallScope::CallScope() {
    ++Reg().callDepth;
}
CallScope::~CallScope() {
    --Reg().callDepth;
}

void CollectGarbage() {
    Registry& r = Reg();
    if (r.callDepth > 0 || r.graveyard.empty())
        return;
    // Children were buried before their parents: delete in that order.
    std::vector<std::unique_ptr<Window>> dead = std::move(r.graveyard);
    // A moved-from vector is valid but unspecified; clearing makes it surely empty.
    r.graveyard.clear();
    dead.clear();
}

// Sends WM_COMMAND to the parent with the control id in wParam and, in lParam, the handle's low
// word below the code; a control without a parent notifies nobody.
void Notify(const Window* control, WORD code) {
    Window* parent = Find(control->parent);
    if (parent == nullptr)
        return;
    CallProc(parent, WM_COMMAND, static_cast<WPARAM>(control->id),
             MAKELONG(HwndToWord(control->handle), code));
}

// Records the new focus before sending anything; WM_KILLFOCUS goes first, and WM_SETFOCUS is
// skipped when that handler moved the focus elsewhere.
void MoveFocus(HWND gained) {
    Registry& r = Reg();
    HWND previous = r.focus;
    if (previous == gained)
        return;
    r.focus = gained;
    // Remembered on the top-level so ReturnFocusTo can restore it.
    if (Window* top = Find(TopLevelOf(gained)))
        top->lastFocus = gained;
    if (Window* old = Find(previous))
        old->FocusLost(gained);
    if (Window* now = Find(gained); now != nullptr && r.focus == gained)
        now->FocusGained(previous);
}

// Does nothing for unknown or hidden top-levels; the remembered focus is used only while its
// window exists.
void ReturnFocusTo(HWND topLevel) {
    Window* window = Find(topLevel);
    if (window == nullptr || window->frame == nullptr || !window->frame->isVisible())
        return;
    window->frame->activateWindow();
    if (IsWindow(window->lastFocus))
        SetFocus(window->lastFocus);
}

} // namespace layer

using namespace layer;

BOOL DestroyWindow(HWND hwnd) {
    Window* window = Find(hwnd);
    // The flag makes a repeated call, for example from a WM_DESTROY handler, return FALSE.
    if (window == nullptr || window->destroyed)
        return FALSE;
    window->destroyed = true;
    HWND focus = Reg().focus;
    // Worked out before any child is destroyed, since destroying the focused child moves the focus
    // to none.
    bool hadFocus = focus == hwnd || IsChild(hwnd, focus);
    bool wasActive = window->IsTopLevel() && window->frame && window->frame->isActiveWindow();
    // Owned windows and children go first.
    std::vector<HWND> owned;
    // Owned windows are collected first because destroying them changes the top-level list.
    for (HWND top : TopLevelWindows())
        if (Window* w = Find(top); w != nullptr && w->owner == hwnd)
            owned.push_back(top);
    for (HWND h : owned)
        DestroyWindow(h);
    // Copied because each child's Unlink erases it from this list; the reverse walk destroys the
    // newest first.
    std::vector<HWND> children = window->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        DestroyWindow(*it);
    if (Reg().focus == hwnd)
        MoveFocus(nullptr);
    CallProc(window, WM_DESTROY, 0, 0);
    if (window->frame) {
        window->frame->hide();
        window->frame->setEnabled(false);
    }
    // Read before Unlink; for a child it stays nullptr and ReturnFocusTo does nothing.
    HWND owner = window->IsTopLevel() ? window->owner : nullptr;
    Unlink(window);
    // As on the desktop, a window that goes hands the keyboard back to its owner.
    if (hadFocus || wasActive)
        ReturnFocusTo(owner);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return Find(hwnd) != nullptr;
}

HWND GetFocus() {
    HWND focus = Reg().focus;
    // Filters out a handle whose window is gone.
    return Find(focus) ? focus : nullptr;
}

// An unknown handle clears the focus; the previous focus is answered either way. The toolkit's
// focus is set before MoveFocus sends the messages.
HWND SetFocus(HWND hwnd) {
    HWND previous = GetFocus();
    Window* window = Find(hwnd);
    if (window == nullptr) {
        MoveFocus(nullptr);
        return previous;
    }
    if (QWidget* widget = window->FocusWidget()) {
        if (widget->window()->isVisible())
            widget->window()->activateWindow();
        // The focus is always drawn, not only after the Tab key.
        widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        widget->setFocus(Qt::OtherFocusReason);
    }
    MoveFocus(hwnd);
    return previous;
}
