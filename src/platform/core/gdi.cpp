// The GDI subset: device contexts, stock objects, fonts as LOGFONT, pens and
// brushes as colours, and drawing through the display driver onto a surface.
#include "platform/core/gdi.h"

#include "platform/core/driver_loader.h"
#include "platform/core/window_object.h"

#include <algorithm>
#include <array>
#include <memory>

namespace layer {
namespace {

// Fonts, pens and brushes share this one record, and each handle is a pointer to it cast to the
// handle type. Kind decides which slot of a context SelectObject fills.
struct GdiObject {
    enum class Kind { Font, Pen, Brush };
    Kind kind = Kind::Brush;
    int stock = -1;    // the stock object's number; -1 for one the program made
    bool none = false; // the null pen and null brush draw nothing
    // Only read for a font the program made (stock -1); stock fonts are asked of the driver
    // instead, see FontOf.
    LOGFONT font;
    COLORREF color = 0;
    // Pen width: CreatePen raises it to at least 1, and stock pens keep 1.
    int width = 1;
};

// The state behind an HDC. Source is called at each drawing call (SurfaceOf), not once, so a
// context can outlive or precede the surface it draws on; an empty source makes a context that
// only measures. MakeContext starts every context with the system font, the black pen and the
// white brush.
struct DeviceContext {
    std::function<Surface*()> source;
    HFONT font = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backColor = RGB(255, 255, 255);
    // TA_ flags read by TextOrigin on every text call.
    UINT align = TA_TOP | TA_LEFT;
    // The current point: set by MoveTo and LineTo, and moved right by text drawn with TA_UPDATECP.
    POINT position;
};

// No check is made that the handle really is a GdiObject; the cast is taken as it stands.
GdiObject* ObjectOf(HGDIOBJ handle) {
    return reinterpret_cast<GdiObject*>(handle);
}
DeviceContext* ContextOf(HDC hdc) {
    return reinterpret_cast<DeviceContext*>(hdc);
}

// Null when there is no context, no source, or the source hands out nothing; each drawing call
// then draws nothing.
Surface* SurfaceOf(DeviceContext* dc) {
    return dc != nullptr && dc->source ? dc->source() : nullptr;
}

// Stock objects are made on first request and kept for the program's life in a static array
// indexed by stock number. Because their stock field is set, DeleteObject refuses them. Numbers
// outside 0..SYSTEM_FIXED_FONT answer null.
GdiObject* Stock(int index) {
    static std::array<std::unique_ptr<GdiObject>, SYSTEM_FIXED_FONT + 1> objects;
    if (index < 0 || index > SYSTEM_FIXED_FONT)
        return nullptr;
    auto& slot = objects[static_cast<std::size_t>(index)];
    if (slot)
        return slot.get();
    auto object = std::make_unique<GdiObject>();
    object->stock = index;
    switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH: {
        // Indexed by distance from WHITE_BRUSH, so the five brush numbers are taken as consecutive
        // with WHITE_BRUSH first: GRAY_BRUSH, two past it, gets level 128.
        static const BYTE levels[] = {255, 192, 128, 64, 0};
        BYTE level = levels[index - WHITE_BRUSH];
        object->kind = GdiObject::Kind::Brush;
        object->color = RGB(level, level, level);
        break;
    }
    case NULL_BRUSH:
        object->kind = GdiObject::Kind::Brush;
        object->none = true;
        break;
    case WHITE_PEN:
    case BLACK_PEN:
        object->kind = GdiObject::Kind::Pen;
        object->color = index == WHITE_PEN ? RGB(255, 255, 255) : RGB(0, 0, 0);
        break;
    case NULL_PEN:
        object->kind = GdiObject::Kind::Pen;
        object->none = true;
        break;
    case SYSTEM_FONT:
    case SYSTEM_FIXED_FONT:
        object->kind = GdiObject::Kind::Font;
        break;
    default:
        // A number in range with no stock object leaves its slot empty, so every later request
        // tries again and answers null.
        return nullptr;
    }
    slot = std::move(object);
    return slot.get();
}

// The light grey is the desktop's own window grey; the stock fonts are the
// driver's, asked each time (a driver loaded later has fonts of its own).
COLORREF ColorOf(const GdiObject& object) {
    return object.stock == LTGRAY_BRUSH ? CurrentDriver().Screen().face : object.color;
}

// A null handle, or one that is a pen or brush, answers the driver's system font. A stock font is
// asked of the driver by its number each time; a program's font answers its own LOGFONT.
LOGFONT FontOf(HFONT handle) {
    const GdiObject* object = ObjectOf(handle);
    if (object == nullptr || object->kind != GdiObject::Kind::Font)
        return CurrentDriver().StockFont(SYSTEM_FONT);
    if (object->stock >= 0)
        return CurrentDriver().StockFont(object->stock);
    return object->font;
}

// Where text drawn at (x, y) with the context's alignment has its baseline start.
POINT TextOrigin(DeviceContext* dc, const LOGFONT& font, int x, int y, std::string_view text) {
    Driver& driver = CurrentDriver();
    TEXTMETRIC metrics = driver.Metrics(font);
    // With TA_UPDATECP the x and y passed in are ignored and the text starts at the current point.
    if (dc->align & TA_UPDATECP)
        x = dc->position.x, y = dc->position.y;
    // Text drawn from its left edge, the usual case, needs no measuring.
    bool measure = (dc->align & (TA_UPDATECP | TA_RIGHT | TA_CENTER)) != 0;
    int width = measure ? driver.Extent(font, text, 0).cx : 0;
    // TA_CENTER is tested as a whole mask and before TA_RIGHT, because in the Windows values it
    // contains the TA_RIGHT bit; testing TA_RIGHT first would set centred text right-aligned.
    // Example: text 40 wide centred at x 100 starts at 60.
    if ((dc->align & TA_CENTER) == TA_CENTER)
        x -= width / 2;
    else if (dc->align & TA_RIGHT)
        x -= width;
    // TA_BASELINE likewise contains the TA_BOTTOM bit, so it is tested first. Top-aligned text
    // moves down by the ascent to reach its baseline, bottom-aligned text up by the descent.
    if ((dc->align & TA_BASELINE) == TA_BASELINE)
        ; // y is the baseline already
    else if (dc->align & TA_BOTTOM)
        y -= metrics.tmDescent;
    else
        y += metrics.tmAscent;
    // The current point moves right by the measured width, so the next call continues the line.
    if (dc->align & TA_UPDATECP)
        dc->position.x += width;
    return POINT{x, y};
}

// Computes the origin first, which also advances the current point. When opaqueBehind is set, the
// text's cell (ascent above the baseline to descent below, the text's width across) is filled with
// the back colour and cut to the clip. The text is then drawn in the text colour.
void DrawText(DeviceContext* dc, Surface* surface, int x, int y, std::string_view text,
              bool opaqueBehind, const RECT* clip) {
    Driver& driver = CurrentDriver();
    LOGFONT font = FontOf(dc->font);
    POINT origin = TextOrigin(dc, font, x, y, text);
    if (opaqueBehind) {
        TEXTMETRIC metrics = driver.Metrics(font);
        DrawOp fill;
        fill.kind = DrawOp::Kind::Fill;
        fill.rect = RECT{origin.x, origin.y - metrics.tmAscent,
                         origin.x + driver.Extent(font, text, 0).cx,
                         origin.y + metrics.tmDescent};
        if (clip != nullptr)
            fill.rect = IntersectionOf(fill.rect, *clip);
        fill.color = dc->backColor;
        driver.Draw(surface, fill);
    }
    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    op.from = origin;
    op.color = dc->textColor;
    // The op carries the address of the local font, which is valid only until DrawText returns.
    op.font = &font;
    op.text = text;
    if (clip != nullptr) {
        op.rect = *clip;
        op.clipped = true;
    }
    driver.Draw(surface, op);
}

// Sets one setting of a context and answers the one it replaces.
template <class Value> Value Exchange(HDC hdc, Value DeviceContext::*setting, Value value) {
    DeviceContext* dc = ContextOf(hdc);
    // A null context changes nothing and answers a value-initialised setting, such as 0.
    if (dc == nullptr)
        return Value{};
    Value previous = dc->*setting;
    dc->*setting = value;
    return previous;
}

// The pen of a context as a drawing colour and width; false for the null pen.
bool PenOf(const DeviceContext* dc, COLORREF& color, int& width) {
    const GdiObject* pen = ObjectOf(dc->pen);
    if (pen == nullptr || pen->none)
        return false;
    color = pen->color;
    width = pen->width;
    return true;
}

// The context is allocated here and owned by the caller until FreeDC, which ReleaseDC and EndPaint
// call.
HDC MakeContext(std::function<Surface*()> source) {
    auto* dc = new DeviceContext;
    dc->source = std::move(source);
    dc->font = reinterpret_cast<HFONT>(Stock(SYSTEM_FONT));
    dc->pen = reinterpret_cast<HPEN>(Stock(BLACK_PEN));
    dc->brush = reinterpret_cast<HBRUSH>(Stock(WHITE_BRUSH));
    return reinterpret_cast<HDC>(dc);
}

} // namespace

