// The GDI subset: display contexts over the toolkit's painter, stock objects,
// fonts, pens and brushes, text output and lines.
#include "platform/gdi.h"

#include "platform/gdi_internal.h"
#include "platform/window_internal.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace layer {
namespace {

// One struct serves fonts, pens and brushes, and each handle is a pointer to it. kind decides
// which fields matter: font and logFont for fonts, color and width for pens, color for brushes.
// Stock objects are marked stock so that DeleteObject refuses them.
struct GdiObject {
    enum class Kind { Font, Pen, Brush };
    Kind kind = Kind::Brush;
    bool stock = false;
    bool none = false; // the null pen and null brush draw nothing
    QFont font;
    LOGFONT logFont;
    QColor color;
    int width = 1;
};

// An HDC is a pointer to this context. A null painter means the context can only measure, as with
// GetDC. position is the current point shared by MoveTo, LineTo and TA_UPDATECP text.
struct DeviceContext {
    QPainter* painter = nullptr;
    HFONT font = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backColor = RGB(255, 255, 255);
    UINT align = TA_TOP | TA_LEFT;
    QPoint position;
    std::function<void()> beforeDrawing;
};

// The context's painter, once the context is ready to draw; null when it
// draws nothing.
QPainter* PainterFor(DeviceContext* dc) {
    // The before-drawing hook runs on every drawing call, not once per context.
    if (dc == nullptr || dc->painter == nullptr)
        return nullptr;
    if (dc->beforeDrawing)
        dc->beforeDrawing();
    return dc->painter;
}

GdiObject* ObjectOf(HGDIOBJ handle) {
    return reinterpret_cast<GdiObject*>(handle);
}
DeviceContext* ContextOf(HDC hdc) {
    return reinterpret_cast<DeviceContext*>(hdc);
}

// Only red, green and blue are carried over, so the color is always opaque.
QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The console font: monospace, with every character advancing a whole number
// of pixels so that columns line up exactly with the character width.
QFont MakeFixedFont() {
    // The point size is raised to 10 when it is below 9.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (font.pointSizeF() < 9)
        font.setPointSize(10);
    // Fractional advances are rounded. For example, 7.4 becomes 7 with letter spacing of -0.4, and
    // 7.6 becomes 8 with +0.4. The advance is at least 1 pixel.
    qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('x'));
    qreal whole = std::max<qreal>(1, std::round(advance));
    if (advance != whole)
        font.setLetterSpacing(QFont::AbsoluteSpacing, whole - advance);
    return font;
}

LOGFONT DescribeFont(const QFont& font) {
    LOGFONT lf;
    QFontMetrics metrics(font);
    // The height is negative, meaning character height in pixels, which CreateFontIndirect turns
    // back into a pixel size equal to the ascent.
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

// Each stock object is made on first request and kept for the life of the process. The array is
// sized for indexes up to SYSTEM_FIXED_FONT, so any index outside 0..SYSTEM_FIXED_FONT answers
// null.
GdiObject* Stock(int index) {
    static std::array<std::unique_ptr<GdiObject>, SYSTEM_FIXED_FONT + 1> objects;
    if (index < 0 || index > SYSTEM_FIXED_FONT)
        return nullptr;
    auto& slot = objects[static_cast<std::size_t>(index)];
    if (slot)
        return slot.get();
    auto object = std::make_unique<GdiObject>();
    object->stock = true;
    switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH: {
        // The light grey is the desktop's own window grey.
        static const int levels[] = {255, 192, 128, 64, 0};
        // The five brushes are indexed from WHITE_BRUSH, so their constants must be consecutive in
        // this order.
        int level = levels[index - WHITE_BRUSH];
        object->kind = GdiObject::Kind::Brush;
        object->color = index == LTGRAY_BRUSH ? QApplication::palette().color(QPalette::Window)
                                              : QColor(level, level, level);
        break;
    }
    case NULL_BRUSH:
        object->kind = GdiObject::Kind::Brush;
        object->none = true;
        break;
    case WHITE_PEN:
    case BLACK_PEN:
        object->kind = GdiObject::Kind::Pen;
        object->color = index == WHITE_PEN ? Qt::white : Qt::black;
        break;
    case NULL_PEN:
        object->kind = GdiObject::Kind::Pen;
        object->none = true;
        break;
    case SYSTEM_FONT:
        object->kind = GdiObject::Kind::Font;
        object->font = InterfaceFont();
        break;
    case SYSTEM_FIXED_FONT:
        object->kind = GdiObject::Kind::Font;
        object->font = MakeFixedFont();
        break;
    default:
        // An index in range that names no stock object answers null and leaves its slot empty.
        return nullptr;
    }
    if (object->kind == GdiObject::Kind::Font)
        object->logFont = DescribeFont(object->font);
    slot = std::move(object);
    return slot.get();
}

