// Drawing for the core: a surface over a painter (a window being painted or a
// printer's page), fonts as LOGFONT, and their measures.
#pragma once

#include "platform/core/driver.h"

#include <QFont>

class QPainter;
class QFontMetrics;

namespace layer::qt {

struct QtSurface {
    QPainter* painter = nullptr;
};

inline Surface* SurfaceOf(QtSurface& surface) {
    return reinterpret_cast<Surface*>(&surface);
}

void DrawOn(Surface* surface, const DrawOp& op, const QFont& font);

// The fonts of the host: the user-interface font and the console font.
QFont InterfaceFont();
QFont FixedFont();
// A LOGFONT that tells a font as the core sees it.
LOGFONT DescribeFont(const QFont& font);
// The host font a LOGFONT asks for (not the stock ones: see QtDriver::FontOf).
QFont MatchFont(const LOGFONT& font);

QColor ColorOf(COLORREF color);
// The average width of the letters of a font: its dialog base unit.
int BaseUnitX(const QFontMetrics& metrics);

} // namespace layer::qt
