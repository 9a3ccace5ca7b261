// List boxes.
#pragma once

#include "platform/core/window_object.h"

#include <memory>

namespace layer {

std::unique_ptr<Window> MakeListBoxControl(WindowClass* cls);

} // namespace layer