// Measuring against the painter's device gives metrics at that device's resolution; without a
// painter, the default screen metrics apply.
QFontMetrics MetricsOf(const DeviceContext* dc) {
    QFont font = FontOf(dc->font);
    if (dc->painter != nullptr && dc->painter->device() != nullptr)
        return QFontMetrics(font, dc->painter->device());
    return QFontMetrics(font);
}

// Where text drawn at (x, y) with the context's alignment has its baseline start.
QPoint TextOrigin(DeviceContext* dc, int x, int y, const QString& text) {
    QFontMetrics metrics = MetricsOf(dc);
    if (dc->align & TA_UPDATECP)
        x = dc->position.x(), y = dc->position.y();
    // Text drawn from its left edge, the usual case, needs no measuring.
    bool measure = (dc->align & (TA_UPDATECP | TA_RIGHT | TA_CENTER)) != 0;
    int width = measure ? metrics.horizontalAdvance(text) : 0;
    // TA_CENTER and TA_BASELINE are tested by equality because their bits include TA_RIGHT and
    // TA_BOTTOM; testing a single bit first would take centred text for right-aligned text.
    if ((dc->align & TA_CENTER) == TA_CENTER)
        x -= width / 2;
    else if (dc->align & TA_RIGHT)
        x -= width;
    if ((dc->align & TA_BASELINE) == TA_BASELINE)
        ; // y is the baseline already
    else if (dc->align & TA_BOTTOM)
        y -= metrics.descent();
    else
        y += metrics.ascent();
    // With TA_UPDATECP the current point advances by the text's width, whatever the horizontal
    // alignment.
    if (dc->align & TA_UPDATECP)
        dc->position.setX(dc->position.x() + width);
    return QPoint(x, y);
}

// The painter is used directly, so callers must first have got a non-null painter from PainterFor.
// The opaque box spans from the top of the ascent, is as wide as the text's advance and as tall as
// the font's height.
void DrawText(DeviceContext* dc, int x, int y, const QString& text, bool opaqueBehind) {
    QPainter* painter = dc->painter;
    QPoint origin = TextOrigin(dc, x, y, text);
    painter->setFont(FontOf(dc->font));
    if (opaqueBehind) {
        QFontMetrics metrics = MetricsOf(dc);
        painter->fillRect(QRect(origin.x(), origin.y() - metrics.ascent(),
                                metrics.horizontalAdvance(text), metrics.height()),
                          ToQColor(dc->backColor));
    }
    painter->setPen(ToQColor(dc->textColor));
    painter->drawText(origin, text);
}

// Sets one setting of a context and answers the one it replaces.
template <class Value> Value Exchange(HDC hdc, Value DeviceContext::*setting, Value value) {
    DeviceContext* dc = ContextOf(hdc);
    // A null context answers a value-initialised setting, such as 0, and changes nothing.
    if (dc == nullptr)
        return Value{};
    Value previous = dc->*setting;
    dc->*setting = value;
    return previous;
}

