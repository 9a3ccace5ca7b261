// The window functions of the layer: classes, creation, relations, text,
// state, geometry, painting requests and scroll bars.
#include "platform/window.h"

#include "platform/controls_internal.h"
#include "platform/gdi_internal.h"
#include "platform/host_widget.h"
#include "platform/resource_internal.h"
#include "platform/window_internal.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <strings.h>

using namespace layer;

namespace {

// The desktop is a window of its own to GetWindow: its children are the
// top-level windows.
const HWND kDesktop = HwndFromWord(0xFFFF);

// RECT's right and bottom are exclusive but QRect's corners are inclusive: {0, 0, 10, 5} becomes
// the 10 by 5 rectangle from (0,0) to (9,4).
QRect ToQRect(const RECT& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// Adds the 1 back that ToQRect took off, so the two conversions are exact inverses.
RECT ToRECT(const QRect& r) {
    return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// Returns null for a missing window or for any bar other than SB_VERT and SB_HORZ. Every scroll
// function below then fails, SB_BOTH included.
ScrollBarState* BarOf(Window* window, int bar) {
    if (window == nullptr)
        return nullptr;
    if (bar == SB_VERT)
        return &window->vscroll;
    if (bar == SB_HORZ)
        return &window->hscroll;
    return nullptr;
}

// A top-level window's frame on the screen, as the window manager last told it.
QRect FrameRect(const QWidget* frame) {
    // A top-level widget's geometry covers only the client area; the window manager's decorations
    // are added from frameMargins, and only once a host window exists.
    QRect rect = frame->geometry();
    if (QWindow* host = frame->windowHandle())
        rect = rect.marginsAdded(host->frameMargins());
    return rect;
}

// The window may keep itself from growing beyond a size of its own, whether
// its border is dragged or the window manager maximises it.
void ApplyTrackingLimit(Window* window) {
    // The proc sees the full available area as its defaults, so a proc that ignores
    // WM_GETMINMAXINFO sets no limit. Qt's maximum size excludes decorations, so they are
    // subtracted: a limit of 800x600 with 10x30 of frame gives 790x570, never less than 1.
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    MINMAXINFO info;
    info.ptMaxSize = {screen.width(), screen.height()};
    info.ptMaxPosition = {screen.x(), screen.y()};
    info.ptMaxTrackSize = {screen.width(), screen.height()};
    CallProc(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (info.ptMaxTrackSize.x < screen.width() || info.ptMaxTrackSize.y < screen.height()) {
        QSize extra = FrameRect(window->frame).size() - window->frame->size();
        window->frame->setMaximumSize(std::max(1, info.ptMaxTrackSize.x - extra.width()),
                                      std::max(1, info.ptMaxTrackSize.y - extra.height()));
    }
}

// Moves a top-level window's frame to where the program asked, once the window
// manager has framed it: the frame's size is known only then.
void ApplyWantedFramePos(Window* window) {
    // The wanted point is cleared first, so GetWindowRect reports the real frame from now on, and
    // a second call does nothing.
    if (!window->wantedFramePos || window->frame == nullptr)
        return;
    QWidget* frame = window->frame;
    QPoint wanted = *window->wantedFramePos;
    window->wantedFramePos.reset();
    // Turns the frame's wanted corner into the client's by adding the decoration offset: wanted
    // (100,100), client at (205,230) and frame at (200,200) give (105,130).
    QPoint client = wanted + frame->geometry().topLeft() - FrameRect(frame).topLeft();
    if (frame->geometry().topLeft() != client)
        frame->setGeometry(QRect(client, frame->size()));
}

// Waits for the first exposure of a shown top-level window that was placed
// while hidden: by then the window manager has put its frame around it.
class FramePlacer : public QObject {
  public:
    // Parented to the host window, so it goes away with it. It keeps the handle rather than the
    // Window pointer, so a window destroyed in the meantime is simply not found.
    FramePlacer(HWND hwnd, QWindow* host) : QObject(host), m_hwnd(hwnd) {
        host->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Acts once, on the first exposure that leaves the window exposed, and then schedules its
        // own deletion. Returning false lets the event through.
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            if (Window* window = Find(m_hwnd))
                ApplyWantedFramePos(window);
            deleteLater();
        }
        return false;
    }

  private:
    HWND m_hwnd;
};

// A frame that was maximised or minimised loses the wanted point, since the window manager places
// it. An exposed frame is moved now; otherwise a FramePlacer waits for the first exposure. Without
// a host window the point stays pending.
void PlaceFrameWhenFramed(Window* window) {
    QWindow* host = window->frame->windowHandle();
    if (!window->wantedFramePos || host == nullptr)
        return;
    if (window->frame->isMaximized() || window->frame->isMinimized())
        window->wantedFramePos.reset();
    else if (host->isExposed())
        ApplyWantedFramePos(window);
    else
        new FramePlacer(window->handle, host);
}

} // namespace

void layer::PlaceFrame(Window* window, QPoint topLeft) {
    // The move happens at once. For a hidden top-level window, or one still waiting, the point is
    // also kept so that ApplyWantedFramePos can correct it once decorations are known.
    window->frame->move(topLeft);
    if (!window->IsTopLevel())
        return;
    if (!window->frame->isVisible() || window->wantedFramePos)
        window->wantedFramePos = topLeft;
}

// Copies at most size - 1 bytes and always terminates: "Hello" into size 4 gives "Hel" and returns
// 3. A null buffer or a size of 0 or less returns 0 and leaves the buffer untouched.
int layer::CopyText(const std::string& text, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    int count = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(count));
    buffer[count] = '\0';
    return count;
}

BOOL RegisterClass(const WNDCLASS* wc) {
    // A name already registered is refused, not replaced. Builtin::None marks the class as the
    // program's own, which makes CreateWindow build it with MakeClassWindow.
    if (wc == nullptr || wc->lpszClassName == nullptr || FindClass(wc->lpszClassName) != nullptr)
        return FALSE;
    AddClass(*wc, Builtin::None);
    return TRUE;
}

// The instance argument is not used. The class name handed back points into the layer's own
// record, so it stays valid only as long as the layer keeps the class.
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

// Changes the class, so every window of that class is affected. A new icon is pushed at once to
// the frames of its top-level windows; a new cursor is only stored. Returns the old value, or 0
// for any other index.
LONG_PTR SetClassWord(HWND hwnd, int index, LONG_PTR value) {
    Window* window = Find(hwnd);
    if (window == nullptr)
        return 0;
    WindowClass* cls = window->cls;
    if (index == GCW_HICON) {
        HICON old = cls->icon;
        cls->icon = reinterpret_cast<HICON>(value);
        for (Window* w : WindowsOfClass(cls))
            if (w->IsTopLevel() && w->frame)
                w->frame->setWindowIcon(IconOf(cls->icon));
        return reinterpret_cast<LONG_PTR>(old);
    }
    if (index == GCW_HCURSOR) {
        HCURSOR old = cls->cursor;
        cls->cursor = reinterpret_cast<HCURSOR>(value);
        return reinterpret_cast<LONG_PTR>(old);
    }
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
    WindowClass* cls = className ? FindClass(className) : nullptr;
    // Classes marked Builtin::Dialog cannot be created here. Program classes use MakeClassWindow
    // and built-in controls their own factory.
    if (cls == nullptr || cls->builtin == Builtin::Dialog)
        return nullptr;
    WindowFactory factory = cls->builtin == Builtin::None ? MakeClassWindow : ControlFactory(cls);
    // The child id is read back with the same intptr_t cast that ChildId used, so negative ids
    // survive.
    int id = static_cast<int>(reinterpret_cast<std::intptr_t>(menuOrId));
    return CreateWindowObject(cls, factory, windowName, style, x, y, width, height, parent, id,
                              instance, param);
}

HWND GetParent(HWND hwnd) {
    Window* window = Find(hwnd);
    if (window == nullptr)
        return nullptr;
    // A top-level window answers its owner and a child its parent, the same rule that
    // GWW_HWNDPARENT uses.
    return window->IsTopLevel() ? window->owner : window->parent;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    // Climbs the parent chain and stops at the first top-level window, so an owned top-level
    // window is never a child of its owner. A window is not its own child.
    for (Window* window = Find(hwnd); window != nullptr && !window->IsTopLevel();
         window = Find(window->parent))
        if (window->parent == parent)
            return TRUE;
    return FALSE;
}

HWND GetDesktopWindow() {
    return kDesktop;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    // The desktop answers only GW_CHILD, with the first top-level window; every other relation
    // gives null.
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
    // Siblings are the top-level list for a top-level window and the parent's children otherwise.
    // NEXT and PREV give null at either end, or when the window is not in the list.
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
        return it != siblings->end() && it + 1 != siblings->end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
        return it != siblings->begin() && it != siblings->end() ? *(it - 1) : nullptr;
    default:
        return nullptr;
    }
}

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

