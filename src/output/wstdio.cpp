// The output window: its class, window procedure, writes and scrolling.
#include "output/wstdio.h"

#include "platform/core/gdi.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "platform/host/wsprintf.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>

namespace {

constexpr LPCSTR kClassName = "WStdIO";
constexpr LPCSTR kObjectProperty = "WStdIO";
constexpr std::size_t kKeyboardCapacity = 256;
constexpr int kHorizontalPage = 8;
constexpr std::size_t kFormatBuffer = 1024;

void RegisterWindowClass(HINSTANCE instance) {
    WNDCLASS wc;
    if (GetClassInfo(instance, kClassName, &wc))
        return;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WSTDIOWINPROC;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = kClassName;
    RegisterClass(&wc);
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The characters of a line from column first on, at most count of them: the
// part of the line that a row of the window shows.
std::string_view ShownPart(std::string_view line, int first, int count) {
    std::size_t begin = 0;
    for (int skipped = 0; begin < line.size() && skipped < first; ++skipped)
        do
            ++begin;
        while (begin < line.size() && IsContinuationByte(line[begin]));
    std::size_t end = begin;
    for (int taken = 0; end < line.size() && taken < count; ++taken)
        do
            ++end;
        while (end < line.size() && IsContinuationByte(line[end]));
    return line.substr(begin, end - begin);
}

// The scroll message each scrolling key stands for.
struct ScrollKey {
    WPARAM key;
    UINT message;
    WPARAM code;
};
constexpr ScrollKey kScrollKeys[] = {
    {VK_PRIOR, WM_VSCROLL, SB_PAGEUP}, {VK_NEXT, WM_VSCROLL, SB_PAGEDOWN},
    {VK_END, WM_VSCROLL, SB_BOTTOM},   {VK_HOME, WM_VSCROLL, SB_TOP},
    {VK_UP, WM_VSCROLL, SB_LINEUP},    {VK_DOWN, WM_VSCROLL, SB_LINEDOWN},
    {VK_LEFT, WM_HSCROLL, SB_PAGEUP},  {VK_RIGHT, WM_HSCROLL, SB_PAGEDOWN},
};

} // namespace

LRESULT WSTDIOWINPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* output = static_cast<WStdIO*>(GetProp(hwnd, kObjectProperty));
    if (message == WM_CREATE) {
        output = static_cast<WStdIO*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
        output->OnCreate(hwnd);
        return 0;
    }
    if (output == nullptr)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_DESTROY: {
        bool ownedByWindow = output->m_ownedByWindow;
        output->OnDestroy();
        if (ownedByWindow)
            delete output;
        return 0;
    }
    case WM_SIZE:
        output->OnSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_PAINT:
        output->OnPaint();
        return 0;
    case WM_KEYDOWN:
        for (const ScrollKey& scroll : kScrollKeys)
            if (scroll.key == wParam) {
                SendMessage(hwnd, scroll.message, scroll.code, 0);
                return 0;
            }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR:
        if (output->m_keyboard) {
            char typed = static_cast<char>(LOBYTE(wParam));
            CharQueuePut(*output->m_keyboard, &typed, 1);
        }
        return 0;
    case WM_HSCROLL:
        output->OnScroll(SB_HORZ, wParam, LOWORD(lParam));
        return 0;
    case WM_VSCROLL:
        output->OnScroll(SB_VERT, wParam, LOWORD(lParam));
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

std::unique_ptr<WStdIO> WStdIO::Create(HINSTANCE instance, LPCSTR title, WORD bufferSize,
                                       DWORD style, int x, int y, int width, int height,
                                       HWND parent) {
    std::unique_ptr<WStdIO> output(new (std::nothrow) WStdIO);
    if (!output)
        return nullptr;
    RegisterWindowClass(instance);
    // WM_CREATE records the window in the object, so that the messages sent
    // while the window is being made find it.
    if (CreateWindow(kClassName, title, style, x, y, width, height, parent, nullptr, instance,
                     output.get()) == nullptr)
        return output;
    try {
        TextRingListener& listener = *output;
        output->m_ring = std::make_unique<TextRing>(bufferSize, listener);
    } catch (const std::bad_alloc&) {
        return output;
    }
    output->m_keyboard = CharQueueCreate(kKeyboardCapacity);
    output->m_created = true;
    return output;
}

void WStdIO::StayOpen(std::unique_ptr<WStdIO> output) {
    if (!output || output->m_window == nullptr)
        return;
    output->m_ownedByWindow = true;
    static_cast<void>(output.release());
}

WStdIO::~WStdIO() {
    FreeBuffers();
    if (m_window != nullptr)
        DestroyWindow(m_window);
}

int WStdIO::Printf(const char* format, ...) {
    if (m_ring == nullptr) {
        PumpMessages();
        return -1;
    }
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    char buffer[kFormatBuffer];
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string longer;
    if (length >= static_cast<int>(sizeof buffer)) {
        longer.resize(static_cast<std::size_t>(length));
        std::vsnprintf(longer.data(), longer.size() + 1, format, again);
    }
    va_end(again);
    if (length < 0) {
        PumpMessages();
        return -1;
    }
    return Write(longer.empty() ? std::string_view(buffer, static_cast<std::size_t>(length))
                                : std::string_view(longer));
}

int WStdIO::WinPrintf(const char* format, ...) {
    if (m_ring == nullptr) {
        PumpMessages();
        return -1;
    }
    va_list args;
    va_start(args, format);
    std::string text = FormatWindowsText(format, args);
    va_end(args);
    return Write(text);
}

void WStdIO::WriteSeparator() {
    if (m_window == nullptr) {
        PumpMessages();
        return;
    }
    if (!m_receiver)
        Put("\n");
    PumpMessages();
}

int WStdIO::Write(std::string_view text) {
    if (m_window == nullptr) {
        PumpMessages();
        return -1;
    }
    m_received = m_received || !text.empty();
    if (m_receiver)
        m_receiver(text);
    else
        Put(text);
    PumpMessages();
    return static_cast<int>(text.size());
}

// Complete lines are repainted during the message dispatch that follows; a
// write that ends inside a line shows at once.
void WStdIO::Put(std::string_view text) {
    // New output shows where it goes: a view that shows the newest lines
    // comes back from the right to the start of the line.
    if (!text.empty() && m_horizontalPosition > 0 && ShowsNewestLines())
        m_backToLineStart = true;
    m_ring->PutText(text);
    if ((text.empty() || text.back() != '\n') && IsShowing()) {
        InvalidateRect(m_window, nullptr, FALSE);
        UpdateWindow(m_window);
    }
}

void WStdIO::PumpMessages() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit belongs to the program's main loop: leave it waiting.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void WStdIO::SetBufferSize(WORD n) {
    if (m_ring == nullptr)
        return;
    m_ring->SetBufferSize(n);
    // The lines were put back from the first on, so the view is set again for
    // the lines that are now held.
    FitScrollRanges();
    RepaintLater(TRUE);
}

