#pragma once

#include <QColor>
#include <QRectF>
#include <string_view>

class QPainter;

namespace lumivex::ui {

// The door's and the card's symbols (the category icons, "clock", "arrow.uturn.backward",
// "checkmark", "exclamationmark.circle") in their line weight: `weight` is the stroke width
// relative to a 17 point symbol. Any other name draws the catch-all category icon, a scope.
void paintSurfaceSymbol(QPainter& painter, std::string_view name, const QRectF& box,
                        const QColor& color, double weight = 1.6);

}  // namespace lumivex::ui
