// The test drivers: each wraps a real driver (null or Qt) and stands where
// the user is, answering message boxes, menus and modal dialogs when the
// program waits for input. Input goes in through the driver the test runs
// on: as the toolkit's own events on Qt, as the driver's reports on null.
#include "support/layer_testing.h"

#include "platform/core/controls.h"
#include "platform/core/core_events.h"
#include "platform/core/dialog.h"
#include "platform/core/driver_loader.h"
#include "platform/core/message_box.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "platform/core/window_object.h"
#include "platform/drivers/null_driver.h"
#include "platform/drivers/qt/qt_testing.h"

#include <algorithm>
#include <map>

using namespace layer;

namespace {

// State shared by the hook setters, ActAsUser and the wrapper's Create and PopupMenu;
// TestResetLayer clears all of it by assigning an empty Hooks.
struct Hooks {
    std::function<int(const MessageBoxCall&)> messageBox;
    std::function<int(const std::vector<std::string>&)> menu;
    std::function<void(HWND)> nextDialog;
    std::vector<HWND> dialogsSince; // dialogs made since nextDialog was set
};

// A function-local static, so the hooks exist at first use whichever test support code reaches
// them first.
Hooks& H() {
    static Hooks hooks;
    return hooks;
}

// A dialog counts as a message box only when it holds a child with the message box text id.
bool IsMessageBox(HWND dialog) {
    return GetDlgItem(dialog, kMessageBoxTextId) != nullptr;
}

// What the box says, read as the user reads it: its text, its caption, its
// icon and its buttons.
MessageBoxCall ReadMessageBox(HWND box) {
    MessageBoxCall call;
    call.owner = GetWindow(box, GW_OWNER);
    call.text = WindowText(GetDlgItem(box, kMessageBoxTextId));
    call.caption = WindowText(box);
    GetWindowRect(box, &call.rect);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        // Only children whose type bits equal SS_ICON count as the icon.
        if (!(GetWindowStyle(child) & SS_ICON) || (GetWindowStyle(child) & SS_TYPEMASK) != SS_ICON)
            continue;
        std::string icon = WindowText(child);
        // The icon's text after its first character is read as a number: a text of "x32515" gives
        // 32515 and so MB_ICONEXCLAMATION, while a text of one character, or a number not listed,
        // adds no icon flag.
        int number = icon.size() > 1 ? std::atoi(icon.c_str() + 1) : 0;
        call.type |= number == 32513   ? MB_ICONHAND
                     : number == 32514 ? MB_ICONQUESTION
                     : number == 32515 ? MB_ICONEXCLAMATION
                     : number == 32516 ? MB_ICONASTERISK
                                       : 0;
    }
    // The button set is found from the most telling button down: Abort means abort/retry/ignore,
    // Yes means yes/no with or without Cancel, Retry means retry/cancel, a lone Cancel means
    // OK/cancel, and a box with none of them leaves the button bits zero, as MB_OK is.
    bool yes = GetDlgItem(box, IDYES) != nullptr;
    bool cancel = GetDlgItem(box, IDCANCEL) != nullptr;
    bool retry = GetDlgItem(box, IDRETRY) != nullptr;
    if (GetDlgItem(box, IDABORT) != nullptr)
        call.type |= MB_ABORTRETRYIGNORE;
    else if (yes)
        call.type |= cancel ? MB_YESNOCANCEL : MB_YESNO;
    else if (retry)
        call.type |= MB_RETRYCANCEL;
    else if (cancel)
        call.type |= MB_OKCANCEL;
    return call;
}

// The top-level dialogs that are up and take input, newest first.
std::vector<HWND> DialogsUp() {
    // Keeps only layer dialogs that are visible, enabled and not yet destroyed, so a dialog
    // disabled under a modal child is skipped.
    std::vector<HWND> dialogs;
    for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top != nullptr;
         top = GetWindow(top, GW_HWNDNEXT)) {
        Window* window = Find(top);
        if (window != nullptr && window->kind == WindowKind::Dialog &&
            (window->style & WS_VISIBLE) && !(window->style & WS_DISABLED) && !window->destroyed)
            dialogs.push_back(top);
    }
    // Reversed so the last window in the desktop's child list comes first and ActAsUser deals with
    // it before the others.
    std::reverse(dialogs.begin(), dialogs.end());
    return dialogs;
}

