// Static controls: texts, frames and icons.
#pragma once

#include "platform/core/window_object.h"

#include <memory>

namespace layer {

std::unique_ptr<Window> MakeStaticControl(WindowClass* cls);

} // namespace layer
