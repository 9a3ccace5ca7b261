// The classes the core knows by itself: the standard controls and dialogs.
#pragma once

#include "platform/core/window_object.h"

namespace layer {

// Registers the standard control classes and the dialog class.
void RegisterBuiltinClasses();
// The factory that makes a window of a class (null for the dialog class,
// which the dialog builder makes).
WindowFactory FactoryOfClass(const WindowClass* cls);

} // namespace layer
