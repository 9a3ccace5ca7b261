// The host widgets of windows of registered classes and dialogs: they turn the
// toolkit's paint, size, close and scroll-bar events into messages.
#include "platform/host_widget.h"

#include "platform/gdi_internal.h"
#include "platform/resource_internal.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <vector>

namespace layer {
namespace {

// A stack of the paints in progress. PaintWindow pushes one around WM_PAINT, and CurrentPaint
// searches from the newest, so a nested paint of the same window finds the innermost painter.
std::vector<PaintContext> g_paints;

WPARAM ScrollCode(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    default:
        // Thumb drags and no-ops land here; callers ignore SB_ENDSCROLL because drags arrive
        // through sliderMoved.
        return SB_ENDSCROLL;
    }
}

// The bar shows what the window last set; the user's gestures only ask.
void ShowState(const ScrollBarState& state) {
    if (!state.bar)
        return;
    // Blocking signals stops setRange and setValue from emitting valueChanged, which would call
    // ShowState again.
    QSignalBlocker block(state.bar);
    state.bar->setRange(state.min, state.max);
    // While the user holds the thumb, its position is left alone.
    if (!state.bar->isSliderDown())
        state.bar->setValue(state.pos);
    state.bar->setEnabled(state.max > state.min);
}

QScrollBar* MakeScrollBar(Window* window, int bar, QWidget* parent) {
    auto* scrollBar = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, parent);
    // With tracking off, valueChanged fires only on release, while sliderMoved reports each drag
    // position.
    scrollBar->setTracking(false);
    scrollBar->setRange(0, 0);
    scrollBar->setEnabled(false);
    scrollBar->setFocusPolicy(Qt::NoFocus);
    HWND hwnd = window->handle;
    // Looks the window up by handle on each call, because the window may be destroyed while the
    // bar still lives; it then gives null.
    auto state = [hwnd, bar]() -> ScrollBarState* {
        Window* w = Find(hwnd);
        if (w == nullptr)
            return nullptr;
        return bar == SB_VERT ? &w->vscroll : &w->hscroll;
    };
    QObject::connect(scrollBar, &QAbstractSlider::actionTriggered, scrollBar,
                     [hwnd, bar, scrollBar, state](int action) {
                         WPARAM code = ScrollCode(action);
                         if (code == SB_ENDSCROLL)
                             return;
                         if (Window* w = Find(hwnd))
                             ScrollBarAction(w, bar, code, 0);
                         // After the window handles the action, the slider goes back to the
                         // position the window holds, so a window that ignores the message leaves
                         // the bar unmoved.
                         if (ScrollBarState* s = state())
                             scrollBar->setSliderPosition(s->pos);
                     });
    QObject::connect(scrollBar, &QAbstractSlider::sliderMoved, scrollBar, [hwnd, bar](int pos) {
        if (Window* w = Find(hwnd))
            ScrollBarAction(w, bar, SB_THUMBTRACK, pos);
    });
    QObject::connect(scrollBar, &QAbstractSlider::sliderReleased, scrollBar,
                     [hwnd, bar, scrollBar, state]() {
                         if (Window* w = Find(hwnd)) {
                             // On release the final thumb position goes out first, then
                             // SB_ENDSCROLL; ShowState then snaps the bar to what the window set.
                             ScrollBarAction(w, bar, SB_THUMBPOSITION, scrollBar->sliderPosition());
                             ScrollBarAction(w, bar, SB_ENDSCROLL, 0);
                         }
                         if (ScrollBarState* s = state())
                             ShowState(*s);
                     });
    QObject::connect(scrollBar, &QAbstractSlider::valueChanged, scrollBar, [state](int) {
        if (ScrollBarState* s = state())
            ShowState(*s);
    });
    return scrollBar;
}

} // namespace