// Goes through WM_SETTEXT so the class's proc sees and may handle the change. A null text is sent
// as "", and an unknown window returns FALSE without sending anything.
BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    return Find(hwnd) ? static_cast<BOOL>(SendMessage(hwnd, WM_SETTEXT, 0,
                                                      reinterpret_cast<LPARAM>(text ? text : "")))
                      : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    // The buffer is emptied first, so a proc that does not handle WM_GETTEXT still leaves a valid
    // empty string. A negative size is sent as 0.
    if (buffer != nullptr && size > 0)
        buffer[0] = '\0';
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(std::max(size, 0)),
                                        reinterpret_cast<LPARAM>(buffer)));
}

std::string WindowText(HWND hwnd) {
    // Asks for length + 1 bytes because CopyText keeps one byte for the terminator, then trims to
    // the count copied: a 5-character text uses a buffer of 6 and ends with size 5.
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
    if (window == nullptr)
        return 0;
    // The stored WS_VISIBLE bit is ignored. The bit is taken from whether the frame has been shown
    // relative to its parent, so a shown child of a hidden parent still reports it.
    DWORD style = window->style & ~WS_VISIBLE;
    return window->frame && window->frame->isVisibleTo(window->frame->parentWidget())
               ? style | WS_VISIBLE
               : style;
}

