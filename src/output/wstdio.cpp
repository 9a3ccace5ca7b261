// The output window: its class, window procedure, writes and scrolling.
#include "output/wstdio.h"

#include "platform/core/gdi.h"
#include "platform/core/keyboard.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "platform/host/wsprintf.h"

#include <algorithm>
#include <cmath>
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

// Lines a turn of the mouse wheel scrolls.
constexpr int kWheelLines = 3;

bool KeyDown(int key) {
    return GetKeyState(key) < 0;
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
        if (output->OnKey(wParam))
            return 0;
        for (const ScrollKey& scroll : kScrollKeys)
            if (scroll.key == wParam) {
                SendMessage(hwnd, scroll.message, scroll.code, 0);
                return 0;
            }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL:
        output->OnMouse(message, wParam,
                        POINT{static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                              static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam)))});
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        output->OnFocus(message == WM_SETFOCUS);
        return 0;
    case WM_CONTEXTMENU:
        output->ShowMenu(lParam);
        return 0;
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
    m_anchor = m_caret = TextPlace{};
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
            int y = m_lineHeight * static_cast<int>(i - m_verticalPosition);
            PaintRow(hdc, i, RECT{0, y, client.right, y + m_lineHeight});
        }
        // The window with the focus is framed in the highlight colour.
        if (m_focused) {
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_HIGHLIGHT));
            HGDIOBJ previous = SelectObject(hdc, pen);
            MoveTo(hdc, 0, 0);
            LineTo(hdc, client.right - 1, 0);
            LineTo(hdc, client.right - 1, client.bottom - 1);
            LineTo(hdc, 0, client.bottom - 1);
            LineTo(hdc, 0, 0);
            SelectObject(hdc, previous);
            DeleteObject(pen);
        }
    }
    EndPaint(m_window, &ps);
}

// A row shows its line from the first column in view; the selected part of
// it (with the line's end, when the selection goes on past it) in the
// highlight colours.
void WStdIO::PaintRow(HDC hdc, long line, const RECT& row) {
    std::string_view text = m_ring->Line(static_cast<std::size_t>(line));
    int length = CharacterCount(text);
    std::string_view shown = Characters(text, m_horizontalPosition, m_columnsShown + 1);
    ExtTextOut(hdc, 0, row.top, ETO_OPAQUE, &row, shown.data(), static_cast<UINT>(shown.size()),
               nullptr);
    TextPlace start = std::min(m_anchor, m_caret);
    TextPlace end = std::max(m_anchor, m_caret);
    if (start == end || line < start.line || line > end.line)
        return;
    int from = line == start.line ? std::min(start.column, length) : 0;
    int to = line == end.line ? std::min(end.column, length) : length + 1;
    from = std::max(from - m_horizontalPosition, 0);
    to = std::min(to - m_horizontalPosition, m_columnsShown + 1);
    if (from >= to)
        return;
    std::string_view selected = Characters(text, m_horizontalPosition + from, to - from);
    RECT area{from * m_characterWidth, row.top, to * m_characterWidth, row.bottom};
    COLORREF background = SetBkColor(hdc, GetSysColor(COLOR_HIGHLIGHT));
    COLORREF foreground = SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    ExtTextOut(hdc, area.left, row.top, ETO_OPAQUE, &area, selected.data(),
               static_cast<UINT>(selected.size()), nullptr);
    SetBkColor(hdc, background);
    SetTextColor(hdc, foreground);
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
    ScrollBy(bar, step);
}

void WStdIO::ScrollBy(int bar, int step) {
    CatchUpScrollBars();
    bool vertical = bar == SB_VERT;
    int& position = vertical ? m_verticalPosition : m_horizontalPosition;
    int maximum = vertical ? m_verticalMaximum : m_horizontalMaximum;
    step = std::max(-position, std::min(step, maximum - position));
    if (step == 0)
        return;
    position += step;
    // The focus frame would move with the pixels: a framed window is drawn anew.
    if (m_focused)
        InvalidateRect(m_window, nullptr, FALSE);
    else if (vertical)
        ScrollWindow(m_window, 0, -step * m_lineHeight, nullptr, nullptr);
    else
        ScrollWindow(m_window, -step * m_characterWidth, 0, nullptr, nullptr);
    SetScrollPos(m_window, bar, position, TRUE);
    UpdateWindow(m_window);
}

// The keys of the user's commands, and Shift with a moving key to select.
bool WStdIO::OnKey(WPARAM key) {
    bool control = KeyDown(VK_CONTROL);
    bool shift = KeyDown(VK_SHIFT);
    if (control && (key == 'C' || key == VK_INSERT)) {
        CopySelection();
        return true;
    }
    if (control && key == 'A') {
        SelectAll();
        return true;
    }
    if (control && key == 'F') {
        OpenFind();
        return true;
    }
    if (key == VK_F3 && !control) {
        FindNext(!shift);
        return true;
    }
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
        if (!shift || control)
            return false;
        MoveCaret(key);
        return true;
    default:
        return false;
    }
}

