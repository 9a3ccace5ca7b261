// Buttons: push buttons, check boxes, radio buttons and group boxes.
#pragma once

#include "platform/core/window_object.h"

#include <memory>

namespace layer {

std::unique_ptr<Window> MakeButtonControl(WindowClass* cls);

// What dialog navigation needs of buttons.
enum class ButtonKind { None, Push, DefaultPush, Check, Radio, Group };
ButtonKind KindOfButton(const Window* window);
// Acts as a click of the user: automatic check boxes and radio buttons change,
// the parent hears BN_CLICKED.
void ClickButton(Window* button);

} // namespace layer