HDC MakeSurfaceDC(std::function<Surface*()> source) {
    return MakeContext(std::move(source));
}

// Frees only the context; fonts, pens and brushes selected into it stay alive and are the
// program's to delete.
void FreeDC(HDC hdc) {
    delete ContextOf(hdc);
}

// A null handle, one that is not a brush, or the null brush answers the fallback. The light grey
// stock brush answers the driver's face colour through ColorOf.
COLORREF BrushColor(HBRUSH brush, COLORREF fallback) {
    const GdiObject* object = ObjectOf(brush);
    if (object == nullptr || object->kind != GdiObject::Kind::Brush || object->none)
        return fallback;
    return ColorOf(*object);
}

} // namespace layer

using namespace layer;

// A context with no source: selecting and measuring work, while TextOut and the other drawing
// calls fail or draw nothing.
HDC GetDC(HWND) {
    return MakeContext(nullptr);
}

int ReleaseDC(HWND, HDC hdc) {
    FreeDC(hdc);
    return 1;
}

// The surface is looked up once, here. With no paint in progress for the window the context draws
// nothing and rcPaint is empty. fErase is always FALSE.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    const PaintContext* paint = CurrentPaint(hwnd);
    Surface* surface = paint ? paint->surface : nullptr;
    HDC hdc = MakeContext([surface] { return surface; });
    if (ps != nullptr) {
        ps->hdc = hdc;
        ps->fErase = FALSE;
        ps->rcPaint = paint ? paint->area : RECT{};
    }
    return hdc;
}