// What the user does when the program waits: answers a message box, or works
// the dialog a test waited for. True when something was done.
bool ActAsUser() {
    // Does at most one thing per call, on the first dialog in DialogsUp that qualifies; message
    // boxes are answered only when a hook is set, otherwise they are left to the test's other
    // waits.
    Hooks& hooks = H();
    for (HWND dialog : DialogsUp()) {
        if (IsMessageBox(dialog) && hooks.messageBox) {
            int answer = hooks.messageBox(ReadMessageBox(dialog));
            EndDialog(dialog, answer);
            return true;
        }
        // Only dialogs made since OnNextDialog qualify, so a dialog that was already up when the
        // action was set is never handed to it.
        bool waitedFor = std::find(hooks.dialogsSince.begin(), hooks.dialogsSince.end(),
                                   dialog) != hooks.dialogsSince.end();
        if (waitedFor && hooks.nextDialog) {
            // The action is taken out and the record cleared before it runs, so a message loop
            // inside the action won't run it again, and the action may itself call OnNextDialog
            // for a dialog it opens.
            std::function<void(HWND)> action = std::move(hooks.nextDialog);
            hooks.nextDialog = nullptr;
            hooks.dialogsSince.clear();
            action(dialog);
            return true;
        }
    }
    return false;
}

// Forwards every call to the inner driver except Stop, Create, PopupMenu and Wait, which it uses
// to record dialogs, answer menus and act as the user.
class TestDriverWrapper : public Driver {
  public:
    explicit TestDriverWrapper(Driver& inner) : m_inner(inner) {}

    bool Start(DisplayMode mode, CoreEvents& events) override { return m_inner.Start(mode, events); }
    // Stopping is left out so the inner driver keeps running when the layer stops using the
    // wrapper; StopTestLayer stops the Qt driver itself.
    void Stop() override {}

    NativeWindow* Create(const WindowView& view, NativeWindow* parent, NativeWindow* owner) override {
        // Dialogs are recorded only while a next-dialog action waits for one.
        if (view.kind == WindowKind::Dialog && H().nextDialog)
            H().dialogsSince.push_back(view.handle);
        return m_inner.Create(view, parent, owner);
    }
    void Destroy(NativeWindow* native) override { m_inner.Destroy(native); }
    void Changed(NativeWindow* native, const WindowView& view, unsigned what) override {
        m_inner.Changed(native, view, what);
    }
    void ListChanged(NativeWindow* native, const WindowView& view, const ListChange& change) override {
        m_inner.ListChanged(native, view, change);
    }
    void Invalidate(NativeWindow* native, const RECT& area) override {
        m_inner.Invalidate(native, area);
    }
    void UpdateNow(NativeWindow* native, const std::vector<RECT>& area) override {
        m_inner.UpdateNow(native, area);
    }
    void Scroll(NativeWindow* native, int dx, int dy) override { m_inner.Scroll(native, dx, dy); }
    void Focus(NativeWindow* native) override { m_inner.Focus(native); }
    void Activate(NativeWindow* native) override { m_inner.Activate(native); }
    // Separators are hidden from the hook and its answer indexes the remaining items: for Open, a
    // separator and Close, an answer of 1 picks Close's id, while a negative or too large answer
    // picks nothing, as 0.
    UINT PopupMenu(NativeWindow* native, const std::vector<MenuItemView>& items, POINT at) override {
        if (!H().menu)
            return m_inner.PopupMenu(native, items, at);
        std::vector<const MenuItemView*> shown;
        std::vector<std::string> texts;
        for (const MenuItemView& item : items)
            if (!item.separator) {
                shown.push_back(&item);
                texts.push_back(item.text);
            }
        int chosen = H().menu(texts);
        return chosen >= 0 && chosen < static_cast<int>(shown.size()) ? shown[chosen]->id : 0;
    }

    // Acting for the user counts as progress, so the inner driver is not asked to wait or block in
    // that round.
    bool Wait(bool block) override {
        if (ActAsUser())
            return true;
        return m_inner.Wait(block);
    }
    void Wake() override { m_inner.Wake(); }

