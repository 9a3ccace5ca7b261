// The window functions of the core: classes, creation, relations, text,
// state, geometry, painting requests and scroll bars.
#include "platform/core/window.h"

#include "platform/core/driver_loader.h"
#include "platform/core/drop_files.h"
#include "platform/core/gdi.h"
#include "platform/core/keyboard.h"
#include "platform/core/menu.h"
#include "platform/core/resources.h"
#include "platform/core/window_object.h"

#include <algorithm>
#include <strings.h>

using namespace layer;

namespace {

// The desktop is a window of its own to GetWindow: its children are the
// top-level windows.
const HWND kDesktop = HwndFromWord(0xFFFF);

// Gives the vertical or horizontal bar's state. It is null when the window is null, when the bar
// is neither SB_VERT nor SB_HORZ, or when the window has no such bar; the scroll functions below
// treat null as failure.
ScrollBarView* BarOf(Window* window, int bar) {
    if (window == nullptr)
        return nullptr;
    ScrollBarView* state = bar == SB_VERT ? &window->vscroll
                           : bar == SB_HORZ ? &window->hscroll
                                            : nullptr;
    return state != nullptr && state->present ? state : nullptr;
}

// The largest size a top-level window takes, when the window keeps itself
// smaller than the screen (WM_GETMINMAXINFO).
void AskTrackingLimit(Window* window) {
    // The procedure is offered the work area's size at its corner. E.g. a 1920x1040 work area at
    // (0,40) gives ptMaxSize 1920x1040 and ptMaxPosition (0,40).
    RECT work = CurrentDriver().Screen().workArea;
    int width = work.right - work.left;
    int height = work.bottom - work.top;
    MINMAXINFO info;
    info.ptMaxSize = {width, height};
    info.ptMaxPosition = {work.left, work.top};
    info.ptMaxTrackSize = {width, height};
    // The procedure may rewrite info, but only ptMaxTrackSize is read back.
    CallProc(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // A limit is kept only when the procedure shrank the track size in either direction; {0,0}
    // stands for no limit. E.g. with a 1920x1040 work area, a reply of 800x1040 stores {800,1040},
    // while an unchanged reply stores {0,0}.
    window->maxTrack = info.ptMaxTrackSize.x < width || info.ptMaxTrackSize.y < height
                           ? SIZE{info.ptMaxTrackSize.x, info.ptMaxTrackSize.y}
                           : SIZE{0, 0};
}

// A window of a class the program registered: its procedure is the class's.
class ClassWindow : public Window {
  public:
    using Window::Window;

    // Passes the message to the registered procedure with this window's handle, or to
    // DefWindowProc when the class was registered without one.
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (cls->proc != nullptr)
            return cls->proc(handle, message, wParam, lParam);
        return DefWindowProc(handle, message, wParam, lParam);
    }
};

// The factory each registered class stores; CreateWindow calls it through the class to build the
// window object.
std::unique_ptr<Window> MakeClassWindow(WindowClass* cls) {
    return std::make_unique<ClassWindow>(cls);
}

// Minimising hands the activation on: a window activated as it goes to its
// icon would be restored again by the window manager.
bool Activates(int command) {
    // Every command not listed here activates, e.g. SW_SHOW and SW_SHOWMINIMIZED do, while
    // SW_MINIMIZE does not.
    return command != SW_HIDE && command != SW_SHOWNOACTIVATE && command != SW_SHOWNA &&
           command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE;
}

} // namespace

// Fails on a null class or name and on a name already registered, so a second registration leaves
// the first class in place; registered classes are not built in and get ClassWindow objects.
BOOL RegisterClass(const WNDCLASS* wc) {
    if (wc == nullptr || wc->lpszClassName == nullptr || FindClass(wc->lpszClassName) != nullptr)
        return FALSE;
    AddClass(*wc, Builtin::None, MakeClassWindow);
    return TRUE;
}

// A null class name counts as not found. lpszClassName points into the class's own name string
// rather than a copy.
BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
    WindowClass* cls = className ? FindClass(className) : nullptr;
    if (cls == nullptr || wc == nullptr)
        return FALSE;
    wc->style = cls->style;
    wc->lpfnWndProc = cls->proc;
    wc->hInstance = cls->instance;
    wc->hIcon = cls->icon;
    wc->hCursor = cls->cursor;
    wc->hbrBackground = cls->background;
    wc->lpszClassName = cls->name.c_str();
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
    Window* window = Find(hwnd);
    return window ? CopyText(window->cls->name, buffer, size) : 0;
}

