// The line between the window core and a display driver.
//
// The core owns every window's whole state; a driver shows windows by
// mirroring that state (read through WindowView) and reports what the user did
// back through CoreEvents. The null driver shows nothing; the Qt driver is a
// module loaded when a run needs a display, the clipboard with a display, or a
// printer. A driver reaches the core only through this header: it calls no
// function of the core, so the module links against nothing of the program.
#pragma once

#include "platform/win_types.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace layer {

// The kinds of windows a driver shows.
enum class WindowKind { Class, Dialog, Button, Edit, Static, ListBox, ComboBox };

enum class ShowState { Normal, Minimized, Maximized };

// What the window manager adds around a top-level window.
struct Margins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct ScrollBarView {
    bool present = false;
    int min = 0;
    int max = 0;
    int pos = 0;
};

// An icon: one of the standard ones (by its IDI_ number) or an image in XPM.
struct IconData {
    int standard = 0;
    std::string xpm;
};

// The models of the standard controls. Text positions are byte offsets of
// UTF-8 text; a driver converts them to what its widgets count.
struct EditModel {
    std::string text;
    std::size_t caret = 0;
    std::size_t anchor = 0; // the other end of the selection; the caret when none
    int limit = 32767;      // characters
};

struct ListModel {
    std::vector<std::string> items;
    std::vector<bool> selected; // one flag per item
    int caret = -1;             // the current row: the focus rectangle, -1 for none
    int top = 0;                // the first row shown
    std::vector<int> tabStops;  // dialog units
};

// A read-only view of one window of the core.
struct WindowView {
    HWND handle = nullptr;
    WindowKind kind = WindowKind::Class;
    DWORD style = 0; // WS_VISIBLE and WS_DISABLED follow the window's state
    std::string text;
    // Top-level windows: the frame on the screen, the window manager's margins
    // included (as GetWindowRect answers). Child windows: the window in its
    // parent's client area.
    RECT rect;
    Margins frame;  // top-level windows: the margins last known
    RECT client;    // the client area inside the window's own area
    ShowState show = ShowState::Normal;
    LOGFONT font;   // the font of the window's text (dialogs and their controls)
    const IconData* icon = nullptr;  // top-level: the class icon; SS_ICON statics: the icon
    COLORREF background = RGB(255, 255, 255); // windows of registered classes
    bool hasBackground = false;
    bool redraw = true; // WM_SETREDRAW
    bool acceptsFiles = false; // DragAcceptFiles: files dropped on it are reported
    SIZE maxTrack{0, 0}; // top-level: the largest size the window takes (0: the screen's)
    ScrollBarView hscroll;
    ScrollBarView vscroll;
    // Controls.
    int check = 0;                 // check boxes and radio buttons: BST_ values
    bool looksDefault = false;     // push buttons: drawn as the default one
    EditModel edit;                // edits and the edit field of combo boxes
    ListModel list;                // list boxes and the lists of combo boxes
    int comboSelected = -1;        // combo boxes: the chosen row
    bool dropped = false;          // drop-down combo boxes: the list is open
};

// What changed in a window, for Driver::Changed.
enum Change : unsigned {
    kChangeText = 1u << 0,      // text, title, or the edit field's text
    kChangeStyle = 1u << 1,     // enabled, default look, redraw, accepting files
    kChangeShow = 1u << 2,      // visible, minimised, maximised
    kChangePlace = 1u << 3,     // rect and client area
    kChangeCheck = 1u << 4,
    kChangeSelection = 1u << 5, // the edit's caret and selection, the list's rows
    kChangeScroll = 1u << 6,    // scroll bars
    kChangeIcon = 1u << 7,
    kChangeDropped = 1u << 8,
    kChangeTabStops = 1u << 9,
};

// A change of a list's items (list boxes and the lists of combo boxes).
struct ListChange {
    enum class Kind { Inserted, Removed, Reset } kind = Kind::Reset;
    int index = 0;
};

// What the user did to a control in its view.
struct ControlEdit {
    enum class Kind {
        Clicked,         // a button was clicked
        EditChanged,     // the edit's text or selection: the text, caret and anchor below
        ListSelected,    // a list's selection: caret and selected below
        ListScrolled,    // a list's first shown row: row below
        DoubleClicked,   // a list's row (caret) was double-clicked
        ComboChose,      // a combo box's row was chosen: row below
        DroppedChanged,  // a drop-down list opened or closed: dropped below
    } kind = Kind::Clicked;
    std::string text;
    std::size_t caret = 0;
    std::size_t anchor = 0;
    int row = -1;
    std::vector<bool> selected;
    bool dropped = false;
};

