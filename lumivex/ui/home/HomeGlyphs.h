#pragma once

#include <QColor>
#include <QRectF>

#include "lumivex/theme/Symbol.h"

class QPainter;

namespace lumivex::ui {

// Home's symbols in its line weight, fitted to `box`: the corners' `sliderHorizontal3`,
// `chartBar` and `gearshape`, the caption's `infoCircle` and the banners' symbols.
void drawHomeGlyph(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& ink);

}  // namespace lumivex::ui
