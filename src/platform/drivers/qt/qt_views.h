// The widgets that show the core's windows: one view per window, made for its
// kind, following the window's state and telling the core what the user did.
#pragma once

#include "platform/core/driver.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

namespace layer::qt {

class QtView {
  public:
    explicit QtView(const WindowView& shown) : view(shown), hwnd(shown.handle) {}
    virtual ~QtView();
    QtView(const QtView&) = delete;
    QtView& operator=(const QtView&) = delete;

    // Makes the widgets under a parent's client widget (a top-level window:
    // none), owned by another view's window (or none).
    virtual void Build(QWidget* parentClient, QtView* owner) = 0;
    // Follows the window's state after a change (Change bits).
    virtual void Update(unsigned what);
    virtual void UpdateList(const ListChange&) {}
    // The widget that takes the keyboard focus for this window.
    virtual QWidget* FocusWidget() const { return client; }
    // Paints what is invalid at once.
    virtual void Repaint(const std::vector<RECT>&) {}
    virtual void ScrollClient(int, int) {}
    virtual void InvalidateClient(const RECT&) {}

    bool IsTopLevel() const { return (view.style & WS_CHILD) == 0; }
    QWidget* Frame() const { return frame; }
    QWidget* Client() const { return client; }
    // Registers the view's widgets for input routing.
    void RegisterWidgets();

    const WindowView& view;
    HWND hwnd;
    QPointer<QWidget> frame;  // the whole window
    QPointer<QWidget> client; // the client area: children live and painting happens here
    // True while the view follows the core: signals then are not the user's.
    bool following = false;

    // Moves a top-level window's frame to where the core wants it, once the
    // window manager has framed it: the frame's size is known only then.
    void PlaceFrameWhenFramed();
    void ApplyWantedFramePos();
    // What the window manager adds around a top-level window.
    QMargins FrameMargins() const;

  protected:
    // Places a child window, or a top-level one by its frame.
    void UpdatePlace();
    void UpdateShow();

    // A top-level window placed before the window manager framed it: where its
    // frame goes once framed.
    std::optional<QPoint> m_wantedFramePos;
};

// Sets `following` for a scope, so that signals the view's own changes raise
// are not reported as the user's.
class Following {
  public:
    explicit Following(QtView& shown) : m_view(shown), m_was(shown.following) {
        shown.following = true;
    }
    ~Following() { m_view.following = m_was; }
    Following(const Following&) = delete;
    Following& operator=(const Following&) = delete;

  private:
    QtView& m_view;
    bool m_was;
};

inline QtView* ViewOf(NativeWindow* native) {
    return reinterpret_cast<QtView*>(native);
}
inline NativeWindow* NativeOf(QtView* view) {
    return reinterpret_cast<NativeWindow*>(view);
}

// Text between the core (UTF-8 bytes) and the widgets (UTF-16).
QString FromBytes(const std::string& text);
int CharsOfBytes(const std::string& text, std::size_t bytes);
std::size_t BytesOfChars(const QString& text, int chars);

} // namespace layer::qt
