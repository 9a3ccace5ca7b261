// The views of list boxes and combo boxes.
#pragma once

#include "platform/drivers/qt/qt_views.h"

namespace layer::qt {

std::unique_ptr<QtView> MakeListView(const WindowView& view);
std::unique_ptr<QtView> MakeComboView(const WindowView& view);

// Whether a list box shows each of its rows whole: a whole number of rows
// high, and each entry, its TABs expanded, inside the list's width.
bool ListShowsWholeRows(QtView* view);

} // namespace layer::qt