// Frees the context BeginPaint made, so its HDC must not be used after this.
BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (ps != nullptr)
        FreeDC(ps->hdc);
    return TRUE;
}

HGDIOBJ GetStockObject(int object) {
    return reinterpret_cast<HGDIOBJ>(Stock(object));
}

// The slot is chosen by the object's kind, and the previous object of that kind is answered. A
// null context or handle answers null and changes nothing.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
    DeviceContext* dc = ContextOf(hdc);
    GdiObject* object = ObjectOf(handle);
    if (dc == nullptr || object == nullptr)
        return nullptr;
    HGDIOBJ* slot = object->kind == GdiObject::Kind::Font  ? &dc->font
                    : object->kind == GdiObject::Kind::Pen ? &dc->pen
                                                           : &dc->brush;
    HGDIOBJ previous = *slot;
    *slot = handle;
    return previous;
}

// Objects the program made are freed; stock objects are refused with FALSE.
BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* object = ObjectOf(handle);
    if (object == nullptr || object->stock >= 0)
        return FALSE;
    delete object;
    return TRUE;
}

// A font fills a LOGFONT; for a stock font this is the driver's current font. A pen fills a
// LOGPEN, always PS_SOLID with the width in x. Brushes, and buffers too small for the record,
// answer 0.
int GetObject(HGDIOBJ handle, int size, void* buffer) {
    GdiObject* object = ObjectOf(handle);
    if (object == nullptr || buffer == nullptr)
        return 0;
    if (object->kind == GdiObject::Kind::Font && size >= static_cast<int>(sizeof(LOGFONT))) {
        *static_cast<LOGFONT*>(buffer) = FontOf(handle);
        return sizeof(LOGFONT);
    }
    if (object->kind == GdiObject::Kind::Pen && size >= static_cast<int>(sizeof(LOGPEN))) {
        LOGPEN pen;
        pen.lopnStyle = PS_SOLID;
        pen.lopnWidth = {object->width, 0};
        pen.lopnColor = object->color;
        *static_cast<LOGPEN*>(buffer) = pen;
        return sizeof(LOGPEN);
    }
    return 0;
}

HFONT CreateFontIndirect(const LOGFONT* logFont) {
    if (logFont == nullptr)
        return nullptr;
    auto* object = new GdiObject;
    object->kind = GdiObject::Kind::Font;
    object->font = *logFont;
    return reinterpret_cast<HFONT>(object);
}

// The style is ignored. A width of 0 or less becomes 1.
HPEN CreatePen(UINT, int width, COLORREF color) {
    auto* object = new GdiObject;
    object->kind = GdiObject::Kind::Pen;
    object->color = color;
    object->width = std::max(1, width);
    return reinterpret_cast<HPEN>(object);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto* object = new GdiObject;
    object->kind = GdiObject::Kind::Brush;
    object->color = color;
    return reinterpret_cast<HBRUSH>(object);
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    DeviceContext* dc = ContextOf(hdc);
    if (dc == nullptr || tm == nullptr)
        return FALSE;
    *tm = CurrentDriver().Metrics(FontOf(dc->font));
    return TRUE;
}

