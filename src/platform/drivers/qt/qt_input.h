// Input for the program's windows: keys are caught before any widget sees
// them and reported to the core, which queues them; mouse input to a window
// that takes none is dropped; focus and activation are reported.
#pragma once

#include <QObject>

namespace layer::qt {

class InputRouter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace layer::qt
