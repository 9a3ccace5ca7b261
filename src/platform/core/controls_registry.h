// The classes the core knows by itself: the standard controls and dialogs.
#pragma once

#include "platform/core/window_object.h"

namespace layer {

// Registers the standard control classes and the dialog class (which only
// the dialog builder makes windows of).
void RegisterBuiltinClasses();

} // namespace layer
