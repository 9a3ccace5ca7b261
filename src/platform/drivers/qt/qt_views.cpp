// What every view does: text conversions, place and visibility, the frame of
// top-level windows, and the view made for each kind of window.
#include "platform/drivers/qt/qt_views.h"

#include "platform/drivers/qt/qt_host.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace layer::qt {
namespace {

// Waits for the first exposure of a shown top-level window that was placed
// while hidden: by then the window manager has put its frame around it.
class FramePlacer : public QObject {
  public:
    FramePlacer(QWidget* frame, QWindow* host) : QObject(host), m_frame(frame) {
        host->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            if (QtView* view = m_frame ? ViewOfWidget(m_frame) : nullptr)
                view->ApplyWantedFramePos();
            deleteLater();
        }
        return false;
    }

  private:
    QPointer<QWidget> m_frame;
};

} // namespace

QString FromBytes(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int CharsOfBytes(const std::string& text, std::size_t bytes) {
    return static_cast<int>(QString::fromUtf8(text.data(),
                                              static_cast<qsizetype>(std::min(bytes, text.size())))
                                .size());
}

std::size_t BytesOfChars(const QString& text, int chars) {
    return static_cast<std::size_t>(text.left(chars).toUtf8().size());
}

QtView::~QtView() {
    ForgetWidgets(this);
    delete frame.data();
}

// The core owns every text: a drop never reaches a widget's own text; it goes
// to the window that takes files.
void QtView::RegisterWidgets() {
    for (QWidget* widget : {frame.data(), client.data()})
        if (widget != nullptr) {
            RegisterWidget(widget, this);
            for (QLineEdit* edit : widget->findChildren<QLineEdit*>())
                edit->setAcceptDrops(false);
            if (auto* edit = qobject_cast<QLineEdit*>(widget))
                edit->setAcceptDrops(false);
        }
}

void QtView::Update(unsigned what) {
    if (frame == nullptr)
        return;
    Following follow(*this);
    if ((what & kChangeText) && IsTopLevel())
        frame->setWindowTitle(FromBytes(view.text));
    if (what & kChangePlace)
        UpdatePlace();
    if (what & kChangeShow)
        UpdateShow();
    // Controls grey out; a disabled top-level window only stops taking input,
    // so that the command bar does not flash grey while a command runs.
    if ((what & kChangeStyle) && !IsTopLevel())
        frame->setEnabled(!(view.style & WS_DISABLED));
    if (what & kChangeStyle) {
        frame->setUpdatesEnabled(view.redraw);
        frame->setAcceptDrops(view.acceptsFiles);
    }
}

QMargins QtView::FrameMargins() const {
    QWindow* host = frame ? frame->windowHandle() : nullptr;
    return host ? host->frameMargins() : QMargins();
}

void QtView::UpdatePlace() {
    const RECT& r = view.rect;
    if (!IsTopLevel()) {
        frame->setGeometry(r.left, r.top, std::max(0, r.right - r.left),
                           std::max(0, r.bottom - r.top));
        return;
    }
    // A top-level window's size includes the frame the window manager adds.
    QMargins margins = FrameMargins();
    QSize size(std::max(0, r.right - r.left - margins.left() - margins.right()),
               std::max(0, r.bottom - r.top - margins.top() - margins.bottom()));
    QPoint topLeft(r.left, r.top);
    frame->move(topLeft);
    if (!frame->isVisible() || m_wantedFramePos)
        m_wantedFramePos = topLeft;
    // A window without a sizing border keeps the size the program gives it.
    if (!(view.style & WS_THICKFRAME))
        frame->setFixedSize(size);
    else
        frame->resize(size);
}

void QtView::UpdateShow() {
    bool visible = (view.style & WS_VISIBLE) != 0;
    if (!IsTopLevel()) {
        frame->setVisible(visible);
        return;
    }
    if (!visible) {
        frame->hide();
        return;
    }
    bool wasVisible = frame->isVisible();
    if (!wasVisible && (view.maxTrack.cx > 0 || view.maxTrack.cy > 0)) {
        // The window keeps itself from growing beyond a size of its own,
        // whether its border is dragged or the window manager maximises it.
        QMargins margins = FrameMargins();
        frame->setMaximumSize(
            std::max(1, static_cast<int>(view.maxTrack.cx) - margins.left() - margins.right()),
            std::max(1, static_cast<int>(view.maxTrack.cy) - margins.top() - margins.bottom()));
    }
    switch (view.show) {
    case ShowState::Minimized:
        frame->showMinimized();
        break;
    case ShowState::Maximized:
        frame->showMaximized();
        break;
    default:
        if (frame->isMinimized() || frame->isMaximized())
            frame->showNormal();
        frame->show();
        break;
    }
    if (!wasVisible)
        PlaceFrameWhenFramed();
}

void QtView::PlaceFrameWhenFramed() {
    QWindow* host = frame->windowHandle();
    if (!m_wantedFramePos || host == nullptr)
        return;
    if (frame->isMaximized() || frame->isMinimized())
        m_wantedFramePos.reset();
    else if (host->isExposed())
        ApplyWantedFramePos();
    else
        new FramePlacer(frame, host);
}

void QtView::ApplyWantedFramePos() {
    if (!m_wantedFramePos || frame == nullptr)
        return;
    QPoint wanted = *m_wantedFramePos;
    m_wantedFramePos.reset();
    // The frame the window manager added goes wholly on the screen too.
    QMargins margins = FrameMargins();
    QSize outer = frame->size().grownBy(margins);
    if (QScreen* screen = frame->screen()) {
        QRect area = screen->geometry();
        wanted.setX(std::max(area.left(), std::min(wanted.x(), area.right() + 1 - outer.width())));
        wanted.setY(std::max(area.top(), std::min(wanted.y(), area.bottom() + 1 - outer.height())));
    }
    QPoint client = wanted + QPoint(margins.left(), margins.top());
    if (frame->geometry().topLeft() != client)
        frame->setGeometry(QRect(client, frame->size()));
}

} // namespace layer::qt