// The class is shared by every window made from it, so a change here reaches all of them.
LONG_PTR SetClassWord(HWND hwnd, int index, LONG_PTR value) {
    Window* window = Find(hwnd);
    if (window == nullptr)
        return 0;
    WindowClass* cls = window->cls;
    // Only the top-level windows of the class get the new icon and a kChangeIcon mirror; child
    // windows are left as they are.
    if (index == GCW_HICON) {
        HICON old = cls->icon;
        cls->icon = reinterpret_cast<HICON>(value);
        for (Window* w : WindowsOfClass(cls))
            if (w->IsTopLevel()) {
                w->icon = IconOf(cls->icon);
                Mirror(w, kChangeIcon);
            }
        return reinterpret_cast<LONG_PTR>(old);
    }
    // The cursor is only stored in the class; no window is updated here.
    if (index == GCW_HCURSOR) {
        HCURSOR old = cls->cursor;
        cls->cursor = reinterpret_cast<HCURSOR>(value);
        return reinterpret_cast<LONG_PTR>(old);
    }
    // Any other index changes nothing and returns 0.
    return 0;
}

LONG_PTR GetClassWord(HWND hwnd, int index) {
    Window* window = Find(hwnd);
    if (window == nullptr)
        return 0;
    if (index == GCW_HICON)
        return reinterpret_cast<LONG_PTR>(window->cls->icon);
    if (index == GCW_HCURSOR)
        return reinterpret_cast<LONG_PTR>(window->cls->cursor);
    return 0;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param) {
    // A null class name counts as not found, and so does a class without a factory.
    WindowClass* cls = className ? FindClass(className) : nullptr;
    if (cls == nullptr || cls->factory == nullptr)
        return nullptr;
    // For a child the HMENU argument carries its control id, and its pointer bits are narrowed to
    // an int.
    int id = static_cast<int>(reinterpret_cast<std::intptr_t>(menuOrId));
    HWND hwnd = CreateWindowObject(cls, cls->factory, windowName, style, x, y, width, height,
                                   parent, id, instance, param);
    // The handle from CreateWindowObject is looked up again; a handle with no window means
    // creation failed.
    Window* window = Find(hwnd);
    if (window == nullptr)
        return nullptr;
    // The class's brush fills the window's background where it paints.
    if (cls->builtin == Builtin::None && cls->background != nullptr) {
        window->hasBackground = true;
        window->background = BrushColor(cls->background, window->background);
    }
    // Only top-level windows go through ShowWindow here, which asks for the tracking limit,
    // activates and sends the size; a visible child already carries WS_VISIBLE in its style.
    if ((style & WS_VISIBLE) && window->IsTopLevel())
        ShowWindow(hwnd, SW_SHOW);
    // ShowWindow calls the window's procedure, which could destroy the window, so the handle is
    // checked once more.
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    return DestroyWindowObject(hwnd) ? TRUE : FALSE;
}

BOOL IsWindow(HWND hwnd) {
    return Find(hwnd) != nullptr;
}

HWND GetFocus() {
    return FocusedWindow();
}

HWND SetFocus(HWND hwnd) {
    return GiveFocus(hwnd);
}

HINSTANCE GetProgramInstance() {
    // One program, one instance: any stable non-null value serves as its handle.
    static char instance;
    return reinterpret_cast<HINSTANCE>(&instance);
}

// A top-level window's parent is its owner; a child's parent is the window that holds it.
HWND GetParent(HWND hwnd) {
    Window* window = Find(hwnd);
    if (window == nullptr)
        return nullptr;
    return window->IsTopLevel() ? window->owner : window->parent;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    return IsDescendant(parent, hwnd) ? TRUE : FALSE;
}

HWND GetDesktopWindow() {
    return kDesktop;
}

