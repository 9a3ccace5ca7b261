// The views of windows of registered classes and of dialogs: widgets that
// turn paint, size, close, context-menu and scroll-bar events into reports to
// the core.
#include "platform/drivers/qt/qt_host_view.h"

#include "platform/drivers/qt/qt_host.h"
#include "platform/drivers/qt/qt_painting.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWindow>

namespace layer::qt {
namespace {

// Maps Qt's slider actions to scroll codes. SliderMove, SliderNoAction and any other action become
// SB_ENDSCROLL, which the actionTriggered handler treats as nothing to report.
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
        return SB_ENDSCROLL;
    }
}

// The bar shows what the window last set; the user's gestures only ask.
void ShowBar(QScrollBar* bar, const ScrollBarView& state) {
    if (bar == nullptr)
        return;
    // Signals are blocked so that setting the range and value doesn't emit valueChanged, whose
    // handler would call this again. The thumb is not moved while the user holds it, and a range
    // with max equal to min disables the bar.
    QSignalBlocker block(bar);
    bar->setRange(state.min, state.max);
    if (!bar->isSliderDown())
        bar->setValue(state.pos);
    bar->setEnabled(state.max > state.min);
}

class HostView;

// There is one widget for each role of a window. Frame and Client are bits, and a dialog's single
// widget carries both. Every event is handed to the HostView, which reports it to the core.
class HostWidget : public QWidget {
  public:
    enum Role { Frame = 1, Client = 2 };
    HostWidget(HostView& view, int roles, QWidget* parent)
        : QWidget(parent), m_view(view), m_roles(roles) {}

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // The client area of a window of a registered class: it takes the mouse.
    bool TakesMouse() const;
    void ReportMouse(UINT message, const QMouseEvent& event);

    HostView& m_view;
    int m_roles;
};

// Turns a WindowView into widgets and keeps them in step with the core. Build makes the widgets,
// Update applies the core's changes, and ReportPlacement sends back what the window manager did.
class HostView : public QtView {
  public:
    using QtView::QtView;

    void Build(QWidget* parentClient, QtView* owner) override {
        // A dialog is a single widget that is both frame and client and takes no focus itself.
        // Other windows get a client widget inside the frame, with the scroll bars beside it.
        bool dialog = view.kind == WindowKind::Dialog;
        auto* outer = new HostWidget(*this, dialog ? HostWidget::Frame | HostWidget::Client
                                                   : HostWidget::Frame,
                                     parentClient);
        frame = outer;
        if (dialog) {
            client = outer;
            outer->setFocusPolicy(Qt::NoFocus);
        } else {
            auto* inner = new HostWidget(*this, HostWidget::Client, outer);
            client = inner;
            // A top-level client takes focus by tab and by click, a child's client only by click.
            inner->setFocusPolicy(IsTopLevel() ? Qt::StrongFocus : Qt::ClickFocus);
            // Opaque painting holds because Paint fills the whole area before the core draws.
            inner->setAttribute(Qt::WA_OpaquePaintEvent);
            if (view.vscroll.present)
                m_vertical = MakeScrollBar(SB_VERT, outer);
            if (view.hscroll.present)
                m_horizontal = MakeScrollBar(SB_HORZ, outer);
        }
        if (IsTopLevel()) {
            // When there is an owner, a captioned dialog becomes a Qt::Dialog rather than a plain
            // window.
            outer->setWindowFlags(WindowFlags(owner != nullptr));
            outer->setWindowTitle(FromBytes(view.text));
            UpdateIcon();
            // The transient parent ties the owned window to its owner's frame for the window
            // manager.
            if (owner != nullptr && owner->Frame() != nullptr)
                SetTransientParent(owner->Frame());
        }
        outer->setFont(FontOf(view.font));
        RegisterWidgets();
        // The scroll bars are registered too, so ViewOfWidget maps events on them back to this
        // window.
        for (QScrollBar* bar : {m_vertical.data(), m_horizontal.data()})
            if (bar != nullptr)
                RegisterWidget(bar, this);
        // Lays out the client and the bars and shows the scroll state the window starts with.
        Update(kChangePlace | kChangeStyle | kChangeScroll);
    }

