#pragma once

#include <QColor>
#include <QRectF>
#include <string_view>

#include "lumivex/theme/Symbol.h"

class QPainter;

namespace lumivex::ui {

// The door's and the card's symbols (the category icons by name; `clock`, `arrowUturnBackward`,
// `checkmark`, `exclamationmarkCircle`) in their line weight: `weight` is the stroke width
// relative to a 17 point symbol. A name that is no symbol's draws the catch-all category icon, a
// scope.
void paintSurfaceSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color,
                        double weight = 1.6);
void paintSurfaceSymbol(QPainter& painter, std::string_view name, const QRectF& box,
                        const QColor& color, double weight = 1.6);

}  // namespace lumivex::ui
