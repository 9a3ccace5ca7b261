// Edit controls: one line of text the user types into.
#pragma once

#include "platform/core/window_object.h"

#include <memory>

namespace layer {

std::unique_ptr<Window> MakeEditControl(WindowClass* cls);

} // namespace layer
