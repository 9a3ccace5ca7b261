// The Qt display driver: widgets that mirror the core's windows, the user's
// input reported back, fonts, painting, the clipboard, printers and the help
// viewer. Built as a module of its own; it reaches the core only through the
// driver interface.
#pragma once

#include "platform/core/driver.h"

#include <QFont>
#include <QIcon>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>

class QApplication;
class QComboBox;
class QListWidget;

namespace layer::qt {

class InputRouter;
class QtClipboard;
class QtPrinters;
class HelpViewer;

class QtDriver : public Driver {
  public:
    QtDriver();
    ~QtDriver() override;

    bool Start(DisplayMode mode, CoreEvents& events) override;
    void Stop() override;

    NativeWindow* Create(const WindowView& view, NativeWindow* parent, NativeWindow* owner) override;
    void Destroy(NativeWindow* native) override;
    void Changed(NativeWindow* native, const WindowView& view, unsigned what) override;
    void ListChanged(NativeWindow* native, const WindowView& view, const ListChange& change) override;
    void Invalidate(NativeWindow* native, const RECT& area) override;
    void UpdateNow(NativeWindow* native, const std::vector<RECT>& area) override;
    void Scroll(NativeWindow* native, int dx, int dy) override;
    void Focus(NativeWindow* native) override;
    void Activate(NativeWindow* native) override;
    UINT PopupMenu(NativeWindow* native, const std::vector<MenuItemView>& items, POINT at) override;

    bool Wait(bool block) override;
    void Wake() override;

    LOGFONT StockFont(int which) override;
    TEXTMETRIC Metrics(const LOGFONT& font) override;
    SIZE Extent(const LOGFONT& font, std::string_view text, int wrapWidth) override;
    void Draw(Surface* surface, const DrawOp& op) override;
    ScreenMetrics Screen() override;
    ControlMetrics Controls(const LOGFONT& font) override;
    void Beep() override;
    void SetCursor(CursorKind cursor) override;

    ClipboardHost* Clipboard() override;
    PrinterHost* Printers() override;
    void Help(const std::string& file, UINT command, DWORD data) override;

    // The driver's services, for tests.
    QtClipboard& ClipboardService() { return *m_clipboard; }
    QtPrinters& PrinterService() { return *m_printers; }
    HelpViewer* Viewer() const { return m_help.get(); }

  private:
    InputRouter* m_router = nullptr;
    std::unique_ptr<QtClipboard> m_clipboard;
    std::unique_ptr<QtPrinters> m_printers;
    std::unique_ptr<HelpViewer> m_help;
};

// The driver that runs (one per process), for tests.
QtDriver& TheDriver();

} // namespace layer::qt