void ApplyPen(DeviceContext* dc) {
    GdiObject* pen = ObjectOf(dc->pen);
    // A missing pen or the null pen draws no outline.
    if (pen == nullptr || pen->none)
        dc->painter->setPen(Qt::NoPen);
    else
        dc->painter->setPen(QPen(pen->color, pen->width));
}

} // namespace

QFont InterfaceFont() {
    return QApplication::font();
}

// The fallback is answered for a null handle, an object that is not a brush, or the null brush.
QColor BrushColor(HBRUSH brush, const QColor& fallback) {
    GdiObject* object = ObjectOf(brush);
    if (object == nullptr || object->kind != GdiObject::Kind::Brush || object->none)
        return fallback;
    return object->color;
}

QFont FontOf(HFONT font) {
    GdiObject* object = ObjectOf(font);
    // A null handle or an object that is not a font answers the interface font.
    if (object == nullptr || object->kind != GdiObject::Kind::Font)
        return InterfaceFont();
    return object->font;
}

// New contexts start with the system font, the black pen and the white brush. Each one must be
// freed with FreeDC.
HDC MakeDC(QPainter* painter) {
    auto* dc = new DeviceContext;
    dc->painter = painter;
    dc->font = reinterpret_cast<HFONT>(Stock(SYSTEM_FONT));
    dc->pen = reinterpret_cast<HPEN>(Stock(BLACK_PEN));
    dc->brush = reinterpret_cast<HBRUSH>(Stock(WHITE_BRUSH));
    return reinterpret_cast<HDC>(dc);
}

void FreeDC(HDC hdc) {
    delete ContextOf(hdc);
}

void SetPainter(HDC hdc, QPainter* painter) {
    ContextOf(hdc)->painter = painter;
}

void SetBeforeDrawing(HDC hdc, std::function<void()> beforeDrawing) {
    ContextOf(hdc)->beforeDrawing = std::move(beforeDrawing);
}

// Dialog base units of a font: the average width of the letters and the height.
int BaseUnitXOf(const QFont& font) {
    QFontMetricsF metrics(font);
    qreal width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The 52 letters give the average. For example, a total width of 364 pixels gives 7. The
    // result is at least 1.
    return std::max(1, static_cast<int>(std::lround(width / 52.0)));
}

int BaseUnitYOf(const QFont& font) {
    return std::max(1, QFontMetrics(font).height());
}

int BaseUnitX() {
    return BaseUnitXOf(InterfaceFont());
}

int BaseUnitY() {
    return BaseUnitYOf(InterfaceFont());
}

} // namespace layer

using namespace layer;

HDC GetDC(HWND) {
    // A context with no painter can measure text, but its drawing calls return FALSE.
    return MakeDC(nullptr);
}

int ReleaseDC(HWND, HDC hdc) {
    FreeDC(hdc);
    return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    const PaintContext* paint = CurrentPaint(hwnd);
    // Outside a paint in progress, the context draws nothing and its rectangle is empty.
    HDC hdc = MakeDC(paint ? paint->painter : nullptr);
    if (ps != nullptr) {
        ps->hdc = hdc;
        ps->fErase = FALSE;
        // The toolkit's right and bottom edges are inclusive, while RECT's are exclusive. For
        // example, QRect(0, 0, 100, 50) has right() 99, which becomes 100.
        ps->rcPaint = paint ? RECT{paint->rect.left(), paint->rect.top(), paint->rect.right() + 1,
                                   paint->rect.bottom() + 1}
                            : RECT{};
    }
    return hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (ps != nullptr)
        FreeDC(ps->hdc);
    return TRUE;
}

HGDIOBJ GetStockObject(int object) {
    return reinterpret_cast<HGDIOBJ>(Stock(object));
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
    DeviceContext* dc = ContextOf(hdc);
    GdiObject* object = ObjectOf(handle);
    if (dc == nullptr || object == nullptr)
        return nullptr;
    // The slot is chosen by the object's kind. The previous handle is answered and neither handle
    // is freed.
    HGDIOBJ* slot = object->kind == GdiObject::Kind::Font  ? &dc->font
                    : object->kind == GdiObject::Kind::Pen ? &dc->pen
                                                           : &dc->brush;
    HGDIOBJ previous = *slot;
    *slot = handle;
    return previous;
}

BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* object = ObjectOf(handle);
    // Stock objects and null handles are refused.
    if (object == nullptr || object->stock)
        return FALSE;
    delete object;
    return TRUE;
}

int GetObject(HGDIOBJ handle, int size, void* buffer) {
    GdiObject* object = ObjectOf(handle);
    if (object == nullptr || buffer == nullptr)
        return 0;
    // A font needs a buffer of at least one LOGFONT and a pen one LOGPEN; brushes, and buffers too
    // small, answer 0.
    if (object->kind == GdiObject::Kind::Font && size >= static_cast<int>(sizeof(LOGFONT))) {
        *static_cast<LOGFONT*>(buffer) = object->logFont;
        return sizeof(LOGFONT);
    }
    if (object->kind == GdiObject::Kind::Pen && size >= static_cast<int>(sizeof(LOGPEN))) {
        LOGPEN pen;
        pen.lopnStyle = PS_SOLID;
        pen.lopnWidth = {object->width, 0};
        pen.lopnColor =
            RGB(static_cast<BYTE>(object->color.red()), static_cast<BYTE>(object->color.green()),
                static_cast<BYTE>(object->color.blue()));
        *static_cast<LOGPEN*>(buffer) = pen;
        return sizeof(LOGPEN);
    }
    return 0;
}

HFONT CreateFontIndirect(const LOGFONT* logFont) {
    if (logFont == nullptr)
        return nullptr;
    // The low two bits hold the pitch and the high four bits hold the family. A fixed pitch starts
    // from the stock fixed font.
    QFont font = (logFont->lfPitchAndFamily & 0x3) == FIXED_PITCH
                     ? FontOf(GetStockObject(SYSTEM_FIXED_FONT))
                     : InterfaceFont();
    if (logFont->lfFaceName[0] != '\0')
        font.setFamily(QString::fromUtf8(logFont->lfFaceName));
    // A face the host lacks ("Helv") falls back to a font of the family asked for.
    if ((logFont->lfPitchAndFamily & 0xF0) == FF_SWISS)
        font.setStyleHint(QFont::SansSerif);
    else if ((logFont->lfPitchAndFamily & 0xF0) == FF_MODERN)
        font.setStyleHint(QFont::TypeWriter);
    // A negative height is a pixel size. A positive height is taken as the cell height and scaled
    // by 4/5, so 20 gives 16. Zero keeps the base font's size.
    if (logFont->lfHeight < 0)
        font.setPixelSize(-logFont->lfHeight);
    else if (logFont->lfHeight > 0)
        font.setPixelSize(std::max(1, logFont->lfHeight * 4 / 5));
    font.setBold(logFont->lfWeight >= 600);
    font.setItalic(logFont->lfItalic != 0);
    font.setUnderline(logFont->lfUnderline != 0);
    auto* object = new GdiObject;
    object->kind = GdiObject::Kind::Font;
    object->font = font;
    // The LOGFONT is stored as given, so GetObject answers the caller's own description rather
    // than the font that was made.
    object->logFont = *logFont;
    return reinterpret_cast<HFONT>(object);
}