// To the desktop only GW_CHILD has an answer: the first top-level window, or null when there are
// none.
HWND GetWindow(HWND hwnd, UINT relation) {
    if (hwnd == kDesktop)
        return relation == GW_CHILD && !TopLevelWindows().empty() ? TopLevelWindows().front()
                                                                  : nullptr;
    Window* window = Find(hwnd);
    if (window == nullptr)
        return nullptr;
    if (relation == GW_CHILD)
        return window->children.empty() ? nullptr : window->children.front();
    if (relation == GW_OWNER)
        return window->IsTopLevel() ? window->owner : nullptr;
    // The siblings are the top-level list for a top-level window, else the parent's child list;
    // first, last, next and previous follow that list's stored order.
    const std::vector<HWND>* siblings = &TopLevelWindows();
    if (!window->IsTopLevel())
        siblings = &Find(window->parent)->children;
    if (siblings->empty())
        return nullptr;
    auto it = std::find(siblings->begin(), siblings->end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings->front();
    case GW_HWNDLAST:
        return siblings->back();
    case GW_HWNDNEXT:
        // Next is null at the list's end or when the window is not in the list; e.g. in [A,B,C], B
        // gives C and C gives null.
        return it != siblings->end() && it + 1 != siblings->end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
        // Previous is null for the first window or one not in the list; e.g. in [A,B,C], B gives A
        // and A gives null.
        return it != siblings->begin() && it != siblings->end() ? *(it - 1) : nullptr;
    default:
        return nullptr;
    }
}

// GWW_HWNDPARENT goes through GetParent, so a top-level window reports its owner.
LONG_PTR GetWindowWord(HWND hwnd, int index) {
    Window* window = Find(hwnd);
    if (window == nullptr)
        return 0;
    switch (index) {
    case GWW_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWW_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(GetParent(hwnd));
    case GWW_ID:
        return window->id;
    default:
        return 0;
    }
}

int GetDlgCtrlID(HWND hwnd) {
    Window* window = Find(hwnd);
    return window ? window->id : 0;
}

// A null text is sent as an empty one. The window's procedure handles WM_SETTEXT; DefWindowProc
// stores and mirrors it.
BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    return Find(hwnd) ? static_cast<BOOL>(SendMessage(hwnd, WM_SETTEXT, 0,
                                                      reinterpret_cast<LPARAM>(text ? text : "")))
                      : FALSE;
}

// The buffer is emptied first, so it holds a terminated string even if the procedure writes
// nothing. A negative size is sent as 0.
int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    if (buffer != nullptr && size > 0)
        buffer[0] = '\0';
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(std::max(size, 0)),
                                        reinterpret_cast<LPARAM>(buffer)));
}

