// The registry of windows: handles, classes, the creation and destruction of
// window objects, calls into the program, focus, geometry and the driver's
// views.
#include "platform/core/window_object.h"

#include "platform/core/driver_loader.h"
#include "platform/core/resources.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <strings.h>

namespace layer {
namespace {

// The largest handle: the table grows to this many slots plus slot 0 before any freed slot is
// reused.
constexpr std::size_t kMaxHandles = 0xFFFF;

// One function-local static shared by everything here: the table owns live windows, the graveyard
// owns unlinked ones until CollectGarbage, callDepth counts running CallProc calls, and paints
// stacks the WM_PAINT calls in progress.
struct Registry {
    std::vector<std::unique_ptr<Window>> table{1}; // handle value = slot index; 0 is none
    std::deque<std::size_t> freeSlots;             // reused oldest first
    std::vector<std::unique_ptr<Window>> graveyard;
    std::vector<HWND> topLevels;
    std::vector<std::unique_ptr<WindowClass>> classes;
    int callDepth = 0;
    HWND focus = nullptr;
    HWND active = nullptr;
    std::vector<PaintContext> paints;
};

Registry& Reg() {
    static Registry registry;
    return registry;
}

std::size_t SlotOf(HWND hwnd) {
    return reinterpret_cast<std::uintptr_t>(hwnd);
}

// While the table has at most kMaxHandles slots a fresh one is appended, so handles run from 1 to
// 0xFFFF before slots freed by Unlink are reused, oldest first. With none left, nullptr comes back
// and the caller's pointer still owns the window.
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

// The window is moved from its slot to the graveyard, so Find on its handle answers null while the
// object lives on until CollectGarbage.
void Unlink(Window* window) {
    Registry& r = Reg();
    if (window->IsTopLevel())
        std::erase(r.topLevels, window->handle);
    else if (Window* parent = Find(window->parent))
        std::erase(parent->children, window->handle);
    std::size_t slot = SlotOf(window->handle);
    r.graveyard.push_back(std::move(r.table[slot]));
    r.freeSlots.push_back(slot);
}

WindowKind KindOf(Builtin builtin) {
    switch (builtin) {
    case Builtin::Dialog:
        return WindowKind::Dialog;
    case Builtin::Button:
        return WindowKind::Button;
    case Builtin::Edit:
        return WindowKind::Edit;
    case Builtin::Static:
        return WindowKind::Static;
    case Builtin::ListBox:
        return WindowKind::ListBox;
    case Builtin::ComboBox:
        return WindowKind::ComboBox;
    default:
        return WindowKind::Class;
    }
}

// A top-level window made without a size takes two thirds of the screen; one
// made without a place cascades from the corner, as the desktop did.
RECT DefaultTopLevelRect(int x, int y, int width, int height) {
    // Example: a 1024 by 768 work area at the origin gives 682 by 512, and the third window placed
    // by default starts at (88, 88); the shared counter wraps after eight.
    RECT work = CurrentDriver().Screen().workArea;
    int screenWidth = work.right - work.left;
    int screenHeight = work.bottom - work.top;
    if (width == CW_USEDEFAULT || width <= 0)
        width = screenWidth * 2 / 3;
    if (height <= 0)
        height = screenHeight * 2 / 3;
    // y is replaced only when x asks for the default place.
    if (x == CW_USEDEFAULT) {
        static int cascade = 0;
        x = work.left + 40 + 24 * cascade;
        y = work.top + 40 + 24 * cascade;
        cascade = (cascade + 1) % 8;
    }
    return RECT{x, y, x + width, y + height};
}

// A top-level window is placed wholly on the screen: a place remembered from
// a larger screen, or a size beyond its edge, moves it back (a window larger
// than the screen shows its top-left corner).
RECT OnScreen(const RECT& rect) {
    RECT screen = CurrentDriver().Screen().screen;
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    // Each coordinate is clamped to the range from the screen's start to its end minus the size,
    // the start winning: on an 800-wide screen a 300-wide window at 700 moves to 500, and a
    // 1000-wide one to 0.
    int x = std::max(screen.left, std::min<int>(rect.left, screen.right - width));
    int y = std::max(screen.top, std::min<int>(rect.top, screen.bottom - height));
    return RECT{x, y, x + width, y + height};
}

// The parts of a window's own area that are not client area: its border and
// its scroll bars (windows of registered classes only; controls and dialogs
// use the whole area).
void FitClientArea(Window* window) {
    // A top-level rect includes the window manager's frame margins; a child's rect is its own area
    // already.
    int width = window->rect.right - window->rect.left;
    int height = window->rect.bottom - window->rect.top;
    if (window->IsTopLevel()) {
        width -= window->frame.left + window->frame.right;
        height -= window->frame.top + window->frame.bottom;
    }
    RECT client{0, 0, std::max(0, width), std::max(0, height)};
    if (window->cls->builtin == Builtin::None) {
        int border = (window->style & WS_BORDER) ? 1 : 0;
        int bar = CurrentDriver().Screen().scrollBar;
        // The client rect is in own-area coordinates, so left and top are the border: a 200-wide
        // bordered window with a 16-pixel vertical bar gets left 1 and right 183, and the clamps
        // keep it from inverting.
        client.left = client.top = border;
        client.right -= border + (window->vscroll.present ? bar : 0);
        client.bottom -= border + (window->hscroll.present ? bar : 0);
        client.right = std::max(client.left, client.right);
        client.bottom = std::max(client.top, client.bottom);
    }
    window->client = client;
}

} // namespace

Window::Window(WindowClass* windowClass) : cls(windowClass) {
    kind = KindOf(windowClass->builtin);
}

// wParam names the window the focus came from, possibly null; going through CallProc keeps a
// window its handler destroys from being deleted mid-call.
void Window::FocusGained(HWND previous) {
    CallProc(this, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
}

void Window::FocusLost(HWND next) {
    CallProc(this, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
}

void Window::FitSize(int&, int&) const {}


// One byte is kept for the NUL: "hello" with size 3 writes "he" and answers 2; a null buffer or a
// size of zero or less writes nothing.
int CopyText(const std::string& text, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    int count = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(count));
    buffer[count] = '\0';
    return count;
}

std::string TextOf(LPARAM lParam) {
    return lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
}

// Slot 0, values past the table and slots emptied by Unlink answer null, so a destroyed window's
// handle finds nothing until its slot is reused.
Window* Find(HWND hwnd) {
    Registry& r = Reg();
    std::size_t slot = SlotOf(hwnd);
    if (slot == 0 || slot >= r.table.size())
        return nullptr;
    return r.table[slot].get();
}

// Case-insensitive; AddClass allows duplicate names, and the first registered match wins.
WindowClass* FindClass(const std::string& name) {
    for (auto& cls : Reg().classes)
        if (strcasecmp(cls->name.c_str(), name.c_str()) == 0)
            return cls.get();
    return nullptr;
}

// Each class sits behind its own unique_ptr, so the returned pointer survives later additions
// until ForgetProgramClasses or DestroyAll removes it.
WindowClass* AddClass(const WNDCLASS& wc, Builtin kind, WindowFactory factory) {
    auto cls = std::make_unique<WindowClass>();
    cls->name = wc.lpszClassName;
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    cls->instance = wc.hInstance;
    cls->icon = wc.hIcon;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    cls->builtin = kind;
    cls->factory = factory;
    Reg().classes.push_back(std::move(cls));
    return Reg().classes.back().get();
}

const std::vector<HWND>& TopLevelWindows() {
    return Reg().topLevels;
}

std::vector<Window*> WindowsOfClass(const WindowClass* cls) {
    std::vector<Window*> result;
    for (auto& slot : Reg().table)
        if (slot && slot->cls == cls)
            result.push_back(slot.get());
    return result;
}

HWND TopLevelOf(HWND hwnd) {
    Window* window = Find(hwnd);
    while (window != nullptr && !window->IsTopLevel())
        window = Find(window->parent);
    return window ? window->handle : nullptr;
}

// Top-level windows are appended as they are made, so the backward scan finds the newest first;
// the mask keeps windows that are visible and not disabled.
HWND EnabledOwnedPopup(HWND owner) {
    const std::vector<HWND>& windows = TopLevelWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        Window* popup = Find(*it);
        if (popup == nullptr || (popup->style & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE)
            continue;
        for (Window* up = Find(popup->owner); up != nullptr; up = Find(up->owner))
            if (up->handle == owner)
                return popup->handle;
    }
    return nullptr;
}

// hwnd itself does not count; the walk stops at the first top-level window.
bool IsDescendant(HWND ancestor, HWND hwnd) {
    for (Window* window = Find(hwnd); window != nullptr && !window->IsTopLevel();
         window = Find(window->parent))
        if (window->parent == ancestor)
            return true;
    return false;
}

// A null window, or a parent link that does not resolve, counts as enabled.
bool EnabledChain(const Window* window) {
    for (; window != nullptr; window = Find(window->parent)) {
        if (window->style & WS_DISABLED)
            return false;
        if (window->IsTopLevel())
            return true;
    }
    return true;
}

void Mirror(Window* window, unsigned what) {
    if (window->native != nullptr)
        window->nativeDriver->Changed(window->native, *window, what);
}

void MirrorList(Window* window, const ListChange& change) {
    if (window->native != nullptr)
        window->nativeDriver->ListChanged(window->native, *window, change);
}

// A driver shows a window under its parent's (or beside its owner's) view
// only when it made that view: a window made before the driver was loaded has
// a view of another driver, or none.
void MakeNative(Window* window) {
    if (window->native != nullptr)
        return;
    Driver& driver = CurrentDriver();
    auto viewOf = [&driver](HWND hwnd) -> NativeWindow* {
        Window* other = Find(hwnd);
        return other != nullptr && other->nativeDriver == &driver ? other->native : nullptr;
    };
    NativeWindow* parent = nullptr;
    NativeWindow* owner = nullptr;
    // A child whose parent has no view from this driver gets none; a top-level window is made even
    // without an owner view, with a null owner.
    if (!window->IsTopLevel()) {
        parent = viewOf(window->parent);
        if (parent == nullptr)
            return;
    } else {
        owner = viewOf(window->owner);
    }
    window->native = driver.Create(*window, parent, owner);
    window->nativeDriver = &driver;
}

// A child's rect is relative to its parent's client area; ClientOriginOnScreen recurses back here
// up to the top-level window, whose rect is already on the screen.
RECT ScreenRectOf(const Window* window) {
    if (window->IsTopLevel())
        return window->rect;
    const Window* parent = Find(window->parent);
    if (parent == nullptr)
        return window->rect;
    POINT origin = ClientOriginOnScreen(parent);
    RECT r = window->rect;
    r.left += origin.x;
    r.right += origin.x;
    r.top += origin.y;
    r.bottom += origin.y;
    return r;
}

// A top-level rect starts outside the frame: rect left 100, frame left 4 and client left 1 put the
// origin at x 105.
POINT ClientOriginOnScreen(const Window* window) {
    RECT screen = ScreenRectOf(window);
    POINT origin{screen.left + window->client.left, screen.top + window->client.top};
    if (window->IsTopLevel()) {
        origin.x += window->frame.left;
        origin.y += window->frame.top;
    }
    return origin;
}

RECT ClientRectOf(const Window* window) {
    return RECT{0, 0, window->client.right - window->client.left,
                window->client.bottom - window->client.top};
}

// Negative sizes left by FitSize become zero; WM_SIZE goes out only if the client size changed.
void Place(Window* window, const RECT& rect) {
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    window->FitSize(width, height);
    window->rect = RECT{rect.left, rect.top, rect.left + std::max(0, width),
                        rect.top + std::max(0, height)};
    if (window->IsTopLevel())
        window->rect = OnScreen(window->rect);
    FitClientArea(window);
    Mirror(window, kChangePlace);
    SendSize(window);
}

// The area excludes the margins, so rect grows by them; there is no Mirror, since the driver
// reported this placement, and no on-screen clamp.
void TakePlacement(Window* window, const RECT& area, const Margins& frame, ShowState show) {
    window->frame = frame;
    window->show = show;
    window->rect = RECT{area.left - frame.left, area.top - frame.top, area.right + frame.right,
                        area.bottom + frame.bottom};
    FitClientArea(window);
    SendSize(window);
}

// lastClientSize starts at (-1, -1), so the first call always sends and repeats are dropped; a
// minimized top-level window reports 0 by 0. Each dimension is cut to 16 bits in lParam.
void SendSize(Window* window) {
    bool minimized = window->IsTopLevel() && window->show == ShowState::Minimized;
    RECT client = ClientRectOf(window);
    SIZE size = minimized ? SIZE{0, 0} : SIZE{client.right, client.bottom};
    if (size.cx == window->lastClientSize.cx && size.cy == window->lastClientSize.cy)
        return;
    window->lastClientSize = size;
    WPARAM kind = minimized ? SIZE_MINIMIZED
                  : window->IsTopLevel() && window->show == ShowState::Maximized ? SIZE_MAXIMIZED
                                                                                 : SIZE_RESTORED;
    CallProc(window, WM_SIZE, kind,
             MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
}

HWND CreateWindowObject(WindowClass* cls, WindowFactory factory, LPCSTR windowName, DWORD style,
                        int x, int y, int width, int height, HWND parentOrOwner, int id,
                        HINSTANCE instance, void* param) {
    // A child is refused before anything is made when its parent is unknown; for a top-level
    // window that just means no owner.
    bool child = (style & WS_CHILD) != 0;
    Window* parentWindow = Find(parentOrOwner);
    if (child && parentWindow == nullptr)
        return nullptr;
    std::unique_ptr<Window> made = factory(cls);
    // On failure made still owns the window, which is deleted on return.
    HWND hwnd = NewHandle(made);
    if (hwnd == nullptr)
        return nullptr;
    Window* window = Find(hwnd);
    // A top-level window starts hidden for its caller to show; a child gets WS_VISIBLE back below.
    window->style = style & ~WS_VISIBLE;
    window->id = child ? id : 0;
    window->instance = instance;
    window->text = windowName ? windowName : "";
    window->vscroll.present = cls->builtin == Builtin::None && (style & WS_VSCROLL);
    window->hscroll.present = cls->builtin == Builtin::None && (style & WS_HSCROLL);
    window->font = CurrentDriver().StockFont(SYSTEM_FONT);
    if (child)
        window->style |= style & WS_VISIBLE;
    if (!child && cls->icon != nullptr)
        window->icon = IconOf(cls->icon);
    if (child) {
        window->parent = parentOrOwner;
        window->font = parentWindow->font;
        parentWindow->children.push_back(hwnd);
    } else {
        // The owner is the top-level window above the given handle, even when a child is passed.
        window->owner = parentWindow ? TopLevelOf(parentOrOwner) : nullptr;
        Reg().topLevels.push_back(hwnd);
    }
    window->InitState();
    RECT rect = child ? RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)}
                      : DefaultTopLevelRect(x, y, width, height);
    int fitWidth = rect.right - rect.left;
    int fitHeight = rect.bottom - rect.top;
    window->FitSize(fitWidth, fitHeight);
    window->rect = RECT{rect.left, rect.top, rect.left + fitWidth, rect.top + fitHeight};
    if (!child)
        window->rect = OnScreen(window->rect);
    FitClientArea(window);
    // The view exists before WM_CREATE, so the handler's changes reach the driver.
    MakeNative(window);

    CREATESTRUCT create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = ChildId(id);
    create.hwndParent = parentOrOwner;
    create.cx = window->rect.right - window->rect.left;
    create.cy = window->rect.bottom - window->rect.top;
    create.x = window->rect.left;
    create.y = window->rect.top;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = cls->name.c_str();
    // Answering -1 refuses creation. The handler may also destroy the window itself, which the
    // Find check catches, as window would then point into the graveyard.
    if (CallProc(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindowObject(hwnd);
        return nullptr;
    }
    if (Find(hwnd) == nullptr)
        return nullptr;
    SendSize(window);
    return hwnd;
}

// Destroying the newest top-level first takes its owned windows and children along; callDepth is
// reset so CollectGarbage really deletes, and classes go last because windows point at them.
void DestroyAll() {
    while (!Reg().topLevels.empty())
        DestroyWindowObject(Reg().topLevels.back());
    Reg().callDepth = 0;
    CollectGarbage();
    Reg().classes.clear();
}

void ForgetProgramClasses() {
    std::erase_if(Reg().classes, [](const std::unique_ptr<WindowClass>& cls) {
        return cls->builtin == Builtin::None;
    });
}

// The scope keeps callDepth raised through the call, exceptions included, so CollectGarbage cannot
// delete a window whose procedure is still on the stack.
LRESULT CallProc(Window* window, UINT message, WPARAM wParam, LPARAM lParam) {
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
    // From inside any window procedure this does nothing; the graveyard waits for a call at depth
    // zero.
    if (r.callDepth > 0 || r.graveyard.empty())
        return;
    // Children were buried before their parents: their views go, and they
    // go, in that order.
    std::vector<std::unique_ptr<Window>> dead = std::move(r.graveyard);
    r.graveyard.clear();
    // Views are destroyed through the driver that made each, before dead.clear deletes the windows
    // their views may refer to.
    for (std::unique_ptr<Window>& window : dead)
        if (window->native != nullptr)
            window->nativeDriver->Destroy(window->native);
    dead.clear();
}

void Notify(const Window* control, WORD code) {
    Window* parent = Find(control->parent);
    if (parent == nullptr)
        return;
    CallProc(parent, WM_COMMAND, static_cast<WPARAM>(control->id),
             MAKELONG(HwndToWord(control->handle), code));
}

// The new focus is recorded before any message; its top-level window becomes active and remembers
// it. A null gained clears the focus and leaves the active window. If the WM_KILLFOCUS handler
// moves the focus elsewhere, gained is not told.
void MoveFocus(HWND gained) {
    Registry& r = Reg();
    HWND previous = r.focus;
    if (previous == gained)
        return;
    r.focus = gained;
    if (Window* top = Find(TopLevelOf(gained))) {
        top->lastFocus = gained;
        r.active = top->handle;
    }
    if (Window* old = Find(previous))
        old->FocusLost(gained);
    if (Window* now = Find(gained); now != nullptr && r.focus == gained)
        now->FocusGained(previous);
}

HWND ActiveWindow() {
    return Find(Reg().active) ? Reg().active : nullptr;
}

void SetActive(HWND topLevel) {
    Reg().active = topLevel;
}

// A null, unknown or hidden window is ignored; the remembered focus is given back only if that
// window still exists.
void ReturnFocusTo(HWND topLevel) {
    Window* window = Find(topLevel);
    if (window == nullptr || !(window->style & WS_VISIBLE))
        return;
    SetActive(topLevel);
    if (window->native != nullptr)
        window->nativeDriver->Activate(window->native);
    if (Find(window->lastFocus) != nullptr)
        GiveFocus(window->lastFocus);
}

// A stack, so a WM_PAINT sent during another finds its own surface through CurrentPaint. The
// handle is saved because the handler may destroy the window; the area leaves the invalid region
// only if the window survives.
void PaintWindow(Window* window, Surface* surface, const RECT& area) {
    Reg().paints.push_back({window->handle, surface, area});
    HWND hwnd = window->handle;
    CallProc(window, WM_PAINT, 0, 0);
    Reg().paints.pop_back();
    if (Window* still = Find(hwnd))
        still->invalid.Subtract(area);
}

const PaintContext* CurrentPaint(HWND hwnd) {
    auto& paints = Reg().paints;
    for (auto it = paints.rbegin(); it != paints.rend(); ++it)
        if (it->hwnd == hwnd)
            return &*it;
    return nullptr;
}

// Any bar but SB_VERT sends WM_HSCROLL; the position is cut to 16 bits in the low word of lParam.
void ScrollBarAction(Window* window, int bar, WPARAM code, int pos) {
    CallProc(window, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, code,
             MAKELONG(static_cast<WORD>(pos), 0));
}

// The flag is set first, so destroying the same window again from WM_DESTROY or from a
// descendant's destruction answers false instead of recursing.
bool DestroyWindowObject(HWND hwnd) {
    Window* window = Find(hwnd);
    if (window == nullptr || window->destroyed)
        return false;
    window->destroyed = true;
    HWND focus = Reg().focus;
    // Worked out before the children go, since a focused child's destruction moves the focus away.
    bool hadFocus = focus == hwnd || IsDescendant(hwnd, focus);
    bool wasActive = window->IsTopLevel() && Reg().active == hwnd;
    // Owned windows and children go first.
    std::vector<HWND> owned;
    // Gathered into a copy because each destruction erases from the list being scanned.
    for (HWND top : TopLevelWindows())
        if (Window* w = Find(top); w != nullptr && w->owner == hwnd)
            owned.push_back(top);
    for (HWND h : owned)
        DestroyWindowObject(h);
    // Copied for the same reason and destroyed newest first, so they reach the graveyard ahead of
    // this window.
    std::vector<HWND> children = window->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        DestroyWindowObject(*it);
    if (Reg().focus == hwnd)
        MoveFocus(nullptr);
    CallProc(window, WM_DESTROY, 0, 0);
    window->style &= ~WS_VISIBLE;
    Mirror(window, kChangeShow);
    HWND owner = window->IsTopLevel() ? window->owner : nullptr;
    if (wasActive)
        SetActive(nullptr);
    // window stays valid after Unlink because the graveyard still owns it until CollectGarbage
    // runs at depth zero.
    Unlink(window);
    // As on the desktop, a window that goes hands the keyboard back to its owner.
    if (hadFocus || wasActive)
        ReturnFocusTo(owner);
    return true;
}

HWND FocusedWindow() {
    HWND focus = Reg().focus;
    return Find(focus) ? focus : nullptr;
}

// An unknown or null handle clears the focus; the driver focuses the view only if the focus
// handlers left the focus here.
HWND GiveFocus(HWND hwnd) {
    HWND previous = FocusedWindow();
    Window* window = Find(hwnd);
    if (window == nullptr) {
        MoveFocus(nullptr);
        return previous;
    }
    MoveFocus(hwnd);
    if (window->native != nullptr && FocusedWindow() == hwnd)
        window->nativeDriver->Focus(window->native);
    return previous;
}

} // namespace layer
