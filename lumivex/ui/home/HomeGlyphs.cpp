#include "lumivex/ui/home/HomeGlyphs.h"

#include <algorithm>

#include "lumivex/ui/look/Symbols.h"

namespace lumivex::ui {

void drawHomeGlyph(QPainter& p, Symbol symbol, const QRectF& box, const QColor& ink) {
    // Home's lines are a fourteenth of the symbol's size, never thinner than 1.2 points.
    const double side = std::min(box.width(), box.height());
    if (side <= 0) return;
    const double line = std::max(1.2, side / 14);
    paintSymbol(p, symbol, box, ink, SymbolStyle{line * 24 / side / 1.8, SymbolFallback::ring});
}

}  // namespace lumivex::ui
