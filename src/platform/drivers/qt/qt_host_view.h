// The views of windows of registered classes and of dialogs.
#pragma once

#include "platform/drivers/qt/qt_views.h"

namespace layer::qt {

std::unique_ptr<QtView> MakeHostView(const WindowView& view);

} // namespace layer::qt
