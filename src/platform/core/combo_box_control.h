// Combo boxes: an edit field (or a fixed field) with a list of strings.
#pragma once

#include "platform/core/window_object.h"

#include <memory>

namespace layer {

std::unique_ptr<Window> MakeComboBoxControl(WindowClass* cls);

} // namespace layer