// A surface to draw on (a window being painted or a printer's page), and a
// driver's view of one window. Only the driver knows what they hold: no class
// of these names is defined; a driver casts its own objects to them.
class Surface;
class NativeWindow;

// One drawing operation; coordinates are the surface's.
struct DrawOp {
    enum class Kind { Fill, Text, Line, Frame } kind = Kind::Fill;
    RECT rect;           // Fill, Frame: the area; Text: the clip rectangle when clipped
    POINT from;          // Line: the start; Text: the baseline's left end
    POINT to;            // Line: the end
    COLORREF color = 0;  // fill, line or text colour
    int width = 1;       // lines and frames
    const LOGFONT* font = nullptr;
    std::string_view text;
    bool clipped = false;
};

struct ScreenMetrics {
    RECT screen{0, 0, 1024, 768};
    RECT workArea{0, 0, 1024, 768};
    int scrollBar = 16;   // the width of a vertical bar, the height of a horizontal one
    int caption = 20;
    int logPixels = 96;
    COLORREF face = RGB(192, 192, 192); // the desktop's window grey
    COLORREF highlight = RGB(0, 0, 128);  // selected text: its background
    COLORREF highlightText = RGB(255, 255, 255);
};

// Sizes of the standard controls drawn in a font.
struct ControlMetrics {
    int listRowHeight = 16;
    int listFrame = 1;        // each side
    int comboFieldHeight = 22;
    int iconSize = 32;
};

struct MenuItemView {
    UINT id = 0;
    std::string text; // "&Close\tAlt+F4": a mnemonic, a shortcut after the tab
    bool separator = false;
    bool enabled = true;
};

enum class CursorKind { Arrow, Wait };

// The host clipboard's text (UTF-8).
class ClipboardHost {
  public:
    virtual ~ClipboardHost() = default;
    virtual std::string Text() = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void Clear() = 0;
    // At the end of a run: hands text the run owns to a keeper that outlives it.
    virtual void HandOver() = 0;
    // The keeper: takes the clipboard with the text and serves it until
    // another program takes it over; answers the exit status.
    virtual int Keep(const std::string& text) = 0;
};

// A printer of the host print system. A printer with a folder prints each
// job as a PDF file there (a printer that stands in for a real one in tests).
struct HostPrinterInfo {
    std::string name;
    std::string port;      // the device's address
    std::string pdfFolder;
};

// One print job on a host printer or into a PDF file. The first page begins
// with the job; the surface of the page being printed begins the next page
// after one was ejected.
class PrintJobHost {
  public:
    virtual ~PrintJobHost() = default;
    virtual RECT Page() = 0; // the printable area in device units
    // Begins the job; a PDF job writes the file at pdfPath.
    virtual bool Start(const std::string& document, const std::string& pdfPath) = 0;
    virtual Surface* PageSurface() = 0;
    virtual bool EjectPage() = 0; // a page where nothing was drawn comes out blank
    virtual bool Finish() = 0;
    virtual void Abort() = 0;
};

struct PageSettings {
    std::string pageSize;    // a page size name ("A4"), empty for the printer's own
    bool landscape = false;
};

class PrinterHost {
  public:
    virtual ~PrinterHost() = default;
    virtual std::vector<HostPrinterInfo> Printers() = 0;
    virtual std::string DefaultPrinter() = 0; // empty when none
    // The user's folder for documents, where PDF files go unless set otherwise.
    virtual std::string DocumentsFolder() = 0;
    // A job on a host printer, or (pdf) one that writes a PDF file.
    virtual std::unique_ptr<PrintJobHost> OpenJob(const std::string& printer, bool pdf,
                                                  const PageSettings& page, int resolution) = 0;
    // The host's page set-up dialog over a window; false when cancelled.
    virtual bool PageSetup(NativeWindow* owner, const std::string& printer,
                           PageSettings& page) = 0;
};

enum class DisplayMode {
    Interactive, // windows are shown; a display is required
    Headless,    // nothing is shown and no display is used
    HeadlessWithClipboard, // nothing is shown; a display serves the clipboard
};