    LOGFONT StockFont(int which) override { return m_inner.StockFont(which); }
    TEXTMETRIC Metrics(const LOGFONT& font) override { return m_inner.Metrics(font); }
    SIZE Extent(const LOGFONT& font, std::string_view text, int wrapWidth) override {
        return m_inner.Extent(font, text, wrapWidth);
    }
    void Draw(Surface* surface, const DrawOp& op) override { m_inner.Draw(surface, op); }
    ScreenMetrics Screen() override { return m_inner.Screen(); }
    ControlMetrics Controls(const LOGFONT& font) override { return m_inner.Controls(font); }
    void Beep() override { m_inner.Beep(); }
    void SetCursor(CursorKind cursor) override { m_inner.SetCursor(cursor); }

    ClipboardHost* Clipboard() override { return m_inner.Clipboard(); }
    PrinterHost* Printers() override { return m_inner.Printers(); }
    void Help(const std::string& file, UINT command, DWORD data) override {
        m_inner.Help(file, command, data);
    }

  private:
    Driver& m_inner;
};

TestDriverWrapper& NullWrapper() {
    static TestDriverWrapper wrapper(NullDriver());
    return wrapper;
}

// The Qt driver starts once, offscreen, the first time a test needs it.
Driver* QtWrapper(DisplayMode) {
    // The wrapper is made once and kept for the program; when Start fails nothing is kept, so a
    // later call tries to start Qt again.
    static TestDriverWrapper* wrapper = nullptr;
    if (wrapper == nullptr) {
        Driver& qt = layer::qt::TestQtDriver();
        if (!qt.Start(DisplayMode::Headless, Events()))
            return nullptr;
        wrapper = new TestDriverWrapper(qt);
    }
    return wrapper;
}

bool OnQtDriver() {
    return DisplayDriverLoaded();
}

// Whether the Qt driver shows a window: input to it goes through the toolkit.
// (A window made before the Qt driver was loaded stays with the null driver.)
bool ShownByQt(HWND hwnd) {
    Window* window = Find(hwnd);
    return window != nullptr && window->native != nullptr &&
           window->nativeDriver == QtWrapper(DisplayMode::Headless);
}

NativeWindow* NativeOf(HWND hwnd) {
    Window* window = Find(hwnd);
    return window ? window->native : nullptr;
}

// The window keys go to: the focus, else the active window.
HWND KeyTarget() {
    HWND focus = GetFocus();
    return focus ? focus : GetActiveWindow();
}

// The text a key gives: Control with a letter gives its control character (Control+C gives
// character 3) and nothing for other keys, a letter gives lower case unless Shift is held, a digit
// gives itself, Shift+Tab gives nothing, and a key not listed gives no text.
std::string KeyText(WPARAM vk, bool shift, bool control) {
    if (control)
        return vk >= 'A' && vk <= 'Z' ? std::string(1, static_cast<char>(vk - 'A' + 1))
                                      : std::string();
    if (vk >= 'A' && vk <= 'Z')
        return std::string(1, static_cast<char>(shift ? vk : vk - 'A' + 'a'));
    if (vk >= '0' && vk <= '9')
        return std::string(1, static_cast<char>(vk));
    switch (vk) {
    case VK_BACK:
        return "\b";
    case VK_TAB:
        return shift ? std::string() : "\t";
    case VK_RETURN:
        return "\r";
    case VK_ESCAPE:
        return "\x1b";
    case VK_SPACE:
        return " ";
    default:
        return std::string();
    }
}

// A window Qt shows gets the toolkit's own key event; otherwise the key is reported down and then
// up to the focus or active window, and with neither the key goes nowhere.
void Key(WPARAM vk, bool shift, bool control, bool alt, const std::string& text) {
    HWND target = KeyTarget();
    if (ShownByQt(target)) {
        layer::qt::QtTestKey(NativeOf(target), vk, shift, control, alt, text);
        return;
    }
    if (target == nullptr)
        return;
    unsigned modifiers = (shift ? kModShift : 0u) | (control ? kModControl : 0u) |
                         (alt ? kModAlt : 0u);
    Events().Key(target, true, vk, modifiers, text, false);
    Events().Key(target, false, vk, modifiers, text, false);
}