    void Update(unsigned what) override {
        QtView::Update(what);
        if (frame == nullptr)
            return;
        {
            // The layout, bar and icon changes run under the Following guard. Placement is
            // reported once afterwards, outside the guard, and only when showing or placement
            // changed.
            Following follow(*this);
            if (what & kChangePlace)
                LayoutClient();
            if (what & kChangeScroll) {
                ShowBar(m_vertical, view.vscroll);
                ShowBar(m_horizontal, view.hscroll);
            }
            if ((what & kChangeIcon) && IsTopLevel())
                UpdateIcon();
        }
        // The window manager has the last word on where a window goes and
        // what frame it gets: the core learns what came of the change.
        if (what & (kChangeShow | kChangePlace))
            ReportPlacement();
    }

    // RECT's right and bottom are exclusive and QRect's corners inclusive, so {0,0,10,10} becomes
    // (0,0)-(9,9), a 10 by 10 area. update only schedules the paint.
    void InvalidateClient(const RECT& area) override {
        if (client)
            client->update(QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1)));
    }

    void Repaint(const std::vector<RECT>& area) override {
        // repaint paints at once, so a hidden client is skipped. The rectangles are joined into
        // one region, so they get a single paint.
        if (client == nullptr || !client->isVisible())
            return;
        QRegion region;
        for (const RECT& r : area)
            region += QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
        client->repaint(region);
    }

    void ScrollClient(int dx, int dy) override {
        // Shifts the painted pixels and lets Qt schedule the area left uncovered.
        if (client)
            client->scroll(dx, dy);
    }

    // The window manager moved, sized, minimised or maximised a top-level
    // window: the core takes its place, and the client area follows.
    void ReportPlacement() {
        // Only a window on the screen is placed by the window manager.
        if (following || !IsTopLevel() || frame == nullptr || !frame->isVisible())
            return;
        // The area is the frame widget's geometry; the window manager's margins around it are sent
        // separately.
        QRect area = frame->geometry();
        QMargins margins = FrameMargins();
        // When a window is both minimised and maximised, it is reported as minimised.
        ShowState state = frame->isMinimized()   ? ShowState::Minimized
                          : frame->isMaximized() ? ShowState::Maximized
                                                 : ShowState::Normal;
        Events().Placed(
            hwnd, RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1},
            Margins{margins.left(), margins.top(), margins.right(), margins.bottom()}, state);
        // The client is laid out again after the core has the new placement, under the same guard
        // Update uses.
        Following follow(*this);
        LayoutClient();
    }

    void Paint(QPainter& painter, const QRect& area, int roles) {
        // The client role fills the area with the palette's window colour, or with the view's own
        // background, then lets the core paint on a QtSurface. The QRect becomes an exclusive RECT
        // by adding 1 to right and bottom.
        if (roles & HostWidget::Client) {
            QColor background = frame->palette().color(QPalette::Window);
            if (view.hasBackground)
                background = ColorOf(view.background);
            painter.fillRect(area, background);
            QtSurface surface{&painter};
            Events().Paint(
                hwnd, SurfaceOf(surface),
                RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1});
        } else if (view.style & WS_BORDER) {
            // A frame-only widget draws nothing but an optional border one pixel wide.
            // adjusted(0,0,-1,-1) keeps its right and bottom edges inside the widget.
            painter.setPen(frame->palette().color(QPalette::Dark));
            painter.drawRect(frame->rect().adjusted(0, 0, -1, -1));
        }
    }

  private:
    // Windows that are not dialogs get plain Qt::Window decorations. A dialog needs both bits of
    // WS_CAPTION to get a title bar and is frameless otherwise. CustomizeWindowHint means only the
    // buttons its style asks for appear.
    Qt::WindowFlags WindowFlags(bool owned) const {
        if (view.kind != WindowKind::Dialog)
            return Qt::Window;
        if ((view.style & WS_CAPTION) != WS_CAPTION)
            return Qt::Window | Qt::FramelessWindowHint;
        Qt::WindowFlags flags =
            (owned ? Qt::Dialog : Qt::Window) | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if (view.style & WS_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (view.style & WS_MINIMIZEBOX)
            flags |= Qt::WindowMinimizeButtonHint;
        if (view.style & WS_MAXIMIZEBOX)
            flags |= Qt::WindowMaximizeButtonHint;
        return flags;
    }

    void SetTransientParent(QWidget* ownerFrame) {
        // winId() makes both widgets native, so windowHandle() has a QWindow to link.
        frame->winId();
        ownerFrame->winId();
        if (QWindow* window = frame->windowHandle())
            window->setTransientParent(ownerFrame->windowHandle());
    }

    void UpdateIcon() {
        if (view.icon != nullptr)
            frame->setWindowIcon(IconOf(view.icon));
    }

    // The client area and the scroll bars inside the window, where the core
    // computed them.
    void LayoutClient() {
        // A dialog's client is its frame and is never moved here.
        if (client == frame || client == nullptr)
            return;
        QRect inner(QPoint(view.client.left, view.client.top),
                    QPoint(view.client.right - 1, view.client.bottom - 1));
        // With a client of {0,0,200,100} and a bar extent of 16, the client is (0,0)-(199,99). The
        // vertical bar sits at x 200, 16 wide and 100 high; the horizontal bar sits at y 100, 200
        // wide and 16 high.
        int extent = ScreenNow().scrollBar;
        if (m_vertical)
            m_vertical->setGeometry(inner.right() + 1, inner.top(), extent, inner.height());
        if (m_horizontal)
            m_horizontal->setGeometry(inner.left(), inner.bottom() + 1, inner.width(), extent);
        client->setGeometry(inner);
    }

    QScrollBar* MakeScrollBar(int bar, QWidget* parent) {
        auto* scrollBar = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, parent);
        // Without tracking, dragging the thumb emits sliderMoved but no valueChanged until
        // release. A new bar starts empty and disabled until ShowBar gives it the window's range.
        scrollBar->setTracking(false);
        scrollBar->setRange(0, 0);
        scrollBar->setEnabled(false);
        scrollBar->setFocusPolicy(Qt::NoFocus);
        UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
        // state refers to the view's own scroll data, so the lambdas see each later update from
        // the core.
        const ScrollBarView& state = bar == SB_VERT ? view.vscroll : view.hscroll;
        QObject::connect(scrollBar, &QAbstractSlider::actionTriggered, scrollBar,
                         [this, message, scrollBar, &state](int action) {
                             WPARAM code = ScrollCode(action);
                             if (code == SB_ENDSCROLL)
                                 return;
                             Events().UserAction(hwnd, message, code, 0);
                             // The action has already moved the slider position. Setting it back
                             // to the core's position means the bar moves only when the core's
                             // answer arrives through ShowBar.
                             scrollBar->setSliderPosition(state.pos);
                         });
        QObject::connect(scrollBar, &QAbstractSlider::sliderMoved, scrollBar,
                         [this, message](int pos) {
                             // The position goes in the low 16 bits of lParam, so values outside
                             // that range are cut.
                             Events().UserAction(hwnd, message, SB_THUMBTRACK,
                                                             MAKELONG(static_cast<WORD>(pos), 0));
                         });
        QObject::connect(scrollBar, &QAbstractSlider::sliderReleased, scrollBar,
                         [this, message, scrollBar, &state]() {
                             // On release, the final position is sent first, then the end of the
                             // scroll, and the bar is set back to whatever the core now holds.
                             Events().UserAction(
                                 hwnd, message, SB_THUMBPOSITION,
                                 MAKELONG(static_cast<WORD>(scrollBar->sliderPosition()), 0));
                             Events().UserAction(hwnd, message, SB_ENDSCROLL, 0);
                             ShowBar(scrollBar, state);
                         });
        QObject::connect(scrollBar, &QAbstractSlider::valueChanged, scrollBar,
                         [scrollBar, &state](int) { ShowBar(scrollBar, state); });
        return scrollBar;
    }

    QPointer<QScrollBar> m_vertical;
    QPointer<QScrollBar> m_horizontal;
};

void HostWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    m_view.Paint(painter, event->rect(), m_roles);
}

void HostWidget::resizeEvent(QResizeEvent*) {
    // A window manager that maximises past the window's own limit is held to it.
    if (isWindow() && size() != size().boundedTo(maximumSize())) {
        // Shrinking calls resizeEvent again, and that call reports the bounded size; this one
        // reports nothing.
        resize(size().boundedTo(maximumSize()));
        return;
    }
    if (m_roles & Frame)
        m_view.ReportPlacement();
}

void HostWidget::moveEvent(QMoveEvent*) {
    if (m_roles & Frame)
        m_view.ReportPlacement();
}

void HostWidget::closeEvent(QCloseEvent* event) {
    // The window decides: closing is a system command, as from the system menu.
    event->ignore();
    // Ignoring the event keeps the widget open; what happens next is left to the core's handling
    // of the command.
    Events().UserAction(m_view.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void HostWidget::changeEvent(QEvent* event) {
    // The base handler runs first. A change of window state is then reported like a move or a
    // resize.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (m_roles & Frame))
        m_view.ReportPlacement();
}

// A right click asks the window for its menu (a window without one passes
// the request on to its parent, a top-level one shows its system menu).
void HostWidget::contextMenuEvent(QContextMenuEvent* event) {
    // The frame widget of a child window reports nothing.
    if (!(m_roles & Client) && !m_view.IsTopLevel())
        return;
    QPoint at = event->globalPos();
    // The window handle goes in wParam, and the global position goes in lParam as two 16-bit
    // halves, x low and y high; negative coordinates wrap within each WORD.
    Events().UserAction(m_view.hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_view.hwnd),
                        MAKELONG(static_cast<WORD>(at.x()), static_cast<WORD>(at.y())));
}

bool HostWidget::TakesMouse() const {
    // Only the client of a registered class reports mouse events; dialogs and frame widgets pass
    // them to QWidget.
    return (m_roles & Client) && m_view.view.kind == WindowKind::Class;
}

// Only the left and right buttons, Shift and Control are reported; other buttons and modifiers are
// dropped.
WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    return ((buttons & Qt::LeftButton) ? MK_LBUTTON : 0) |
           ((buttons & Qt::RightButton) ? MK_RBUTTON : 0) |
           ((modifiers & Qt::ShiftModifier) ? MK_SHIFT : 0) |
           ((modifiers & Qt::ControlModifier) ? MK_CONTROL : 0);
}

