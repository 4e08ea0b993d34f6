#pragma once

#include <QColor>
#include <QRectF>
#include <string_view>

class QPainter;

namespace lumivex::ui {

// Home's symbols in its line weight, fitted to `box`: the corners' "slider.horizontal.3",
// "chart.bar" and "gearshape", the caption's "info.circle" and the banners' symbols. A name
// without a drawing shows a small circle.
void drawHomeGlyph(QPainter& painter, std::string_view name, const QRectF& box, const QColor& ink);

}  // namespace lumivex::ui