// The core's side, called by a driver when the user did something.
class CoreEvents {
  public:
    virtual ~CoreEvents() = default;
    // A key pressed or let go in a window: its virtual key, the modifiers
    // (kMod bits below) and the text the key types (UTF-8).
    virtual void Key(HWND hwnd, bool press, WPARAM virtualKey, unsigned modifiers,
                     std::string_view text, bool autoRepeat) = 0;
    virtual void Paint(HWND hwnd, Surface* surface, const RECT& area) = 0;
    // A top-level window was moved, sized, minimised or maximised: its own
    // area on the screen and the window manager's margins around it.
    virtual void Placed(HWND hwnd, const RECT& area, const Margins& frame, ShowState show) = 0;
    // A scroll-bar gesture (WM_HSCROLL, WM_VSCROLL), a system command
    // (WM_SYSCOMMAND) or a right click asking for a menu (WM_CONTEXTMENU,
    // lParam the screen point).
    virtual void UserAction(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The mouse in the client area of a window of a registered class:
    // WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_MOUSEMOVE (while a
    // button is held, also outside the window) and WM_MOUSEWHEEL, with the
    // MK_ keys and buttons held (a wheel's turn in the high word) and the
    // point in the client area.
    virtual void Mouse(HWND hwnd, UINT message, WPARAM keys, POINT at) = 0;
    // Files dropped on a window that accepts them, at a point of its client
    // area (host paths).
    virtual void FilesDropped(HWND hwnd, POINT at, const std::vector<std::string>& paths) = 0;
    virtual void ControlEdited(HWND hwnd, const ControlEdit& edit) = 0;
    virtual void FocusIn(HWND hwnd) = 0;
    virtual void Activated(HWND hwnd) = 0;
};

// The modifier bits of Input.
constexpr unsigned kModShift = 1;
constexpr unsigned kModControl = 2;
constexpr unsigned kModAlt = 4;

class Driver {
  public:
    virtual ~Driver() = default;
    // Starts the host; false (after saying why on standard error) when it
    // cannot show what the mode needs.
    virtual bool Start(DisplayMode mode, CoreEvents& events) = 0;
    // Ends the host: the last call.
    virtual void Stop() = 0;

    // Native views of windows. A view is made for a window made after the
    // driver started, under its parent's (or owner's) view. A destroyed
    // window's view is hidden at once and destroyed later, when no call into
    // the program runs (never from inside a call the driver made to the core).
    virtual NativeWindow* Create(const WindowView& view, NativeWindow* parent, NativeWindow* owner) = 0;
    virtual void Destroy(NativeWindow* native) = 0;
    virtual void Changed(NativeWindow* native, const WindowView& view, unsigned what) = 0;
    virtual void ListChanged(NativeWindow* native, const WindowView& view, const ListChange& change) = 0;
    virtual void Invalidate(NativeWindow* native, const RECT& area) = 0;
    // Paints what is invalid (the area given) at once.
    virtual void UpdateNow(NativeWindow* native, const std::vector<RECT>& area) = 0;
    virtual void Scroll(NativeWindow* native, int dx, int dy) = 0;
    virtual void Focus(NativeWindow* native) = 0;
    virtual void Activate(NativeWindow* native) = 0;
    // Shows a menu at a screen point; answers the id of the item chosen, 0 for none.
    virtual UINT PopupMenu(NativeWindow* native, const std::vector<MenuItemView>& items, POINT at) = 0;

    // Waits for host events (block) or takes those pending, and hands them to
    // the core; false when no event can ever arrive.
    virtual bool Wait(bool block) = 0;
    virtual void Wake() = 0;

    // Fonts, drawing and the screen.
    virtual LOGFONT StockFont(int which) = 0; // SYSTEM_FONT, SYSTEM_FIXED_FONT
    virtual TEXTMETRIC Metrics(const LOGFONT& font) = 0;
    // The size of a text in a font; with a width, wrapped at words to it.
    virtual SIZE Extent(const LOGFONT& font, std::string_view text, int wrapWidth) = 0;
    virtual void Draw(Surface* surface, const DrawOp& op) = 0;
    virtual ScreenMetrics Screen() = 0;
    virtual ControlMetrics Controls(const LOGFONT& font) = 0;
    virtual void Beep() = 0;
    virtual void SetCursor(CursorKind cursor) = 0;

    // Host services; null when the host has none.
    virtual ClipboardHost* Clipboard() = 0;
    virtual PrinterHost* Printers() = 0;
    // The help viewer on a help file the core could read: HELP_CONTEXT,
    // HELP_INDEX or HELP_QUIT.
    virtual void Help(const std::string& file, UINT command, DWORD data) = 0;
};

// The module's one entry: the driver of this build, or null when the module
// was built from other sources than the program (buildId differs).
using DriverEntry = Driver* (*)(const char* buildId);
constexpr const char* kDriverEntryName = "VeskDisplayDriver";

} // namespace layer