void HostWidget::ReportMouse(UINT message, const QMouseEvent& event) {
    // Positions are local to the widget that got the event, which for TakesMouse is always a
    // client.
    QPoint at = event.position().toPoint();
    Events().Mouse(m_view.hwnd, message, MouseKeys(event.buttons(), event.modifiers()),
                   POINT{at.x(), at.y()});
}

void HostWidget::mousePressEvent(QMouseEvent* event) {
    // Only the left button is reported; other presses go to QWidget.
    if (TakesMouse() && event->button() == Qt::LeftButton)
        ReportMouse(WM_LBUTTONDOWN, *event);
    else
        QWidget::mousePressEvent(event);
}

void HostWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (TakesMouse() && event->button() == Qt::LeftButton)
        ReportMouse(WM_LBUTTONUP, *event);
    else
        QWidget::mouseReleaseEvent(event);
}

void HostWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (TakesMouse() && event->button() == Qt::LeftButton)
        ReportMouse(WM_LBUTTONDBLCLK, *event);
    else
        QWidget::mouseDoubleClickEvent(event);
}

// Moves arrive while a button is held (the widget follows the mouse only then).
void HostWidget::mouseMoveEvent(QMouseEvent* event) {
    if (TakesMouse())
        ReportMouse(WM_MOUSEMOVE, *event);
    else
        QWidget::mouseMoveEvent(event);
}

// The local files a drag carries (a file manager's).
std::vector<std::string> LocalFiles(const QMimeData* data) {
    // URLs that are not local files are skipped. Paths are converted with toStdString, which gives
    // UTF-8.
    std::vector<std::string> paths;
    if (data != nullptr && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

void HostWidget::dragEnterEvent(QDragEnterEvent* event) {
    // A drag that carries no local file is not accepted, so its drop is refused.
    if (!LocalFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void HostWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (!LocalFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void HostWidget::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths = LocalFiles(event->mimeData());
    if (paths.empty())
        return;
    event->acceptProposedAction();
    // The drop point is mapped into the client's coordinates, using this widget when the view has
    // no client.
    QWidget* client = m_view.Client() ? m_view.Client() : this;
    QPoint at = client->mapFrom(this, event->position().toPoint());
    Events().FilesDropped(m_view.hwnd, POINT{at.x(), at.y()}, paths);
}

void HostWidget::wheelEvent(QWheelEvent* event) {
    // Only the vertical angle is used. A horizontal-only turn goes to QWidget, as does any wheel
    // outside a client.
    int turn = event->angleDelta().y();
    if (!TakesMouse() || turn == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    QPoint at = event->position().toPoint();
    WPARAM keys = MouseKeys(event->buttons(), event->modifiers());
    // The keys go in the low word and the turn, as a signed 16-bit number, in the high word: a
    // turn of -120 is stored as 0xFF88.
    Events().Mouse(m_view.hwnd, WM_MOUSEWHEEL,
                   MAKELONG(static_cast<WORD>(keys), static_cast<WORD>(static_cast<std::int16_t>(turn))),
                   POINT{at.x(), at.y()});
}

} // namespace

// The view is returned unbuilt; Build makes its widgets.
std::unique_ptr<QtView> MakeHostView(const WindowView& view) {
    return std::make_unique<HostView>(view);
}

} // namespace layer::qt