// Returns whether the window was shown before. The tracking limit is applied before a hidden
// top-level window is first shown, so the window manager's maximise respects it. Children ignore
// minimise and maximise and are simply shown.
BOOL ShowWindow(HWND hwnd, int command) {
    Window* window = Find(hwnd);
    if (window == nullptr || window->frame == nullptr)
        return FALSE;
    QWidget* frame = window->frame;
    BOOL wasVisible = frame->isVisibleTo(frame->parentWidget()) ? TRUE : FALSE;
    if (window->IsTopLevel() && !wasVisible)
        ApplyTrackingLimit(window);
    switch (command) {
    case SW_HIDE:
        frame->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        window->IsTopLevel() ? frame->showMinimized() : frame->show();
        break;
    case SW_SHOWMAXIMIZED:
        // The window manager maximises the window within the tracking limit
        // the window asked for, and places it.
        window->IsTopLevel() ? frame->showMaximized() : frame->show();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (window->IsTopLevel() && (frame->isMinimized() || frame->isMaximized()))
            frame->showNormal();
        frame->show();
        break;
    default:
        frame->show();
        break;
    }
    // Only a window that was hidden before has a pending placement to apply; the size is sent to
    // the proc after every command.
    if (window->IsTopLevel() && !wasVisible)
        PlaceFrameWhenFramed(window);
    if (window->IsTopLevel() && frame->isVisible() && command != SW_SHOWNOACTIVATE &&
        command != SW_SHOWNA && command != SW_SHOWMINNOACTIVE) {
        frame->raise();
        frame->activateWindow();
    }
    SendSize(window);
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* window = Find(hwnd);
    return window != nullptr && window->frame && window->frame->isVisible() ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Window* window = Find(hwnd);
    return window != nullptr && window->IsTopLevel() && window->frame &&
                   window->frame->isMinimized()
               ? TRUE
               : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    Window* window = Find(hwnd);
    return window != nullptr && window->IsTopLevel() && window->frame &&
                   window->frame->isMaximized()
               ? TRUE
               : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* window = Find(hwnd);
    if (window == nullptr)
        return FALSE;
    // Returns the previous disabled state. Asking for the state the window already has changes
    // nothing and sends no WM_ENABLE; enable counts any nonzero value as true.
    BOOL wasDisabled = (window->style & WS_DISABLED) ? TRUE : FALSE;
    if (wasDisabled == !enable)
        return wasDisabled;
    if (enable)
        window->style &= ~WS_DISABLED;
    else
        window->style |= WS_DISABLED;
    // Controls grey out; a disabled top-level window only stops taking input,
    // so that the command bar does not flash grey while a command runs.
    if (!window->IsTopLevel() && window->frame)
        window->frame->setEnabled(enable != FALSE);
    // A disabled control loses the focus; a disabled top-level window keeps its
    // focus control for when it takes input again.
    if (!enable) {
        HWND focus = GetFocus();
        // The focus leaves a disabled control, or a control inside it, but a disabled top-level
        // window keeps its focus child.
        if (focus == hwnd || (!window->IsTopLevel() && IsChild(hwnd, focus)))
            MoveFocus(nullptr);
    }
    CallProc(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* window = Find(hwnd);
    return window != nullptr && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

HWND GetActiveWindow() {
    // Maps the active Qt window back to its top-level handle; a window that belongs to none of the
    // layer's windows gives null.
    QWidget* active = QApplication::activeWindow();
    Window* window = active ? FindWidgetWindow(active) : nullptr;
    return window ? TopLevelOf(window->handle) : nullptr;
}

// Names compare without regard to case, so "Data" and "DATA" are one property. An existing value
// is replaced; a new name is appended.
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

// Returns the removed value, or null when the name is absent; the two cases cannot be told apart
// if a null value was stored.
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
    if (hwnd == kDesktop) {
        *rect = ToRECT(QGuiApplication::primaryScreen()->geometry());
        return TRUE;
    }
    Window* window = Find(hwnd);
    if (window == nullptr || window->frame == nullptr)
        return FALSE;
    QWidget* frame = window->frame;
    if (window->IsTopLevel()) {
        QRect frameRect = FrameRect(frame);
        // While a placement is pending, the asked point is reported, so a read right after
        // SetWindowPos on a hidden window returns what was set.
        if (window->wantedFramePos)
            frameRect.moveTopLeft(*window->wantedFramePos);
        *rect = ToRECT(frameRect);
    } else {
        *rect = ToRECT(QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size()));
    }
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    Window* window = Find(hwnd);
    if (window == nullptr || window->client == nullptr || rect == nullptr)
        return FALSE;
    *rect = RECT{0, 0, window->client->width(), window->client->height()};
    return TRUE;
}

