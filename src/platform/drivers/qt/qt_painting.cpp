/*
 * Bridges the core's drawing and font terms to the toolkit: colors, dialog base units, the two
 * host fonts, conversions between LOGFONT and QFont, and the execution of one draw operation on a
 * painter. DrawOn expects a surface made by SurfaceOf over a QtSurface and does nothing when the
 * surface or its painter is null.
 */
#include "platform/drivers/qt/qt_painting.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <cstring>

namespace layer::qt {

QColor ColorOf(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

int BaseUnitX(const QFontMetrics& metrics) {
    int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Averages the advance of the 52 letters, rounded and at least 1: a width of 364 pixels gives
    // 7.
    return std::max(1, static_cast<int>(std::lround(width / 52.0)));
}

QFont InterfaceFont() {
    return QApplication::font();
}

// The console font: monospace, with every character advancing a whole number
// of pixels so that columns line up exactly with the character width.
QFont FixedFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // Sizes below 9 points are raised to 10.
    if (font.pointSizeF() < 9)
        font.setPointSize(10);
    qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('x'));
    qreal whole = std::max<qreal>(1, std::round(advance));
    // Letter spacing makes up the fraction: an advance of 7.4 pixels rounds to 7 and gets -0.4
    // spacing, so each character advances exactly 7.
    if (advance != whole)
        font.setLetterSpacing(QFont::AbsoluteSpacing, whole - advance);
    return font;
}

LOGFONT DescribeFont(const QFont& font) {
    LOGFONT lf;
    QFontMetrics metrics(font);
    // lfHeight is the negated ascent; MatchFont takes a negative height as a pixel size.
    lf.lfHeight = -metrics.ascent();
    lf.lfWidth = metrics.horizontalAdvance(QLatin1Char('x'));
    lf.lfWeight = font.bold() ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfPitchAndFamily = font.fixedPitch() ? FIXED_PITCH : VARIABLE_PITCH;
    QByteArray family = font.family().toUtf8();
    std::strncpy(lf.lfFaceName, family.constData(), LF_FACESIZE - 1);
    return lf;
}

QFont MatchFont(const LOGFONT& logFont) {
    // The low two bits of lfPitchAndFamily choose the pitch and the high four bits the family.
    QFont font = (logFont.lfPitchAndFamily & 0x3) == FIXED_PITCH ? FixedFont() : InterfaceFont();
    if (logFont.lfFaceName[0] != '\0')
        font.setFamily(QString::fromUtf8(logFont.lfFaceName));
    // A face the host lacks ("Helv") falls back to a font of the family asked for.
    if ((logFont.lfPitchAndFamily & 0xF0) == FF_SWISS)
        font.setStyleHint(QFont::SansSerif);
    else if ((logFont.lfPitchAndFamily & 0xF0) == FF_MODERN)
        font.setStyleHint(QFont::TypeWriter);
    // A negative height is a pixel size. A positive one is reduced to four fifths, so 20 gives 16
    // pixels, and 0 keeps the base font's size.
    if (logFont.lfHeight < 0)
        font.setPixelSize(-logFont.lfHeight);
    else if (logFont.lfHeight > 0)
        font.setPixelSize(std::max(1, logFont.lfHeight * 4 / 5));
    // Weights of 600 and above are bold.
    font.setBold(logFont.lfWeight >= 600);
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    return font;
}

void DrawOn(Surface* surface, const DrawOp& op, const QFont& font) {
    QPainter* painter = surface ? reinterpret_cast<QtSurface*>(surface)->painter : nullptr;
    if (painter == nullptr)
        return;
    // The core's rectangles exclude their right and bottom edges while QRect's corner form
    // includes them, hence the -1: left, top, right, bottom of 0, 0, 10, 10 gives 10 by 10 pixels.
    QRect area(QPoint(op.rect.left, op.rect.top), QPoint(op.rect.right - 1, op.rect.bottom - 1));
    switch (op.kind) {
    case DrawOp::Kind::Fill:
        painter->fillRect(area, ColorOf(op.color));
        return;
    case DrawOp::Kind::Text: {
        painter->save();
        if (op.clipped)
            painter->setClipRect(area);
        painter->setFont(font);
        painter->setPen(ColorOf(op.color));
        painter->drawText(QPoint(op.from.x, op.from.y),
                          QString::fromUtf8(op.text.data(), static_cast<qsizetype>(op.text.size())));
        painter->restore();
        return;
    }
    case DrawOp::Kind::Line:
        painter->setPen(QPen(ColorOf(op.color), op.width));
        painter->drawLine(QPoint(op.from.x, op.from.y), QPoint(op.to.x, op.to.y));
        return;
    case DrawOp::Kind::Frame:
        painter->setPen(QPen(ColorOf(op.color), op.width));
        painter->setBrush(Qt::NoBrush);
        // Shrinking by one keeps the outline inside the area: with a one-pixel pen a 10 by 10 area
        // is outlined on pixels 0 to 9.
        painter->drawRect(area.adjusted(0, 0, -1, -1));
        return;
    }
}

} // namespace layer::qt
