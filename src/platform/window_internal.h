// Inside the window system: window objects, their host widgets and the registry
// that maps handles to them. Only the layer's own sources include this header.
#pragma once

#include "platform/win_types.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QKeyEvent;
class QPainter;
class QScrollBar;

namespace layer {

struct Menu {
    struct Item {
        UINT id = 0;
        std::string text;
        UINT flags = 0;
    };
    std::vector<Item> items;
};

// The kinds of windows the layer knows: windows of classes the program
// registers, dialogs, and the standard controls.
enum class Builtin { None, Dialog, Button, Edit, Static, ListBox, ComboBox };

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    Builtin builtin = Builtin::None;
};

struct ScrollBarState {
    int min = 0;
    int max = 0;
    int pos = 0;
    QPointer<QScrollBar> bar;
};

// One window. The registry owns it; a destroyed window lives on, unreachable
// through its handle, until no call into the program can still be using it.
class Window {
  public:
    Window(WindowClass* cls, HWND handle);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The window's procedure: the class procedure, the dialog procedure with
    // the dialog defaults, or a control's own handling.
    virtual LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam);
    // Builds the host widgets; called once by the creation code before WM_CREATE.
    // parentClient is the parent's client widget for child windows, else null.
    virtual void MakeWidgets(QWidget* parentClient);
    // The widget that takes the keyboard focus for this window.
    virtual QWidget* FocusWidget() const { return client; }
    // Qt-backed controls handle keys in their widgets; the queue replays keys to them.
    virtual bool TakesHostKeys() const { return false; }
    // Fits the host widget to a size the program set (a combo box keeps its
    // field's height; its list drops below).
    virtual void AdjustPlacement() {}
    // Focus reached or left the window.
    virtual void FocusGained(HWND previous);
    virtual void FocusLost(HWND next);

    HWND handle;
    WindowClass* cls;
    HWND parent = nullptr; // for WS_CHILD windows
    HWND owner = nullptr;  // for top-level windows
    DWORD style = 0;
    int id = 0;
    HINSTANCE instance = nullptr;
    std::string text;
    std::vector<std::pair<std::string, HANDLE>> props;
    std::vector<HWND> children; // in creation order, which is also the tab order
    bool destroyed = false;
    std::unique_ptr<Menu> systemMenu;
    QSize lastClientSize{-1, -1}; // the size WM_SIZE last reported
    HWND lastFocus = nullptr;     // top-level windows: the focus to give back on return

    QPointer<QWidget> frame;  // the whole window
    QPointer<QWidget> client; // the client area: children live and painting happens here
    ScrollBarState hscroll;
    ScrollBarState vscroll;
    QRegion invalid; // what InvalidateRect and ScrollWindow asked to repaint
    // A top-level window placed before the window manager framed it: where its
    // frame goes once framed (until then the host cannot place by the frame).
    std::optional<QPoint> wantedFramePos;

    bool IsTopLevel() const { return (style & WS_CHILD) == 0; }
};

// A window of a class the program registered.
class ClassWindow : public Window {
  public:
    using Window::Window;
    void MakeWidgets(QWidget* parentClient) override;
};

std::unique_ptr<Window> MakeClassWindow(WindowClass* cls, HWND hwnd);

// Copies a text into a caller's buffer of a size, cut to fit and NUL-ended;
// answers the number of bytes copied.
int CopyText(const std::string& text, LPSTR buffer, int size);

// The registry of windows and classes.
Window* Find(HWND hwnd);
Window* FindWidgetWindow(const QObject* object); // nearest window owning a widget
WindowClass* FindClass(const std::string& name);
WindowClass* AddClass(const WNDCLASS& wc, Builtin kind);
void RegisterWidget(QObject* widget, HWND hwnd);
const std::vector<HWND>& TopLevelWindows();
std::vector<Window*> WindowsOfClass(const WindowClass* cls);
HWND TopLevelOf(HWND hwnd);
bool EnabledChain(const Window* window); // the window and its parents take input

// Creation shared by CreateWindow and the dialog builder. The registry takes
// the window, gives it its handle and sends WM_CREATE with param.
using WindowFactory = std::unique_ptr<Window> (*)(WindowClass*, HWND);
HWND CreateWindowObject(WindowClass* cls, WindowFactory factory, LPCSTR windowName, DWORD style,
                        int x, int y, int width, int height, HWND parent, int id,
                        HINSTANCE instance, void* param);
void DestroyAll();
// Drops every queued message, a posted quit included.
void DiscardMessages();
// Forgets the classes the program registered (the built-in ones stay); no
// window of them may be left.
void ForgetProgramClasses();

// Every call into the program goes through CallProc, so that the layer knows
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

// Focus: the layer keeps the focus window and tells windows when it moves.
void MoveFocus(HWND gained);
// Activates a top-level window and gives the focus back to its last focus.
void ReturnFocusTo(HWND topLevel);

// Painting: the painter that BeginPaint hands out while WM_PAINT runs.
struct PaintContext {
    HWND hwnd = nullptr;
    QPainter* painter = nullptr;
    QRect rect;
};
void PaintWindow(Window* window, QPainter& painter, const QRect& rect);
const PaintContext* CurrentPaint(HWND hwnd);

// The queue's side of host input: key events are recorded, posted as messages
// and replayed to their widgets when dispatched.
void InstallInputRouter();
bool ReplayKeyEvent(unsigned id);
void PostFront(const MSG& msg);
void AppendMessage(const MSG& msg);

// Sizes and the scroll bars that widgets report.
void SendSize(Window* window);
// A window made after its class was given an icon shows that icon too.
void ShowClassIcon(Window* window);
void LayoutFrame(Window* window);
// Moves a window; a top-level window is placed by its frame's top-left corner.
void PlaceFrame(Window* window, QPoint topLeft);
void ScrollBarAction(Window* window, int bar, WPARAM code, int pos);

// Shows the window's system menu at a screen position (or under the caption).
void ShowSystemMenu(Window* window, const QPoint& at);
// The keys that open the system menu besides Alt+Space, which window managers
// tend to keep for their own menu: the Menu key and Shift+F10.
bool IsSystemMenuKey(WPARAM virtualKey);
bool IsSystemCloseEnabled(const Window* window);

} // namespace layer