HostWidget::HostWidget(HWND hwnd, int roles, QWidget* parent)
    : QWidget(parent), m_hwnd(hwnd), m_roles(roles) {
    // The widget is not deleted when closed; closeEvent refuses every close anyway.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void HostWidget::paintEvent(QPaintEvent* event) {
    Window* window = Find(m_hwnd);
    if (window == nullptr)
        return;
    QPainter painter(this);
    if (m_roles & Client) {
        QColor background = palette().color(QPalette::Window);
        // Only windows of registered classes use their class background brush, with the palette's
        // window colour as its fallback; built-in classes keep the palette colour.
        if (window->cls->builtin == Builtin::None)
            background = BrushColor(window->cls->background, background);
        // The client is marked WA_OpaquePaintEvent, so the background must be filled here before
        // the window paints.
        painter.fillRect(event->rect(), background);
        PaintWindow(window, painter, event->rect());
    } else if (window->style & WS_BORDER) {
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void HostWidget::resizeEvent(QResizeEvent*) {
    Window* window = Find(m_hwnd);
    if (window == nullptr)
        return;
    // A window manager that maximises past the window's own limit is held to it.
    if (isWindow() && size() != size().boundedTo(maximumSize())) {
        // The resize causes another resizeEvent, so layout and WM_SIZE are left to that one.
        resize(size().boundedTo(maximumSize()));
        return;
    }
    if (m_roles & Frame)
        LayoutFrame(window);
    if (m_roles & Client)
        SendSize(window);
}

void HostWidget::closeEvent(QCloseEvent* event) {
    // The window decides: closing is a system command, as from the system menu.
    event->ignore();
    Window* window = Find(m_hwnd);
    if (window != nullptr && EnabledChain(window) && IsSystemCloseEnabled(window))
        PostMessage(m_hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void HostWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Minimising or maximising may not change the widget's size, so the state change must send
    // WM_SIZE too.
    if (Window* window = Find(m_hwnd))
        SendSize(window);
}

void HostWidget::contextMenuEvent(QContextMenuEvent* event) {
    Window* window = Find(m_hwnd);
    // Only enabled top-level windows show the system menu.
    if (window == nullptr || !window->IsTopLevel() || !EnabledChain(window))
        return;
    ShowSystemMenu(window, event->globalPos());
}

std::unique_ptr<Window> MakeClassWindow(WindowClass* cls, HWND hwnd) {
    return std::make_unique<ClassWindow>(cls, hwnd);
}

void ClassWindow::MakeWidgets(QWidget* parentClient) {
    // The outer frame widget holds the client and the scroll bars, which LayoutFrame places.
    auto* outer = new HostWidget(handle, HostWidget::Frame, parentClient);
    frame = outer;
    ShowClassIcon(this);
    auto* inner = new HostWidget(handle, HostWidget::Client, outer);
    client = inner;
    // Top-level clients take focus by Tab or click; child clients take it only by click.
    inner->setFocusPolicy(IsTopLevel() ? Qt::StrongFocus : Qt::ClickFocus);
    inner->setAttribute(Qt::WA_OpaquePaintEvent);
    if (style & WS_VSCROLL)
        vscroll.bar = MakeScrollBar(this, SB_VERT, outer);
    if (style & WS_HSCROLL)
        hscroll.bar = MakeScrollBar(this, SB_HORZ, outer);
    for (QWidget* bar : {static_cast<QWidget*>(vscroll.bar), static_cast<QWidget*>(hscroll.bar)})
        if (bar != nullptr)
            RegisterWidget(bar, handle);
}

void ShowClassIcon(Window* window) {
    if (window->IsTopLevel() && window->frame != nullptr && window->cls->icon != nullptr)
        window->frame->setWindowIcon(IconOf(window->cls->icon));
}

void LayoutFrame(Window* window) {
    QWidget* frame = window->frame;
    // There is nothing to lay out without a frame, or when frame and client are one widget.
    if (frame == nullptr || window->client == frame)
        return;
    int border = (window->style & WS_BORDER) ? 1 : 0;
    // Both bars use the vertical bar's width as their thickness. For a 200x100 bordered frame with
    // both bars and an extent of 16, area is (1,1,198,98) and the client is (1,1,182,82). The
    // vertical bar sits at x 183, 16x82, and the horizontal bar at y 83, 182x16. The 16x16 corner
    // stays uncovered.
    int extent = GetSystemMetrics(SM_CXVSCROLL);
    QRect area = frame->rect().adjusted(border, border, -border, -border);
    int barWidth = window->vscroll.bar ? extent : 0;
    int barHeight = window->hscroll.bar ? extent : 0;
    QRect inner(area.x(), area.y(), std::max(0, area.width() - barWidth),
                std::max(0, area.height() - barHeight));
    if (window->vscroll.bar)
        window->vscroll.bar->setGeometry(inner.right() + 1, area.y(), barWidth, inner.height());
    if (window->hscroll.bar)
        window->hscroll.bar->setGeometry(area.x(), inner.bottom() + 1, inner.width(), barHeight);
    window->client->setGeometry(inner);
}

void SendSize(Window* window) {
    if (window->client == nullptr)
        return;
    // A minimised top-level window reports a 0x0 client.
    bool minimized = window->IsTopLevel() && window->frame->isMinimized();
    QSize size = minimized ? QSize(0, 0) : window->client->size();
    // An unchanged size sends nothing, so several events for one change give one WM_SIZE.
    if (size == window->lastClientSize)
        return;
    window->lastClientSize = size;
    WPARAM kind = minimized                                              ? SIZE_MINIMIZED
                  : window->IsTopLevel() && window->frame->isMaximized() ? SIZE_MAXIMIZED
                                                                         : SIZE_RESTORED;
    // The width goes in the low word and the height in the high word, each cut to 16 bits.
    CallProc(window, WM_SIZE, kind,
             MAKELONG(static_cast<WORD>(size.width()), static_cast<WORD>(size.height())));
}

void ScrollBarAction(Window* window, int bar, WPARAM code, int pos) {
    CallProc(window, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, code,
             MAKELONG(static_cast<WORD>(pos), 0));
}

void SyncScrollBar(const ScrollBarState& state) {
    ShowState(state);
}

void PaintWindow(Window* window, QPainter& painter, const QRect& rect) {
    // Pushed before WM_PAINT so that the window procedure finds this painter through CurrentPaint.
    g_paints.push_back({window->handle, &painter, rect});
    HWND hwnd = window->handle;
    CallProc(window, WM_PAINT, 0, 0);
    g_paints.pop_back();
    // The window may be destroyed during WM_PAINT, so it is found again by its saved handle before
    // the painted rectangle leaves its invalid region.
    if (Window* still = Find(hwnd))
        still->invalid -= rect;
}

const PaintContext* CurrentPaint(HWND hwnd) {
    for (auto it = g_paints.rbegin(); it != g_paints.rend(); ++it)
        if (it->hwnd == hwnd)
            return &*it;
    return nullptr;
}

} // namespace layer
