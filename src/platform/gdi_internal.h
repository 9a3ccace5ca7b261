// GDI objects behind their handles, for the layer's own sources.
#pragma once

#include "platform/win_types.h"

#include <QColor>
#include <QFont>
#include <functional>

class QPainter;

namespace layer {

// The brush colour of a brush handle (stock or made), or the fallback for none.
QColor BrushColor(HBRUSH brush, const QColor& fallback);
// The host font of a font handle.
QFont FontOf(HFONT font);
// The user-interface font that dialogs and controls use.
QFont InterfaceFont();
// A display context drawing with a painter (null: a context for measuring only).
HDC MakeDC(QPainter* painter);
void FreeDC(HDC hdc);
// The painter a context draws with from now on (null: it draws nothing).
void SetPainter(HDC hdc, QPainter* painter);
// Called before each drawing call on the context (a printer starts its page).
void SetBeforeDrawing(HDC hdc, std::function<void()> beforeDrawing);

} // namespace layer

namespace layer {

// Dialog base units in pixels, from the user-interface font: the average
// character width and the character height.
int BaseUnitX();
int BaseUnitY();
int BaseUnitXOf(const QFont& font);
int BaseUnitYOf(const QFont& font);

} // namespace layer