// The width comes from the driver's extent of the first count characters; the height is the font's
// tmHeight whatever the text is.
BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size) {
    DeviceContext* dc = ContextOf(hdc);
    if (dc == nullptr || text == nullptr || size == nullptr)
        return FALSE;
    LOGFONT font = FontOf(dc->font);
    size->cx = CurrentDriver().Extent(font, std::string_view(text, static_cast<std::size_t>(count)), 0).cx;
    size->cy = CurrentDriver().Metrics(font).tmHeight;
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

// TextOut always fills the text's cell with the back colour before drawing the text.
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    DeviceContext* dc = ContextOf(hdc);
    Surface* surface = SurfaceOf(dc);
    if (text == nullptr || surface == nullptr)
        return FALSE;
    DrawText(dc, surface, x, y, std::string_view(text, static_cast<std::size_t>(count)), true,
             nullptr);
    return TRUE;
}

// With ETO_OPAQUE and a rectangle, the whole rectangle is filled with the back colour first, and
// empty text stops after that fill. The last argument, the spacing array, is ignored.
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int*) {
    DeviceContext* dc = ContextOf(hdc);
    Surface* surface = SurfaceOf(dc);
    if (surface == nullptr)
        return FALSE;
    if ((options & ETO_OPAQUE) && rect != nullptr) {
        DrawOp fill;
        fill.kind = DrawOp::Kind::Fill;
        fill.rect = *rect;
        fill.color = dc->backColor;
        CurrentDriver().Draw(surface, fill);
    }
    if (text == nullptr || count == 0)
        return TRUE;
    bool clipped = (options & ETO_CLIPPED) && rect != nullptr;
    // The text's own cell is filled only when ETO_OPAQUE is not given, because with ETO_OPAQUE the
    // rectangle has already been filled.
    DrawText(dc, surface, x, y, std::string_view(text, count), (options & ETO_OPAQUE) == 0,
             clipped ? rect : nullptr);
    return TRUE;
}

// A null brush handle or the null brush draws nothing but still answers 1; only a missing
// rectangle or surface answers 0.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = ContextOf(hdc);
    Surface* surface = SurfaceOf(dc);
    if (rect == nullptr || surface == nullptr)
        return 0;
    GdiObject* object = ObjectOf(brush);
    if (object == nullptr || object->none)
        return 1;
    DrawOp fill;
    fill.kind = DrawOp::Kind::Fill;
    fill.rect = *rect;
    fill.color = ColorOf(*object);
    CurrentDriver().Draw(surface, fill);
    return 1;
}

BOOL MoveTo(HDC hdc, int x, int y) {
    DeviceContext* dc = ContextOf(hdc);
    if (dc == nullptr)
        return FALSE;
    dc->position = POINT{x, y};
    return TRUE;
}

// Draws from the current point with the selected pen. With the null pen or no surface nothing is
// drawn, yet the current point still moves and TRUE is answered.
BOOL LineTo(HDC hdc, int x, int y) {
    DeviceContext* dc = ContextOf(hdc);
    if (dc == nullptr)
        return FALSE;
    DrawOp line;
    Surface* surface = SurfaceOf(dc);
    if (surface != nullptr && PenOf(dc, line.color, line.width)) {
        line.kind = DrawOp::Kind::Line;
        line.from = dc->position;
        line.to = POINT{x, y};
        CurrentDriver().Draw(surface, line);
    }
    dc->position = POINT{x, y};
    return TRUE;
}

// The interior is filled with the selected brush first, then the pen's frame is drawn on top over
// the same rectangle. The null brush leaves the inside untouched, and the null pen draws no frame.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = ContextOf(hdc);
    Surface* surface = SurfaceOf(dc);
    if (surface == nullptr)
        return FALSE;
    RECT area{left, top, right, bottom};
    GdiObject* brush = ObjectOf(dc->brush);
    if (brush != nullptr && !brush->none) {
        DrawOp fill;
        fill.kind = DrawOp::Kind::Fill;
        fill.rect = area;
        fill.color = ColorOf(*brush);
        CurrentDriver().Draw(surface, fill);
    }
    DrawOp frame;
    if (PenOf(dc, frame.color, frame.width)) {
        frame.kind = DrawOp::Kind::Frame;
        frame.rect = area;
        CurrentDriver().Draw(surface, frame);
    }
    return TRUE;
}
