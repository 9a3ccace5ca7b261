// Inside the window core: window objects, their classes and the registry that
// maps handles to them. Only the core's own sources include this header.
#pragma once

#include "platform/core/driver.h"
#include "platform/core/region.h"
#include "platform/win_types.h"

#include <memory>
#include <string>
#include <vector>

namespace layer {

struct Menu {
    struct Item {
        UINT id = 0;
        std::string text;
        UINT flags = 0;
    };
    std::vector<Item> items;
};

// The kinds of windows the core knows: windows of classes the program
// registers, dialogs, and the standard controls.
enum class Builtin { None, Dialog, Button, Edit, Static, ListBox, ComboBox };

class Window;
struct WindowClass;
// Makes the window object of a class (its controls' kind, or a window whose
// procedure is the class's).
using WindowFactory = std::unique_ptr<Window> (*)(WindowClass*);

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    Builtin builtin = Builtin::None;
    WindowFactory factory = nullptr;
};

// One window: its whole state is the view a driver mirrors, plus what only
// the core needs. The registry owns it; a destroyed window lives on,
// unreachable through its handle, until no call into the program can still be
// using it.
class Window : public WindowView {
  public:
    explicit Window(WindowClass* windowClass);
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The window's procedure: the class procedure, the dialog procedure with
    // the dialog defaults, or a control's own handling.
    virtual LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Sets the state the window starts with from its style and text, before
    // the driver shows it and before WM_CREATE.
    virtual void InitState() {}
    // Focus reached or left the window.
    virtual void FocusGained(HWND previous);
    virtual void FocusLost(HWND next);
    // The user changed the control in its view.
    virtual void UserEdited(const ControlEdit&) {}
    // Fits a size the program gave to what the window shows (a list box's
    // whole rows, a combo box's field, an icon).
    virtual void FitSize(int& width, int& height) const;

    bool IsTopLevel() const { return (style & WS_CHILD) == 0; }

    WindowClass* cls;
    HWND parent = nullptr; // for WS_CHILD windows
    HWND owner = nullptr;  // for top-level windows
    int id = 0;
    HINSTANCE instance = nullptr;
    std::vector<std::pair<std::string, HANDLE>> props;
    std::vector<HWND> children; // in creation order, which is also the tab order
    bool destroyed = false;
    std::unique_ptr<Menu> systemMenu;
    Region invalid;                  // what InvalidateRect and ScrollWindow asked to repaint
    SIZE lastClientSize{-1, -1};     // the size WM_SIZE last reported
    HWND lastFocus = nullptr;        // top-level windows: the focus to give back on return
    NativeWindow* native = nullptr;  // the driver's view, when there is one
    Driver* nativeDriver = nullptr;  // the driver that made it
};

// Copies a text into a caller's buffer of a size, cut to fit and NUL-ended;
// answers the number of bytes copied.
int CopyText(const std::string& text, LPSTR buffer, int size);
std::string TextOf(LPARAM lParam); // a message's text argument, "" for none

// The registry of windows and classes.
Window* Find(HWND hwnd);
WindowClass* FindClass(const std::string& name);
WindowClass* AddClass(const WNDCLASS& wc, Builtin kind, WindowFactory factory);
const std::vector<HWND>& TopLevelWindows();
std::vector<Window*> WindowsOfClass(const WindowClass* cls);
HWND TopLevelOf(HWND hwnd);
bool EnabledChain(const Window* window); // the window and its parents take input
bool IsDescendant(HWND ancestor, HWND hwnd); // hwnd is a child of ancestor's, at any depth
// The newest shown, enabled top-level window that owner owns, directly or
// through others (the modal dialog that disabled it); none when there is none.
HWND EnabledOwnedPopup(HWND owner);

// Creation shared by CreateWindow and the dialog builder. The registry takes
// the window, gives it its handle and sends WM_CREATE with param. A child
// window made with WS_VISIBLE shows with its parent; a top-level one is
// shown by the caller.
HWND CreateWindowObject(WindowClass* cls, WindowFactory factory, LPCSTR windowName, DWORD style,
                        int x, int y, int width, int height, HWND parent, int id,
                        HINSTANCE instance, void* param);
// Destroys a window, its owned windows and children first; false when there
// is no such window (or it is being destroyed).
bool DestroyWindowObject(HWND hwnd);
void DestroyAll();
// Forgets the classes the program registered (the built-in ones stay); no
// window of them may be left.
void ForgetProgramClasses();

// Every call into the program goes through CallProc, so that the core knows
// when no call is running and destroyed windows can be deleted.
LRESULT CallProc(Window* window, UINT message, WPARAM wParam, LPARAM lParam);
class CallScope {
  public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
};
void CollectGarbage();

// Control notifications to the parent, as WM_COMMAND: the id in wParam, the
// control's handle in the low word and the code in the high word of lParam.
void Notify(const Window* control, WORD code);

// Focus and activation: the core keeps the focus window and the active
// top-level window and tells windows when they change.
void MoveFocus(HWND gained);
HWND FocusedWindow();
// Gives a window the focus, as SetFocus does; answers the window that had it.
HWND GiveFocus(HWND hwnd);
HWND ActiveWindow();
void SetActive(HWND topLevel);
// Activates a top-level window and gives the focus back to its last focus.
void ReturnFocusTo(HWND topLevel);

// The driver's view of a window follows its state.
void Mirror(Window* window, unsigned what);
void MirrorList(Window* window, const ListChange& change);
// Makes the driver's views of a window and its children (after the driver started).
void MakeNative(Window* window);

// Geometry. A window's own area is its rect less the window manager's
// margins; its client area lies inside that, less its border and scroll bars.
RECT ScreenRectOf(const Window* window);
POINT ClientOriginOnScreen(const Window* window);
RECT ClientRectOf(const Window* window); // from (0, 0)
// Places a window (rect as the view keeps it), fits its client area and
// reports a new client size with WM_SIZE.
void Place(Window* window, const RECT& rect);
// Takes the place the driver reports for a top-level window: its own area on
// the screen, the window manager's margins and its state.
void TakePlacement(Window* window, const RECT& area, const Margins& frame, ShowState show);
void SendSize(Window* window);

// Painting: the surface BeginPaint hands out while WM_PAINT runs.
struct PaintContext {
    HWND hwnd = nullptr;
    Surface* surface = nullptr;
    RECT area;
};
void PaintWindow(Window* window, Surface* surface, const RECT& area);
const PaintContext* CurrentPaint(HWND hwnd);

void ScrollBarAction(Window* window, int bar, WPARAM code, int pos);

} // namespace layer
