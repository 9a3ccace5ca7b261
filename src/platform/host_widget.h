// The host widget of a window of a registered class or of a dialog.
#pragma once

#include "platform/win_types.h"

#include <QWidget>

namespace layer {

struct ScrollBarState;

class HostWidget : public QWidget {
  public:
    enum Role { Frame = 1, Client = 2 };
    HostWidget(HWND hwnd, int roles, QWidget* parent);

    HWND handle() const { return m_hwnd; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    HWND m_hwnd;
    int m_roles;
};

// Shows on a scroll bar the range and position its window last set.
void SyncScrollBar(const ScrollBarState& state);

} // namespace layer