void EditControl(HWND hwnd, const ControlEdit& change) {
    Events().ControlEdited(hwnd, change);
}

// Looks are the Qt driver's: a window it does not show has none.
bool ShownByQtFor(HWND hwnd, const char* what) {
    if (ShownByQt(hwnd))
        return true;
    ADD_FAILURE() << what << " needs a window the Qt driver shows";
    return false;
}

} // namespace

void UseTestDriver(TestDriver driver) {
    if (driver == TestDriver::Qt)
        UseDisplayDriver(QtWrapper(DisplayMode::Headless));
    else
        UseDisplayDriver(nullptr);
}

TestDriver CurrentTestDriver() {
    return OnQtDriver() ? TestDriver::Qt : TestDriver::Null;
}

// Names the parameterized test instances by driver.
std::string DriverName(const testing::TestParamInfo<TestDriver>& info) {
    return info.param == TestDriver::Qt ? "Qt" : "Null";
}

void SetMessageBoxHook(std::function<int(const MessageBoxCall&)> hook) {
    H().messageBox = std::move(hook);
}

void SetMenuHook(std::function<int(const std::vector<std::string>&)> hook) {
    H().menu = std::move(hook);
}

// Clearing the record means only dialogs made after this call can receive the action.
void OnNextDialog(std::function<void(HWND dialog)> action) {
    H().nextDialog = std::move(action);
    H().dialogsSince.clear();
}

void TestPressKey(WPARAM virtualKey, bool shift, bool control, bool alt) {
    Key(virtualKey, shift, control, alt, KeyText(virtualKey, shift, control));
}

// Splits the UTF-8 text into characters, joining each lead byte with the continuation bytes after
// it, so "é" goes as one key with both of its bytes as text. A lower-case letter goes as its
// upper-case key code without Shift, an upper-case letter with Shift, a digit as itself, a space
// as VK_SPACE and anything else as key 0 carrying only its text: "aB" gives key A with text "a",
// then Shift+B with text "B".
void TestTypeText(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t length = 1;
        while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
            ++length;
        std::string character = text.substr(at, length);
        at += length;
        char c = character[0];
        bool upper = c >= 'A' && c <= 'Z';
        WPARAM vk = (c >= 'a' && c <= 'z')   ? static_cast<WPARAM>(c - 'a' + 'A')
                    : upper || (c >= '0' && c <= '9') ? static_cast<WPARAM>(c)
                    : c == ' '                          ? VK_SPACE
                                                        : 0;
        Key(vk, upper, false, false, character);
    }
}

void TestActivate(HWND hwnd) {
    Events().Activated(hwnd);
}

void TestDropFiles(HWND hwnd, POINT at, const std::vector<std::string>& paths) {
    if (ShownByQt(hwnd))
        layer::qt::QtTestDropFiles(NativeOf(hwnd), at, paths);
    else
        Events().FilesDropped(hwnd, at, paths);
}

