// The null driver. Windows it "shows" still get their WM_PAINT, with nothing
// to draw on, when the queue runs dry, as they would on a screen.
#include "platform/drivers/null_driver.h"

#include "platform/core/region.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace layer {
namespace {

// What the null driver keeps of a window: what waits to be painted.
struct NullView {
    // Holds a reference to the core's window state, so later reads of client follow the window;
    // CollectGarbage destroys the view before deleting that window.
    explicit NullView(const WindowView& shown) : view(shown) {}
    const WindowView& view;
    Region pending;
};

// The NativeWindow handle is only the NullView pointer cast.
NullView* ViewOf(NativeWindow* native) {
    return reinterpret_cast<NullView*>(native);
}

// Every character of every font is this wide and high.
constexpr int kCharWidth = 8;
constexpr int kAscent = 13;
constexpr int kDescent = 3;

// Counts bytes that are not UTF-8 continuation bytes, so a two-byte é counts as one character.
int Characters(std::string_view text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

class Null : public Driver {
  public:
    bool Start(DisplayMode, CoreEvents& events) override {
        m_events = &events;
        return true;
    }
    void Stop() override {}

    // Parent and owner views are ignored; the list is what Wait looks through.
    NativeWindow* Create(const WindowView& view, NativeWindow*, NativeWindow*) override {
        m_views.push_back(new NullView(view));
        return reinterpret_cast<NativeWindow*>(m_views.back());
    }
    // Leaving m_views before deletion is what lets Wait skip a view destroyed while another
    // paints.
    void Destroy(NativeWindow* native) override {
        std::erase(m_views, ViewOf(native));
        delete ViewOf(native);
    }
    void Changed(NativeWindow*, const WindowView&, unsigned) override {}
    void ListChanged(NativeWindow*, const WindowView&, const ListChange&) override {}
    void Invalidate(NativeWindow* native, const RECT& area) override {
        ViewOf(native)->pending.Add(area);
    }
    void UpdateNow(NativeWindow* native, const std::vector<RECT>&) override {
        Paint(ViewOf(native));
    }
    // Any scroll repaints the whole client area, from (0, 0).
    void Scroll(NativeWindow* native, int, int) override {
        const RECT& client = ViewOf(native)->view.client;
        ViewOf(native)->pending.Add(
            RECT{0, 0, client.right - client.left, client.bottom - client.top});
    }
    void Focus(NativeWindow*) override {}
    void Activate(NativeWindow*) override {}
    UINT PopupMenu(NativeWindow*, const std::vector<MenuItemView>&, POINT) override { return 0; }

    // Nothing can arrive; what waits to be painted is painted.
    bool Wait(bool) override {
        // Painting calls into the program, which may destroy views, so a copy is walked and each
        // view is checked against m_views first; the answer tells whether anything was painted.
        bool painted = false;
        std::vector<NullView*> views = m_views;
        for (NullView* view : views)
            if (std::find(m_views.begin(), m_views.end(), view) != m_views.end() &&
                !view->pending.Empty()) {
                Paint(view);
                painted = true;
            }
        return painted;
    }
    void Wake() override {}

    LOGFONT StockFont(int which) override {
        LOGFONT font;
        // Negative, so in LOGFONT terms it asks for a character height of kAscent; only
        // SYSTEM_FIXED_FONT is fixed-pitch.
        font.lfHeight = -kAscent;
        font.lfWeight = FW_NORMAL;
        bool fixed = which == SYSTEM_FIXED_FONT;
        font.lfPitchAndFamily = fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS;
        std::snprintf(font.lfFaceName, LF_FACESIZE, "%s", fixed ? "Monospace" : "Sans");
        return font;
    }
    TEXTMETRIC Metrics(const LOGFONT&) override {
        TEXTMETRIC metrics;
        metrics.tmHeight = kAscent + kDescent;
        metrics.tmAscent = kAscent;
        metrics.tmDescent = kDescent;
        metrics.tmAveCharWidth = kCharWidth;
        metrics.tmMaxCharWidth = kCharWidth;
        return metrics;
    }
    // Wrapped text breaks at the last space that fits, else inside the word.
    SIZE Extent(const LOGFONT&, std::string_view text, int wrapWidth) override {
        // A line over perLine characters counts as its length over perLine, rounded up: wrapWidth
        // 40 gives 5 per line, and "hello world\nab" gives 3 + 1 lines, SIZE{40, 64}. Empty text
        // is one empty line, a trailing newline adds one, and a wrapWidth of zero or less never
        // wraps.
        int perLine = wrapWidth > 0 ? std::max(1, wrapWidth / kCharWidth) : 0;
        int widest = 0;
        int lines = 0;
        std::size_t at = 0;
        do {
            std::size_t end = text.find('\n', at);
            std::string_view line = text.substr(at, end == std::string_view::npos ? end : end - at);
            at = end == std::string_view::npos ? text.size() + 1 : end + 1;
            int length = Characters(line);
            if (perLine == 0 || length <= perLine) {
                widest = std::max(widest, length);
                ++lines;
                continue;
            }
            widest = perLine;
            lines += (length + perLine - 1) / perLine;
        } while (at <= text.size());
        return SIZE{widest * kCharWidth, lines * (kAscent + kDescent)};
    }
    void Draw(Surface*, const DrawOp&) override {}
    ScreenMetrics Screen() override { return ScreenMetrics{}; }
    ControlMetrics Controls(const LOGFONT&) override { return ControlMetrics{}; }
    void Beep() override {}
    void SetCursor(CursorKind) override {}

    ClipboardHost* Clipboard() override { return nullptr; }
    PrinterHost* Printers() override { return nullptr; }
    void Help(const std::string&, UINT, DWORD) override {}

  private:
    // The pending region becomes its bounding rectangle and is cleared before the call, so
    // anything invalidated during the paint waits for a later Wait; the surface is null, and
    // nothing is painted before Start.
    void Paint(NullView* view) {
        if (view->pending.Empty() || m_events == nullptr)
            return;
        RECT area = view->pending.Bounds();
        view->pending.Clear();
        m_events->Paint(view->view.handle, nullptr, area);
    }

    CoreEvents* m_events = nullptr;
    std::vector<NullView*> m_views; // in the order made
};

} // namespace

// One driver for the whole process, made on first use.
Driver& NullDriver() {
    static Null driver;
    return driver;
}

} // namespace layer
