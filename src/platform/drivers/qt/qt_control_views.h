// The views of buttons, edits and statics.
#pragma once

#include "platform/drivers/qt/qt_views.h"

class QFontMetrics;
class QLineEdit;

namespace layer::qt {

std::unique_ptr<QtView> MakeButtonView(const WindowView& view);
std::unique_ptr<QtView> MakeEditView(const WindowView& view);
std::unique_ptr<QtView> MakeStaticView(const WindowView& view);

// The text a static shows in a width: a path static loses the beginning of a
// path that does not fit (SS_PATHELLIPSIS).
QString StaticShownText(const WindowView& view, const QFontMetrics& metrics, int width);
// A line edit shows an edit model (its signals blocked), and reports what the
// user does in it that the core's keys did not do.
void ShowEdit(QLineEdit* edit, const EditModel& model);
void ReportEditsOf(QtView* owner, QLineEdit* edit);

} // namespace layer::qt
