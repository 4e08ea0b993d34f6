#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <string_view>

class QPainter;

namespace lumivex::ui {

// The small line symbols of the Rules pane, named as the model names them ("briefcase",
// "moon.stars", "infinity", the category icons). A name without a drawing of its own gets the
// fallback: a dashed square with a question mark.
bool isKnownSymbol(std::string_view name);
// Draws the symbol centred in `box` (its shorter side is the symbol's size) in `color`.
void paintSymbol(QPainter& painter, std::string_view name, const QRectF& box, const QColor& color);
// The symbol as an image `size` points square, drawn at the given device pixel ratio.
QPixmap symbolPixmap(std::string_view name, const QColor& color, int size, qreal ratio = 2);
QIcon symbolIcon(std::string_view name, const QColor& color, int size = 16);

}  // namespace lumivex::ui