void TestMouse(HWND hwnd, UINT message, POINT at, WPARAM keys) {
    if (ShownByQt(hwnd)) {
        layer::qt::QtTestMouse(NativeOf(hwnd), message, keys, at);
        return;
    }
    // On the null driver other mouse messages are reported with the client point as given.
    if (message != WM_CONTEXTMENU) {
        Events().Mouse(hwnd, message, keys, at);
        return;
    }
    // The context menu action carries screen coordinates, packed as low and high words, so the
    // point is converted first.
    ClientToScreen(hwnd, &at);
    Events().UserAction(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                        MAKELONG(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
}

// On the null driver a button is pressed by reporting an empty edit to it, and any other window is
// only given the focus.
void TestClick(HWND hwnd) {
    if (ShownByQt(hwnd)) {
        layer::qt::QtTestClick(NativeOf(hwnd));
        return;
    }
    Window* window = Find(hwnd);
    if (window == nullptr)
        return;
    if (window->kind == WindowKind::Button) {
        EditControl(hwnd, ControlEdit{});
        return;
    }
    Events().FocusIn(hwnd);
}

void TestDoubleClickListItem(HWND list, int index) {
    if (ShownByQt(list)) {
        layer::qt::QtTestDoubleClickListItem(NativeOf(list), index);
        return;
    }
    // An unknown window, a window that is not a list box, or a row outside the list does nothing.
    Window* window = Find(list);
    if (window == nullptr || window->kind != WindowKind::ListBox || index < 0 ||
        index >= static_cast<int>(window->list.items.size()))
        return;
    // A click selects the row (in a list of several selections it toggles it).
    ControlEdit select;
    select.kind = ControlEdit::Kind::ListSelected;
    select.row = index;
    // Starts from the list's present selection: in a multiple-selection list rows [true, false]
    // clicked at row 0 become [false, false], while a single-selection list ends with only the
    // clicked row selected.
    select.selected = window->list.selected;
    if (window->style & LBS_MULTIPLESEL)
        select.selected[static_cast<std::size_t>(index)] =
            !select.selected[static_cast<std::size_t>(index)];
    else
        std::fill(select.selected.begin(), select.selected.end(), false),
            select.selected[static_cast<std::size_t>(index)] = true;
    EditControl(list, select);
    ControlEdit twice;
    twice.kind = ControlEdit::Kind::DoubleClicked;
    // The double click is reported after the selection, so the dialog sees the row already chosen.
    EditControl(list, twice);
}

void TestScrollBarAction(HWND hwnd, int bar, WPARAM code) {
    if (ShownByQt(hwnd)) {
        layer::qt::QtTestScrollBarAction(NativeOf(hwnd), bar, code);
        return;
    }
    Events().UserAction(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, code, 0);
}

void TestDragThumb(HWND hwnd, int bar, int position, bool release) {
    if (ShownByQt(hwnd)) {
        layer::qt::QtTestDragThumb(NativeOf(hwnd), bar, position, release);
        return;
    }
    // The thumb follows the drag, as far as it moves, then is let go where it is.
    static std::map<std::pair<HWND, int>, int> dragged;
    auto key = std::make_pair(hwnd, bar);
    auto held = dragged.find(key);
    // A new drag starts from the bar's present position.
    int from = held != dragged.end() ? held->second : GetScrollPos(hwnd, bar);
    UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    LPARAM at = MAKELONG(static_cast<WORD>(position), 0);
    // Tracking is reported only when the thumb moves: from 5, a drag to 5 reports nothing, and a
    // later drag to 8 with release reports tracking at 8, then the final position 8 and the end of
    // scrolling.
    if (position != from)
        Events().UserAction(hwnd, message, SB_THUMBTRACK, at);
    dragged[key] = position;
    if (!release)
        return;
    dragged.erase(key);
    Events().UserAction(hwnd, message, SB_THUMBPOSITION, at);
    Events().UserAction(hwnd, message, SB_ENDSCROLL, 0);
}

// Each of three rounds first lets the driver wait without blocking, which is where ActAsUser
// answers boxes and dialogs, then drains the queue, so messages posted while others were
// dispatched are handled in a later round.
void TestPumpMessages() {
    for (int round = 0; round < 3; ++round) {
        CurrentDriver().Wait(false);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The quit message is posted again so the loop that ought to see it still does,
                // and the pump stops at once.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            HWND top = msg.hwnd;
            // Climbs the parent chain to the message's top-level window, so keys inside a dialog's
            // controls go through its dialog navigation.
            for (Window* w = Find(msg.hwnd); w != nullptr; w = Find(w->parent))
                top = w->handle;
            Window* topWindow = Find(top);
            if (topWindow != nullptr && topWindow->kind == WindowKind::Dialog &&
                IsDialogMessage(top, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

// The list is read again after each destroy because destroying one window may take others with it.
void TestResetLayer() {
    while (!TopLevelWindows().empty())
        DestroyWindow(TopLevelWindows().back());
    CollectGarbage();
    ForgetProgramClasses();
    DiscardMessages();
    // Hooks go back to empty, so no answer or action set by one test carries into the next.
    H() = Hooks{};
    if (OnQtDriver()) {
        layer::qt::QtTestLetProcessClipboardServe(false);
        layer::qt::QtTestStandInPrinters({}, "");
    }
    UseDisplayDriver(nullptr);
}

bool TestNeedsPaint(HWND hwnd, POINT point) {
    Window* window = Find(hwnd);
    return window != nullptr && window->invalid.Contains(point);
}

void TestSelectInView(HWND edit, int startCharacter, int length) {
    if (ShownByQtFor(edit, "TestSelectInView"))
        layer::qt::QtTestSelectInView(NativeOf(edit), startCharacter, length);
}

std::string TestSelectedInView(HWND edit) {
    return ShownByQtFor(edit, "TestSelectedInView") ? layer::qt::QtTestSelectedInView(NativeOf(edit))
                                                    : std::string();
}

// The layer's own flag must be set; on Qt the toolkit must also show the button as default.
bool TestLooksDefault(HWND button) {
    Window* window = Find(button);
    if (window == nullptr || !window->looksDefault)
        return false;
    return !ShownByQt(button) || layer::qt::QtTestLooksDefault(window->native);
}

bool TestGrabWindow(HWND hwnd, const std::string& pngPath) {
    return ShownByQtFor(hwnd, "TestGrabWindow") && layer::qt::QtTestGrab(NativeOf(hwnd), pngPath);
}

bool TestDrawsFocusFrame(HWND control) {
    return ShownByQtFor(control, "TestDrawsFocusFrame") &&
           layer::qt::QtTestDrawsFocusFrame(NativeOf(control));
}

bool TestHasOwnIcon(HWND hwnd) {
    return ShownByQtFor(hwnd, "TestHasOwnIcon") && layer::qt::QtTestHasOwnIcon(NativeOf(hwnd));
}

unsigned TestPixel(HWND hwnd, int x, int y) {
    return ShownByQtFor(hwnd, "TestPixel") ? layer::qt::QtTestPixel(NativeOf(hwnd), x, y) : 0;
}

std::string TestStaticText(HWND control) {
    return ShownByQtFor(control, "TestStaticText") ? layer::qt::QtTestStaticText(NativeOf(control))
                                                   : std::string();
}

bool TestListShowsWholeRows(HWND list) {
    return ShownByQtFor(list, "TestListShowsWholeRows") &&
           layer::qt::QtTestListShowsWholeRows(NativeOf(list));
}

std::vector<std::string> TestHelpListItems() {
    return OnQtDriver() ? layer::qt::QtTestHelpListItems() : std::vector<std::string>{};
}

void TestHelpPressKey(WPARAM virtualKey) {
    if (OnQtDriver())
        layer::qt::QtTestHelpPressKey(virtualKey);
}

std::string TestHelpShown() {
    if (!OnQtDriver())
        ADD_FAILURE() << "TestHelpShown needs the Qt driver";
    // After recording the failure the call still answers, with empty text on the null driver.
    return OnQtDriver() ? layer::qt::QtTestHelpShown() : std::string();
}

// Turning serving on switches to the Qt driver first; turning it off leaves the driver as it is.
void TestLetProcessClipboardServe(bool on) {
    if (on)
        UseTestDriver(TestDriver::Qt);
    if (OnQtDriver())
        layer::qt::QtTestLetProcessClipboardServe(on);
}

void TestSetHostPrinters(std::vector<TestHostPrinter> printers, std::string defaultName) {
    // Nothing is set when the printing driver can't be had.
    if (!RequireDriver(Need::Printing))
        return;
    std::vector<HostPrinterInfo> standIns;
    for (const TestHostPrinter& printer : printers)
        standIns.push_back({printer.name, printer.name, printer.directory});
    layer::qt::QtTestStandInPrinters(std::move(standIns), std::move(defaultName));
}

// The Qt driver starts with the program, before any test changes the
// environment it reads (its runtime folder goes where $TMPDIR says).
bool StartTestLayer() {
    // The base driver and driver source are set before startup so the platform starts with them;
    // the result is true only when both the platform and the Qt driver start.
    SetBaseDriver(&NullWrapper());
    SetDriverSource(QtWrapper);
    return PlatformStartup(DisplayMode::Headless) && QtWrapper(DisplayMode::Headless) != nullptr;
}

void StopTestLayer() {
    // Leaves the display driver before shutting down, then stops Qt directly because the wrapper's
    // Stop does nothing.
    UseDisplayDriver(nullptr);
    PlatformShutdown();
    layer::qt::TestQtDriver().Stop();
}