// The repaint flag is ignored and the z-order is kept.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER);
}

// The insert-after window is ignored; without SWP_NOZORDER a top-level window is only raised. The
// SWP_SHOWWINDOW flag shows the window without activating it.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags) {
    Window* window = Find(hwnd);
    if (window == nullptr || window->frame == nullptr)
        return FALSE;
    QWidget* frame = window->frame;
    if (!(flags & SWP_NOMOVE))
        PlaceFrame(window, QPoint(x, y));
    if (!(flags & SWP_NOSIZE)) {
        // A top-level window's size includes the frame the window manager adds.
        QSize extra =
            window->IsTopLevel() ? FrameRect(frame).size() - frame->size() : QSize(0, 0);
        QSize size(std::max(0, width - extra.width()), std::max(0, height - extra.height()));
        // A window without a sizing border keeps the size the program gives it.
        if (window->IsTopLevel() && !(window->style & WS_THICKFRAME))
            frame->setFixedSize(size);
        else
            frame->resize(size);
        window->AdjustPlacement();
        LayoutFrame(window);
        SendSize(window);
    }
    if (!(flags & SWP_NOZORDER) && window->IsTopLevel())
        frame->raise();
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

namespace {

// Moves a point between screen coordinates and a window's client area.
BOOL MapPoint(HWND hwnd, POINT* point, bool toClient) {
    // Coordinates are taken relative to the client widget, not the frame; a window without a
    // client area fails.
    Window* window = Find(hwnd);
    if (window == nullptr || window->client == nullptr || point == nullptr)
        return FALSE;
    QPoint given(point->x, point->y);
    QPoint p = toClient ? window->client->mapFromGlobal(given) : window->client->mapToGlobal(given);
    *point = {p.x(), p.y()};
    return TRUE;
}

} // namespace

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    return MapPoint(hwnd, point, true);
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    return MapPoint(hwnd, point, false);
}