HPEN CreatePen(UINT, int width, COLORREF color) {
    auto* object = new GdiObject;
    object->kind = GdiObject::Kind::Pen;
    object->color = ToQColor(color);
    // The style is ignored, and a width of 0 or less gives 1.
    object->width = std::max(1, width);
    return reinterpret_cast<HPEN>(object);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto* object = new GdiObject;
    object->kind = GdiObject::Kind::Brush;
    object->color = ToQColor(color);
    return reinterpret_cast<HBRUSH>(object);
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    DeviceContext* dc = ContextOf(hdc);
    if (dc == nullptr || tm == nullptr)
        return FALSE;
    QFontMetrics metrics = MetricsOf(dc);
    tm->tmHeight = metrics.height();
    tm->tmAscent = metrics.ascent();
    tm->tmDescent = metrics.descent();
    tm->tmInternalLeading = 0;
    tm->tmExternalLeading = std::max(0, metrics.leading());
    // The average character width is taken from the advance of 'x'.
    tm->tmAveCharWidth = metrics.horizontalAdvance(QLatin1Char('x'));
    tm->tmMaxCharWidth = metrics.maxWidth();
    return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size) {
    DeviceContext* dc = ContextOf(hdc);
    if (dc == nullptr || text == nullptr || size == nullptr)
        return FALSE;
    QFontMetrics metrics = MetricsOf(dc);
    // count is a byte count; the toolkit treats a negative size as the length up to the
    // terminating NUL.
    size->cx = metrics.horizontalAdvance(QString::fromUtf8(text, count));
    size->cy = metrics.height();
    return TRUE;
}

UINT SetTextAlign(HDC hdc, UINT align) {
    return Exchange(hdc, &DeviceContext::align, align);
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    return Exchange(hdc, &DeviceContext::textColor, color);
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    return Exchange(hdc, &DeviceContext::backColor, color);
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    DeviceContext* dc = ContextOf(hdc);
    if (text == nullptr || PainterFor(dc) == nullptr)
        return FALSE;
    // TextOut always fills the text's box with the background color first.
    DrawText(dc, x, y, QString::fromUtf8(text, count), true);
    return TRUE;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int*) {
    DeviceContext* dc = ContextOf(hdc);
    QPainter* painter = PainterFor(dc);
    if (painter == nullptr)
        return FALSE;
    QRect area;
    if (rect != nullptr)
        area = QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    // With ETO_OPAQUE the whole rectangle is filled, even when there is no text, and the text then
    // gets no box of its own. Without it, the text is drawn with its own background box.
    if ((options & ETO_OPAQUE) && rect != nullptr)
        painter->fillRect(area, ToQColor(dc->backColor));
    if (text == nullptr || count == 0)
        return TRUE;
    bool clipped = (options & ETO_CLIPPED) && rect != nullptr;
    if (clipped) {
        // The clip is saved and restored so that it never carries over to later drawing on the
        // same painter.
        painter->save();
        painter->setClipRect(area);
    }
    DrawText(dc, x, y, QString::fromUtf8(text, static_cast<int>(count)),
             (options & ETO_OPAQUE) == 0);
    if (clipped)
        painter->restore();
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = ContextOf(hdc);
    if (rect == nullptr || PainterFor(dc) == nullptr)
        return 0;
    GdiObject* object = ObjectOf(brush);
    // The null brush or a null handle succeeds without drawing. The object's color is used
    // whatever its kind.
    if (object == nullptr || object->none)
        return 1;
    dc->painter->fillRect(
        QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top),
        object->color);
    return 1;
}

BOOL MoveTo(HDC hdc, int x, int y) {
    DeviceContext* dc = ContextOf(hdc);
    if (dc == nullptr)
        return FALSE;
    dc->position = QPoint(x, y);
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    DeviceContext* dc = ContextOf(hdc);
    if (dc == nullptr)
        return FALSE;
    // The current point moves even when there is no painter, so later lines still start at the
    // right place.
    if (PainterFor(dc) != nullptr) {
        ApplyPen(dc);
        dc->painter->drawLine(dc->position, QPoint(x, y));
    }
    dc->position = QPoint(x, y);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = ContextOf(hdc);
    if (PainterFor(dc) == nullptr)
        return FALSE;
    QRect area(left, top, right - left, bottom - top);
    GdiObject* brush = ObjectOf(dc->brush);
    if (brush != nullptr && !brush->none)
        dc->painter->fillRect(area, brush->color);
    ApplyPen(dc);
    // Shrinking by one keeps the outline inside the exclusive RECT edges. For example, (0, 0, 10,
    // 10) outlines pixels 0 to 9.
    dc->painter->drawRect(area.adjusted(0, 0, -1, -1));
    return TRUE;
}
