// What the parts of the Qt driver share: the core's events, the widgets that
// show windows, fonts, icons and metrics.
#pragma once

#include "platform/core/driver.h"

#include <QFont>
#include <QIcon>

class QObject;

namespace layer::qt {

class QtView;

CoreEvents& Events();
void UseEvents(CoreEvents& events);

// The window a widget shows (the nearest one owning it); none for the
// toolkit's own pop-up lists and for widgets of no window.
QtView* ViewOfWidget(const QObject* object);
void RegisterWidget(QObject* widget, QtView* view);
void ForgetWidgets(QtView* view);

// The host font a LOGFONT stands for: the stock fonts are the host's own
// fonts exactly; others are matched to what their LOGFONT asks for.
QFont FontOf(const LOGFONT& font);
QIcon IconOf(const IconData* icon);
ScreenMetrics ScreenNow();
ControlMetrics ControlsIn(const LOGFONT& font);

// Lets go of what was kept for the host (fonts, icons, measuring controls)
// before the toolkit ends.
void ForgetHostState();

} // namespace layer::qt
