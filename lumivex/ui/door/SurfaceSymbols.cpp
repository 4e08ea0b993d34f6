#include "lumivex/ui/door/SurfaceSymbols.h"

#include "lumivex/ui/look/Symbols.h"

namespace lumivex::ui {

void paintSurfaceSymbol(QPainter& painter, std::string_view name, const QRectF& box,
                        const QColor& color, double weight) {
    // The shared symbols' strokes are 1.8 on their 24-point grid.
    paintSymbol(painter, name, box, color,
                SymbolStyle{weight * 24 / 17 / 1.8, SymbolFallback::scope});
}

}  // namespace lumivex::ui