void WStdIO::FreeBuffers() {
    m_ring.reset();
    m_keyboard.reset();
}

// A window that already waits for a whole repaint is not asked again: while
// text streams in, every line would ask.
void WStdIO::RepaintLater(BOOL erase) {
    if (m_repaintAsked || !IsShowing())
        return;
    CatchUpScrollBars();
    InvalidateRect(m_window, nullptr, erase);
    m_repaintAsked = true;
}

bool WStdIO::ShowsNewestLines() const {
    int lines = static_cast<int>(LineCount());
    return m_verticalPosition + m_unscrolledLines >= std::max(0, lines - m_rowsShown);
}

bool WStdIO::IsShowing() const {
    return IsWindowVisible(m_window) && !IsIconic(m_window);
}

// The bars are told only what changed: while a full ring takes new lines, the
// line count and with it the range stay the same.
void WStdIO::SetVerticalBar(int maximum, int position) {
    if (maximum != m_verticalMaximum) {
        m_verticalMaximum = maximum;
        SetScrollRange(m_window, SB_VERT, 0, maximum, FALSE);
    }
    if (position != m_verticalPosition) {
        m_verticalPosition = position;
        SetScrollPos(m_window, SB_VERT, position, TRUE);
    }
}

void WStdIO::SetHorizontalBar(int maximum, int position) {
    if (maximum != m_horizontalMaximum) {
        m_horizontalMaximum = maximum;
        SetScrollRange(m_window, SB_HORZ, 0, maximum, TRUE);
    }
    if (position != m_horizontalPosition) {
        m_horizontalPosition = position;
        SetScrollPos(m_window, SB_HORZ, position, TRUE);
    }
}

void WStdIO::CatchUpScrollBars() {
    if (m_unscrolledLines > 0) {
        int maximum = std::max(0, static_cast<int>(LineCount()) - m_rowsShown);
        SetVerticalBar(maximum, std::min(m_verticalPosition + m_unscrolledLines, maximum));
        m_unscrolledLines = 0;
    }
    if ((m_longestColumnGrew || m_backToLineStart) && m_ring != nullptr) {
        SetHorizontalBar(std::max(0, m_ring->LongestColumn() - m_columnsShown),
                         m_backToLineStart ? 0 : m_horizontalPosition);
        m_longestColumnGrew = m_backToLineStart = false;
    }
}

void WStdIO::FitScrollRanges() {
    CatchUpScrollBars();
    int lines = static_cast<int>(LineCount());
    int longest = m_ring ? m_ring->LongestColumn() : 0;
    int verticalMaximum = std::max(0, lines - m_rowsShown);
    int horizontalMaximum = std::max(0, longest - m_columnsShown);
    SetVerticalBar(verticalMaximum, std::min(m_verticalPosition, verticalMaximum));
    SetHorizontalBar(horizontalMaximum, std::min(m_horizontalPosition, horizontalMaximum));
}

