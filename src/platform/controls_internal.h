// The standard controls inside the layer.
#pragma once

#include "platform/window_internal.h"

#include <QFontMetrics>
#include <QString>

namespace layer {

// Registers the standard control classes and the dialog class.
void RegisterBuiltinClasses();
// The factory that makes a control of a standard class.
WindowFactory ControlFactory(const WindowClass* cls);

// What dialog navigation needs of controls.
enum class ButtonKind { None, Push, DefaultPush, Check, Radio, Group };
ButtonKind KindOfButton(const Window* window);
// Acts as a click of the user: automatic check boxes and radio buttons change,
// the parent hears BN_CLICKED.
void ClickButton(Window* button);
// The text of a control as shown, for mnemonics (statics, buttons).
const std::string& ControlText(const Window* window);
// Shows or drops the default-button look of a push button.
void SetDefaultLook(Window* button, bool isDefault);
// Whether a list box shows each of its rows whole (see TestListShowsWholeRows).
bool ListShowsWholeRows(const Window* window);
// The text a static shows in a width (see SS_PATHELLIPSIS).
QString StaticShownText(const Window& control, const QFontMetrics& metrics, int width);

} // namespace layer
