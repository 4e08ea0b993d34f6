#pragma once

#include <QColor>
#include <QRectF>
#include <string_view>

class QPainter;

namespace lumivex::ui {

// The line symbols of the door and the card, named as the theme names them: the category icons
// ("cart", "dice", ...), "clock", "arrow.uturn.backward", "checkmark" and
// "exclamationmark.circle". Any other name draws the fallback category icon, a scope.
// Drawn centred in `box` (its shorter side is the symbol's size) with `weight` as the stroke
// width relative to a 17 point symbol.
void paintSurfaceSymbol(QPainter& painter, std::string_view name, const QRectF& box,
                        const QColor& color, double weight = 1.6);

}  // namespace lumivex::ui