void WStdIO::OnCreate(HWND hwnd) {
    m_window = hwnd;
    SetProp(hwnd, kObjectProperty, this);
    HDC hdc = GetDC(hwnd);
    SelectObject(hdc, GetStockObject(SYSTEM_FIXED_FONT));
    TEXTMETRIC metrics;
    GetTextMetrics(hdc, &metrics);
    ReleaseDC(hwnd, hdc);
    m_characterWidth = std::max(1, metrics.tmAveCharWidth);
    m_lineHeight = std::max(1, metrics.tmHeight + metrics.tmExternalLeading);
}

void WStdIO::OnDestroy() {
    RemoveProp(m_window, kObjectProperty);
    FreeBuffers();
    m_window = nullptr;
}

void WStdIO::OnSize(int width, int height) {
    m_rowsShown = height / m_lineHeight;
    m_columnsShown = width / m_characterWidth;
    FitScrollRanges();
}

// Only the lines that meet the invalid rectangle are drawn, with one line of
// margin on either side, straight from the ring; each row also clears the rest
// of its width.
void WStdIO::OnPaint() {
    m_repaintAsked = false;
    CatchUpScrollBars();
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(m_window, &ps);
    if (m_ring != nullptr) {
        SelectObject(hdc, GetStockObject(SYSTEM_FIXED_FONT));
        RECT client;
        GetClientRect(m_window, &client);
        long first = std::max(0L, ps.rcPaint.top / m_lineHeight + m_verticalPosition - 1L);
        long last = std::min(static_cast<long>(LineCount()),
                             ps.rcPaint.bottom / m_lineHeight + m_verticalPosition + 1L);
        for (long i = first; i <= last; ++i) {
            std::string_view text = ShownPart(m_ring->Line(static_cast<std::size_t>(i)),
                                              m_horizontalPosition, m_columnsShown + 1);
            int y = m_lineHeight * static_cast<int>(i - m_verticalPosition);
            RECT row{0, y, client.right, y + m_lineHeight};
            ExtTextOut(hdc, 0, y, ETO_OPAQUE, &row, text.data(), static_cast<UINT>(text.size()),
                       nullptr);
        }
    }
    EndPaint(m_window, &ps);
}

// Scrolls by a step that the code gives, kept inside the range. The vertical
// bar follows its thumb while it is dragged; the horizontal one moves when the
// thumb is let go.
void WStdIO::OnScroll(int bar, WPARAM code, int thumb) {
    CatchUpScrollBars();
    bool vertical = bar == SB_VERT;
    int position = vertical ? m_verticalPosition : m_horizontalPosition;
    int maximum = vertical ? m_verticalMaximum : m_horizontalMaximum;
    int page = vertical ? std::max(1, m_rowsShown) : kHorizontalPage;
    int step = 0;
    switch (code) {
    case SB_LINEUP:
        step = -1;
        break;
    case SB_LINEDOWN:
        step = 1;
        break;
    case SB_PAGEUP:
        step = -page;
        break;
    case SB_PAGEDOWN:
        step = page;
        break;
    case SB_THUMBPOSITION:
        step = vertical ? 0 : thumb - position;
        break;
    case SB_THUMBTRACK:
        step = vertical ? thumb - position : 0;
        break;
    case SB_TOP:
        step = vertical ? -position : 0;
        break;
    case SB_BOTTOM:
        step = vertical ? maximum - position : 0;
        break;
    default:
        break;
    }
    step = std::max(-position, std::min(step, maximum - position));
    if (step == 0)
        return;
    position += step;
    (vertical ? m_verticalPosition : m_horizontalPosition) = position;
    if (vertical)
        ScrollWindow(m_window, 0, -step * m_lineHeight, nullptr, nullptr);
    else
        ScrollWindow(m_window, -step * m_characterWidth, 0, nullptr, nullptr);
    SetScrollPos(m_window, bar, position, TRUE);
    UpdateWindow(m_window);
}

void WStdIO::RingBell() {
    MessageBeep(0);
}

void WStdIO::LineDropped() {
    if (LineCount() < static_cast<std::size_t>(std::max(0, m_rowsShown)))
        RepaintLater(TRUE);
}

// Once there are more lines than rows, each new line moves the view one line
// further, up to the last: a window scrolled to the bottom keeps showing the
// newest lines.
void WStdIO::LineEnded() {
    if (static_cast<int>(LineCount()) > m_rowsShown)
        ++m_unscrolledLines;
    RepaintLater(FALSE);
}

void WStdIO::LongestColumnGrew() {
    m_longestColumnGrew = true;
}