int GetSystemMetrics(int index) {
    QScreen* screen = QGuiApplication::primaryScreen();
    QStyle* style = QApplication::style();
    switch (index) {
    case SM_CXSCREEN:
        return screen->geometry().width();
    case SM_CYSCREEN:
        return screen->geometry().height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return style->pixelMetric(QStyle::PM_ScrollBarExtent);
    case SM_CYCAPTION:
        return style->pixelMetric(QStyle::PM_TitleBarHeight);
    case SM_CXBORDER:
    case SM_CYBORDER:
        // Borders, frames and icons have fixed sizes of 1, 4 and 32 whatever the host's style,
        // while scroll bars and captions follow the Qt style.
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

LONG GetDialogBaseUnits() {
    // Packs the horizontal unit in the low word and the vertical unit in the high word, each cut
    // to 16 bits.
    return static_cast<LONG>(
        MAKELONG(static_cast<WORD>(BaseUnitX()), static_cast<WORD>(BaseUnitY())));
}

BOOL IntersectRect(RECT* result, const RECT* a, const RECT* b) {
    if (result == nullptr || a == nullptr || b == nullptr)
        return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Rectangles that only touch (a.right == b.left) do not intersect, since right is exclusive.
    // An empty result is zeroed and FALSE returned.
    if (r.left >= r.right || r.top >= r.bottom) {
        *result = RECT{};
        return FALSE;
    }
    *result = r;
    return TRUE;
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

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = Find(hwnd);
    // Calls the proc directly, with no queue in between; an unknown window gives 0 and nothing is
    // called.
    return window ? CallProc(window, message, wParam, lParam) : 0;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CallScope scope;
    // A null proc gives 0.
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = Find(hwnd);
    if (window == nullptr)
        return 0;
    switch (message) {
    // The text is kept by the layer; only a top-level window shows it, as its title.
    case WM_SETTEXT:
        window->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        if (window->IsTopLevel() && window->frame)
            window->frame->setWindowTitle(QString::fromUtf8(window->text));
        return TRUE;
    case WM_GETTEXT:
        return CopyText(window->text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(window->text.size());
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SETREDRAW:
        if (window->frame)
            window->frame->setUpdatesEnabled(wParam != 0);
        return 0;
    case WM_GETDLGCODE:
        // Windows of the program's classes scroll with the arrows and take characters.
        return 0x0001 | 0x0080;
    case WM_SYSCOMMAND:
        // The low four bits of the command are masked off. SC_CLOSE does nothing when the system
        // close is disabled, and otherwise goes through WM_CLOSE so the proc can refuse it.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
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
            ShowSystemMenu(window, QPoint());
            return 0;
        default:
            return 0;
        }
    case WM_KEYDOWN:
        // The key commands are posted to the top-level window, not run here, so they take effect
        // after the current message returns.
        if (IsSystemMenuKey(wParam))
            PostMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4)
            PostMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCHAR:
        if (wParam == ' ')
            PostMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return 0;
    default:
        return 0;
    }
}

// The area is added to the layer's own invalid region, which UpdateWindow and ScrollWindow read,
// and Qt is asked to repaint it. The erase flag is ignored.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL) {
    Window* window = Find(hwnd);
    if (window == nullptr || window->client == nullptr)
        return FALSE;
    QRect area = rect ? ToQRect(*rect) : window->client->rect();
    window->invalid += area;
    window->client->update(area);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* window = Find(hwnd);
    if (window == nullptr)
        return FALSE;
    // Changes only the layer's record: a null rectangle clears the whole region, a given one is
    // subtracted.
    if (rect == nullptr)
        window->invalid = QRegion();
    else
        window->invalid -= ToQRect(*rect);
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    Window* window = Find(hwnd);
    if (window == nullptr || window->client == nullptr)
        return FALSE;
    // Repaints at once, and only the recorded region, and only when the client is visible;
    // otherwise it does nothing.
    if (!window->invalid.isEmpty() && window->client->isVisible())
        window->client->repaint(window->invalid);
    return TRUE;
}

// The scroll and clip rectangles are ignored and the whole client scrolls.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT*, const RECT*) {
    Window* window = Find(hwnd);
    if (window == nullptr || window->client == nullptr)
        return FALSE;
    QWidget* client = window->client;
    client->scroll(dx, dy);
    QRect all = client->rect();
    // The pending region moves with the contents, and the strip uncovered is added. In a 200-high
    // client, dy = -20 marks rows 180 to 199.
    QRegion invalid = window->invalid.translated(dx, dy) & all;
    if (dy > 0)
        invalid += QRect(0, 0, all.width(), dy);
    else if (dy < 0)
        invalid += QRect(0, all.height() + dy, all.width(), -dy);
    if (dx > 0)
        invalid += QRect(0, 0, dx, all.height());
    else if (dx < 0)
        invalid += QRect(all.width() + dx, 0, -dx, all.height());
    window->invalid = invalid;
    return TRUE;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL) {
    ScrollBarState* state = BarOf(Find(hwnd), bar);
    if (state == nullptr)
        return FALSE;
    state->min = minPos;
    // A maximum below the minimum is raised to it, so 0..-5 becomes 0..0. The position is clamped
    // into the new range before the bar is synchronised.
    state->max = std::max(minPos, maxPos);
    state->pos = std::clamp(state->pos, state->min, state->max);
    SyncScrollBar(*state);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    ScrollBarState* state = BarOf(Find(hwnd), bar);
    if (state == nullptr || minPos == nullptr || maxPos == nullptr)
        return FALSE;
    *minPos = state->min;
    *maxPos = state->max;
    return TRUE;
}

// The position is clamped into the range, so 50 in 0..10 becomes 10. Returns the old position; the
// redraw flag is ignored.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL) {
    ScrollBarState* state = BarOf(Find(hwnd), bar);
    if (state == nullptr)
        return 0;
    int old = state->pos;
    state->pos = std::clamp(pos, state->min, state->max);
    SyncScrollBar(*state);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    ScrollBarState* state = BarOf(Find(hwnd), bar);
    return state ? state->pos : 0;
}
