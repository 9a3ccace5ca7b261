// Static controls: texts, frames and icons.
#include "platform/controls.h"

#include "platform/control_support.h"
#include "platform/controls_internal.h"
#include "platform/resource_internal.h"
#include "platform/resources.h"
#include "platform/system.h"
#include "platform/window.h"

#include <QPainter>

namespace layer {
namespace {

// Draws a static control from its window's current style and text at paint time; it holds the
// handle rather than a pointer and paints nothing once that window is gone.
class StaticWidget : public QWidget {
  public:
    StaticWidget(const Window* owner, QWidget* parent) : QWidget(parent), m_owner(owner->handle) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        Window* owner = Find(m_owner);
        if (owner == nullptr)
            return;
        QPainter painter(this);
        // The masked type picks the drawing: an icon, a filled rectangle, a frame or, by default,
        // text.
        DWORD type = owner->style & SS_TYPEMASK;
        QColor dark = palette().color(QPalette::Dark);
        QColor light = palette().color(QPalette::Light);
        switch (type) {
        case SS_ICON: {
            // The window text names the icon resource, loaded again on each paint and drawn at
            // most 32×32 at the top left.
            QIcon icon = IconOf(LoadIconByName(owner->text));
            icon.paint(&painter, QRect(0, 0, std::min(width(), 32), std::min(height(), 32)));
            return;
        }
        case SS_BLACKRECT:
        case SS_GRAYRECT:
        case SS_WHITERECT:
            painter.fillRect(rect(), type == SS_BLACKRECT  ? QColor(Qt::black)
                                     : type == SS_GRAYRECT ? dark
                                                           : light);
            return;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
            painter.setPen(type == SS_BLACKFRAME  ? QColor(Qt::black)
                           : type == SS_GRAYFRAME ? dark
                                                  : light);
            // Shrunk by one pixel so the outline's right and bottom edges fall inside the widget.
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
            return;
        default:
            break;
        }
        int flags = Qt::AlignTop;
        flags |= type == SS_CENTER  ? Qt::AlignHCenter
                 : type == SS_RIGHT ? Qt::AlignRight
                                    : Qt::AlignLeft;
        // A path static shows one elided line, so only plain left, centred and right texts wrap.
        bool onePath = (owner->style & SS_PATHELLIPSIS) != 0;
        if (!onePath && (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT))
            flags |= Qt::TextWordWrap;
        flags |= (owner->style & SS_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
        QString shown = StaticShownText(*owner, fontMetrics(), width());
        // Each & is doubled so it is drawn as typed rather than taken as a mnemonic marker.
        if (owner->style & SS_NOPREFIX)
            shown.replace(QLatin1String("&"), QLatin1String("&&"));
        style()->drawItemText(&painter, rect(), flags, palette(), isEnabled(), shown,
                              QPalette::WindowText);
    }

  private:
    static HICON LoadIconByName(const std::string& name);
    HWND m_owner;
};

HICON StaticWidget::LoadIconByName(const std::string& name) {
    return LoadIcon(GetProgramInstance(), name.c_str());
}

class StaticControl : public Window {
  public:
    using Window::Window;

    // One widget serves as frame and client; it never takes keyboard focus.
    void MakeWidgets(QWidget* parentClient) override {
        auto* widget = new StaticWidget(this, parentClient);
        widget->setFocusPolicy(Qt::NoFocus);
        frame = client = widget;
    }

    // An icon static takes the icon's size, whatever size it was given.
    void AdjustPlacement() override {
        if ((style & SS_TYPEMASK) == SS_ICON)
            frame->resize(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    }

    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_SETTEXT:
            // A null lParam clears the text; the repaint is needed because painting reads the
            // text.
            text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
            if (frame)
                frame->update();
            return TRUE;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        default:
            return DefWindowProc(handle, message, wParam, lParam);
        }
    }
};

} // namespace

std::unique_ptr<Window> MakeStaticControl(WindowClass* cls, HWND hwnd) {
    return std::make_unique<StaticControl>(cls, hwnd);
}

// The text a static shows in a given width: a path static loses the
// beginning of a path that does not fit.
QString StaticShownText(const Window& control, const QFontMetrics& metrics, int width) {
    QString text = FromBytes(control.text);
    if ((control.style & SS_PATHELLIPSIS) == 0)
        return text;
    // Elides from the left: "/home/me/docs/a.txt" in a narrow width may show as "…docs/a.txt".
    return metrics.elidedText(text, Qt::ElideLeft, width);
}

} // namespace layer