// Shift with a moving key moves the selection's end: by a character or a
// line, to the line's start or end, or by a window's rows.
void WStdIO::MoveCaret(WPARAM key) {
    if (m_ring == nullptr)
        return;
    TextPlace caret = m_caret;
    long lastLine = static_cast<long>(LineCount());
    auto lengthOf = [this](long line) {
        return CharacterCount(m_ring->Line(static_cast<std::size_t>(line)));
    };
    caret.column = std::min(caret.column, lengthOf(caret.line));
    int rows = std::max(1, m_rowsShown);
    switch (key) {
    case VK_LEFT:
        if (caret.column > 0)
            --caret.column;
        else if (caret.line > 0)
            caret = {caret.line - 1, lengthOf(caret.line - 1)};
        break;
    case VK_RIGHT:
        if (caret.column < lengthOf(caret.line))
            ++caret.column;
        else if (caret.line < lastLine)
            caret = {caret.line + 1, 0};
        break;
    case VK_UP:
    case VK_PRIOR:
        caret.line = std::max(0L, caret.line - (key == VK_UP ? 1 : rows));
        break;
    case VK_DOWN:
    case VK_NEXT:
        caret.line = std::min(lastLine, caret.line + (key == VK_DOWN ? 1 : rows));
        break;
    case VK_HOME:
        caret.column = 0;
        break;
    case VK_END:
        caret.column = lengthOf(caret.line);
        break;
    default:
        break;
    }
    caret.column = std::min(caret.column, lengthOf(caret.line));
    Select(m_anchor, caret);
    ShowPlace(caret);
}

// The place of a point of the client area: the nearest gap between
// characters, on a line that exists.
TextPlace WStdIO::PlaceAt(POINT at) const {
    if (m_ring == nullptr)
        return {};
    long line = std::clamp(static_cast<long>(std::floor(static_cast<double>(at.y) / m_lineHeight)) +
                               m_verticalPosition,
                           0L, static_cast<long>(LineCount()));
    int column = std::max(0, (at.x + m_characterWidth / 2) / m_characterWidth) + m_horizontalPosition;
    return {line, std::min(column, CharacterCount(m_ring->Line(static_cast<std::size_t>(line))))};
}

// A press begins a selection (or, with Shift, moves its end); dragging moves
// the end, scrolling when the mouse leaves the window above or below; a
// double click selects a word; the wheel scrolls.
void WStdIO::OnMouse(UINT message, WPARAM keys, POINT at) {
    if (m_ring == nullptr)
        return;
    switch (message) {
    case WM_LBUTTONDOWN:
        SetFocus(m_window);
        m_dragging = true;
        Select((keys & MK_SHIFT) ? m_anchor : PlaceAt(at), PlaceAt(at));
        break;
    case WM_MOUSEMOVE:
        if (!m_dragging || !(keys & MK_LBUTTON))
            break;
        if (at.y < 0)
            ScrollBy(SB_VERT, -1);
        else if (at.y >= m_rowsShown * m_lineHeight)
            ScrollBy(SB_VERT, 1);
        Select(m_anchor, PlaceAt(at));
        break;
    case WM_LBUTTONUP:
        m_dragging = false;
        break;
    case WM_LBUTTONDBLCLK: {
        FoundText word = WordAt(*m_ring, PlaceAt(POINT{at.x - m_characterWidth / 2, at.y}));
        Select(word.start, word.end);
        break;
    }
    case WM_MOUSEWHEEL:
        ScrollBy(SB_VERT, -static_cast<std::int16_t>(HIWORD(keys)) * kWheelLines / WHEEL_DELTA);
        break;
    default:
        break;
    }
}

void WStdIO::OnFocus(bool focused) {
    m_focused = focused;
    if (IsShowing())
        InvalidateRect(m_window, nullptr, FALSE);
}

void WStdIO::Select(TextPlace anchor, TextPlace caret) {
    if (anchor == m_anchor && caret == m_caret)
        return;
    m_anchor = anchor;
    m_caret = caret;
    if (IsShowing())
        InvalidateRect(m_window, nullptr, FALSE);
}

void WStdIO::SelectAll() {
    if (m_ring != nullptr)
        Select(TextPlace{}, EndOf(*m_ring));
}

std::string WStdIO::SelectedText() const {
    return m_ring && HasSelection() ? TextBetween(*m_ring, m_anchor, m_caret) : std::string();
}

// Scrolls the least that shows a place.
void WStdIO::ShowPlace(TextPlace place) {
    CatchUpScrollBars();
    int rows = std::max(1, m_rowsShown);
    int columns = std::max(1, m_columnsShown);
    if (place.line < m_verticalPosition)
        ScrollBy(SB_VERT, static_cast<int>(place.line - m_verticalPosition));
    else if (place.line >= m_verticalPosition + rows)
        ScrollBy(SB_VERT, static_cast<int>(place.line - m_verticalPosition - rows + 1));
    if (place.column < m_horizontalPosition)
        ScrollBy(SB_HORZ, place.column - m_horizontalPosition);
    else if (place.column > m_horizontalPosition + columns - 1)
        ScrollBy(SB_HORZ, place.column - m_horizontalPosition - columns + 1);
}

void WStdIO::RingBell() {
    MessageBeep(0);
}

// Every line moved down by one: the selection moves with its lines, and what
// of it was on the dropped line goes.
void WStdIO::LineDropped() {
    for (TextPlace* place : {&m_anchor, &m_caret})
        *place = place->line > 0 ? TextPlace{place->line - 1, place->column} : TextPlace{};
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