// Asks for the length, allocates one more byte for the terminator, then trims to the count
// GetWindowText reports. E.g. the text "Save" has length 4, gets a 5-byte buffer and is resized to
// 4.
std::string WindowText(HWND hwnd) {
    std::string text(static_cast<std::size_t>(GetWindowTextLength(hwnd)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowText(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

int GetWindowTextLength(HWND hwnd) {
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

DWORD GetWindowStyle(HWND hwnd) {
    Window* window = Find(hwnd);
    return window ? window->style : 0;
}

// Returns whether the window was visible before the call, not whether it is now.
BOOL ShowWindow(HWND hwnd, int command) {
    Window* window = Find(hwnd);
    if (window == nullptr)
        return FALSE;
    BOOL wasVisible = (window->style & WS_VISIBLE) ? TRUE : FALSE;
    bool topLevel = window->IsTopLevel();
    // The tracking limit is asked only when a hidden top-level window is about to appear, so
    // WM_GETMINMAXINFO comes once per showing.
    if (topLevel && !wasVisible && command != SW_HIDE)
        AskTrackingLimit(window);
    // Every command but SW_HIDE makes the window visible, SW_MINIMIZE included.
    if (command == SW_HIDE)
        window->style &= ~WS_VISIBLE;
    else
        window->style |= WS_VISIBLE;
    if (topLevel) {
        // Only commands that name a state change it; SW_SHOW, SW_SHOWNA and the like keep the last
        // one. E.g. a maximised window hidden and then shown with SW_SHOW stays maximised.
        switch (command) {
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            window->show = ShowState::Minimized;
            break;
        case SW_SHOWMAXIMIZED:
            window->show = ShowState::Maximized;
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            window->show = ShowState::Normal;
            break;
        default:
            break;
        }
    }
    // The driver is told after both the style and the show state are set, so it sees them
    // together.
    Mirror(window, kChangeShow);
    // Activation is recorded in the core and, for a window with a native view, passed to its
    // driver as well.
    if (topLevel && Activates(command)) {
        SetActive(hwnd);
        if (window->native != nullptr)
            window->nativeDriver->Activate(window->native);
    }
    // The size goes to every window shown or hidden, child windows included.
    SendSize(window);
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
    // Walks up through the parents. Each window on the way must carry WS_VISIBLE, and the walk
    // stops at the first top-level window; a chain that ends without one counts as hidden.
    for (Window* window = Find(hwnd); window != nullptr; window = Find(window->parent)) {
        if (!(window->style & WS_VISIBLE))
            return FALSE;
        if (window->IsTopLevel())
            return TRUE;
    }
    return FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Window* window = Find(hwnd);
    return window != nullptr && window->IsTopLevel() && window->show == ShowState::Minimized
               ? TRUE
               : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    Window* window = Find(hwnd);
    return window != nullptr && window->IsTopLevel() && window->show == ShowState::Maximized
               ? TRUE
               : FALSE;
}

// Returns whether the window was disabled before the call.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* window = Find(hwnd);
    if (window == nullptr)
        return FALSE;
    BOOL wasDisabled = (window->style & WS_DISABLED) ? TRUE : FALSE;
    // When the state already matches, nothing happens: no mirror and no WM_ENABLE. E.g. enabling
    // an enabled window returns FALSE at once.
    if (wasDisabled == !enable)
        return wasDisabled;
    if (enable)
        window->style &= ~WS_DISABLED;
    else
        window->style |= WS_DISABLED;
    Mirror(window, kChangeStyle);
    // A disabled control loses the focus; a disabled top-level window keeps its
    // focus control for when it takes input again.
    if (!enable) {
        HWND focus = GetFocus();
        // The focus moves away if it is on this window or, for a control, on one of its
        // descendants; for a top-level window only the window itself counts.
        if (focus == hwnd || (!window->IsTopLevel() && IsChild(hwnd, focus)))
            MoveFocus(nullptr);
    }
    // WM_ENABLE is sent only after the style and the focus have settled.
    CallProc(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* window = Find(hwnd);
    return window != nullptr && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

HWND GetActiveWindow() {
    return ActiveWindow();
}

// Names compare without regard to case, so "Data" and "DATA" name one property. An existing name
// gets its value replaced in place; otherwise a new pair is appended.
BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE value) {
    Window* window = Find(hwnd);
    if (window == nullptr || name == nullptr)
        return FALSE;
    for (auto& [key, stored] : window->props)
        if (strcasecmp(key.c_str(), name) == 0) {
            stored = value;
            return TRUE;
        }
    window->props.emplace_back(name, value);
    return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCSTR name) {
    Window* window = Find(hwnd);
    if (window == nullptr || name == nullptr)
        return nullptr;
    for (auto& [key, stored] : window->props)
        if (strcasecmp(key.c_str(), name) == 0)
            return stored;
    return nullptr;
}

// Removes the first matching entry and hands back its value; an unknown name gives null.
HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
    Window* window = Find(hwnd);
    if (window == nullptr || name == nullptr)
        return nullptr;
    for (auto it = window->props.begin(); it != window->props.end(); ++it)
        if (strcasecmp(it->first.c_str(), name) == 0) {
            HANDLE value = it->second;
            window->props.erase(it);
            return value;
        }
    return nullptr;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    if (rect == nullptr)
        return FALSE;
    // The desktop's rectangle is the driver's whole screen, not its work area.
    if (hwnd == kDesktop) {
        *rect = CurrentDriver().Screen().screen;
        return TRUE;
    }
    Window* window = Find(hwnd);
    if (window == nullptr)
        return FALSE;
    *rect = ScreenRectOf(window);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    Window* window = Find(hwnd);
    if (window == nullptr || rect == nullptr)
        return FALSE;
    *rect = ClientRectOf(window);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER);
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags) {
    Window* window = Find(hwnd);
    if (window == nullptr)
        return FALSE;
    RECT rect = window->rect;
    // Moving keeps the current size. E.g. {10,10,110,60} moved to (50,20) becomes {50,20,150,70}.
    if (!(flags & SWP_NOMOVE))
        rect = RECT{x, y, x + rect.right - rect.left, y + rect.bottom - rect.top};
    // The size counts from the left and top, which may just have moved, and negative sizes become
    // 0.
    if (!(flags & SWP_NOSIZE)) {
        rect.right = rect.left + std::max(0, width);
        rect.bottom = rect.top + std::max(0, height);
    }
    // Place runs only when a move or a size was asked for; with both SWP_NOMOVE and SWP_NOSIZE the
    // call only shows or hides.
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
        Place(window, rect);
    // Showing uses SW_SHOWNA, so this never activates. When both flags are given the hide comes
    // last and wins.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

namespace {

// Moves a point between screen coordinates and a window's client area.
BOOL MapPoint(HWND hwnd, POINT* point, bool toClient) {
    Window* window = Find(hwnd);
    if (window == nullptr || point == nullptr)
        return FALSE;
    // E.g. with the client origin at (100,50), the screen point (130,70) becomes the client point
    // (30,20), and the reverse way gives it back.
    POINT origin = ClientOriginOnScreen(window);
    int sign = toClient ? -1 : 1;
    point->x += sign * origin.x;
    point->y += sign * origin.y;
    return TRUE;
}

} // namespace

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    Window* window = Find(parent);
    if (window == nullptr)
        return nullptr;
    // The point is in the parent's client coordinates; outside that area nothing is found.
    RECT client = ClientRectOf(window);
    if (point.x < client.left || point.x >= client.right || point.y < client.top ||
        point.y >= client.bottom)
        return nullptr;
    // Children are tested in list order, and the first shown one whose rectangle holds the point
    // wins. Hidden children are passed over; disabled ones are not.
    for (HWND hwnd : window->children) {
        Window* child = Find(hwnd);
        if (child != nullptr && (child->style & WS_VISIBLE) && point.x >= child->rect.left &&
            point.x < child->rect.right && point.y >= child->rect.top && point.y < child->rect.bottom)
            return hwnd;
    }
    return parent;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    return MapPoint(hwnd, point, true);
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    return MapPoint(hwnd, point, false);
}

// Only the highlight colours come from the driver; window text is black and every other index is
// white.
COLORREF GetSysColor(int index) {
    ScreenMetrics screen = CurrentDriver().Screen();
    switch (index) {
    case COLOR_HIGHLIGHT:
        return screen.highlight;
    case COLOR_HIGHLIGHTTEXT:
        return screen.highlightText;
    case COLOR_WINDOWTEXT:
        return RGB(0, 0, 0);
    default:
        return RGB(255, 255, 255);
    }
}

int GetSystemMetrics(int index) {
    // The screen, scroll bar and caption sizes come from the driver. Borders, frames and icons are
    // fixed numbers, and unknown indices give 0.
    ScreenMetrics screen = CurrentDriver().Screen();
    switch (index) {
    case SM_CXSCREEN:
        return screen.screen.right - screen.screen.left;
    case SM_CYSCREEN:
        return screen.screen.bottom - screen.screen.top;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return screen.scrollBar;
    case SM_CYCAPTION:
        return screen.caption;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    default:
        return 0;
    }
}

BOOL IntersectRect(RECT* result, const RECT* a, const RECT* b) {
    if (result == nullptr || a == nullptr || b == nullptr)
        return FALSE;
    *result = IntersectionOf(*a, *b);
    return IsEmptyRect(*result) ? FALSE : TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
    if (rect == nullptr)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (rect == nullptr)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = Find(hwnd);
    if (window == nullptr)
        return 0;
    switch (message) {
    case WM_SETTEXT:
        // TextOf reads the string from lParam. The text is stored first and then mirrored to the
        // display.
        window->text = TextOf(lParam);
        Mirror(window, kChangeText);
        return TRUE;
    case WM_GETTEXT:
        // wParam is the buffer size, as GetWindowText sends it.
        return CopyText(window->text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        // The length is in bytes of the stored text.
        return static_cast<LRESULT>(window->text.size());
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SETREDRAW:
        window->redraw = wParam != 0;
        Mirror(window, kChangeStyle);
        return 0;
    case WM_GETDLGCODE:
        // Windows of the program's classes scroll with the arrows and take characters.
        return 0x0001 | 0x0080;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off before matching, e.g. 0xF063
        // matches SC_CLOSE (0xF060).
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Close is honoured only while the system close is enabled; otherwise the command is
            // swallowed.
            if (IsSystemCloseEnabled(window))
                SendMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_SHOWMAXIMIZED);
            return 0;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            return 0;
        case SC_KEYMENU:
            ShowSystemMenu(window, lParam);
            return 0;
        default:
            return 0;
        }
    case WM_KEYDOWN:
        // An lParam of -1 marks a keyboard request, which WM_CONTEXTMENU below turns into position
        // 0 for the system menu.
        if (IsSystemMenuKey(wParam))
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return 0;
    case WM_DROPFILES:
        // A drop the window left alone is let go.
        DragFinish(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_CONTEXTMENU:
        // A window without a menu of its own leaves it to its parent; a
        // top-level window shows its system menu (at the point, for a click).
        if (!window->IsTopLevel())
            return SendMessage(window->parent, WM_CONTEXTMENU, wParam, lParam);
        ShowSystemMenu(window, lParam == -1 ? 0 : lParam);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 is posted, not sent, to the top-level window, so the close runs after this key's
        // handling has finished.
        if (wParam == VK_F4)
            PostMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCHAR:
        // Alt+Space asks the top-level window to open its system menu through SC_KEYMENU.
        if (wParam == ' ')
            PostMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    default:
        return 0;
    }
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL) {
    Window* window = Find(hwnd);
    if (window == nullptr)
        return FALSE;
    // The rectangle is clipped to the client area, and a null one means all of it. The waiting
    // region always grows, but the driver hears only of a non-empty area of a window with a native
    // view.
    RECT all = ClientRectOf(window);
    RECT area = rect ? IntersectionOf(*rect, all) : all;
    window->invalid.Add(area);
    if (window->native != nullptr && !IsEmptyRect(area))
        window->nativeDriver->Invalidate(window->native, area);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* window = Find(hwnd);
    if (window == nullptr)
        return FALSE;
    // A null rectangle validates everything; otherwise only that rectangle is taken out.
    if (rect == nullptr)
        window->invalid.Clear();
    else
        window->invalid.Subtract(*rect);
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    Window* window = Find(hwnd);
    if (window == nullptr)
        return FALSE;
    // Painting happens now only for a visible window with something waiting and a native view;
    // otherwise the region waits for later.
    if (!window->invalid.Empty() && IsWindowVisible(hwnd) && window->native != nullptr)
        window->nativeDriver->UpdateNow(window->native, window->invalid.Rects());
    return TRUE;
}

// The client area's pixels move; what moved in from outside waits to be
// painted, and so does what waited before, where it moved to.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT*, const RECT*) {
    Window* window = Find(hwnd);
    if (window == nullptr)
        return FALSE;
    RECT all = ClientRectOf(window);
    // Client rectangles start at (0,0), so right and bottom are the width and the height.
    int width = all.right;
    int height = all.bottom;
    // E.g. a 200x100 client scrolled by dy=-10: the waiting areas move up 10 and are clipped, and
    // the strip {0,90,200,100} that came in at the bottom is added.
    window->invalid.Offset(dx, dy);
    window->invalid.ClipTo(all);
    if (dy > 0)
        window->invalid.Add(RECT{0, 0, width, dy});
    else if (dy < 0)
        window->invalid.Add(RECT{0, height + dy, width, height});
    if (dx > 0)
        window->invalid.Add(RECT{0, 0, dx, height});
    else if (dx < 0)
        window->invalid.Add(RECT{width + dx, 0, width, height});
    if (window->native != nullptr)
        window->nativeDriver->Scroll(window->native, dx, dy);
    return TRUE;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL) {
    Window* window = Find(hwnd);
    ScrollBarView* state = BarOf(window, bar);
    if (state == nullptr)
        return FALSE;
    state->min = minPos;
    // A maximum below the minimum is raised to it, and the position is clamped into the new range.
    // E.g. a range of 0..50 with position 80 leaves position 50.
    state->max = std::max(minPos, maxPos);
    state->pos = std::clamp(state->pos, state->min, state->max);
    Mirror(window, kChangeScroll);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    ScrollBarView* state = BarOf(Find(hwnd), bar);
    if (state == nullptr || minPos == nullptr || maxPos == nullptr)
        return FALSE;
    *minPos = state->min;
    *maxPos = state->max;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL) {
    Window* window = Find(hwnd);
    ScrollBarView* state = BarOf(window, bar);
    if (state == nullptr)
        return 0;
    int old = state->pos;
    // The old position is returned even when the new one was clamped. E.g. with range 0..10, old 3
    // and a request for 20, the position becomes 10 and 3 comes back.
    state->pos = std::clamp(pos, state->min, state->max);
    Mirror(window, kChangeScroll);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    ScrollBarView* state = BarOf(Find(hwnd), bar);
    return state ? state->pos : 0;
}
