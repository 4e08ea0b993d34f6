#include "lumivex/ui/door/SurfaceSymbols.h"

#include "lumivex/ui/look/Symbols.h"

namespace lumivex::ui {

namespace {

// The shared symbols' strokes are 1.8 on their 24-point grid.
SymbolStyle surfaceStyle(double weight) {
    return SymbolStyle{weight * 24 / 17 / 1.8, SymbolFallback::scope};
}

}  // namespace

void paintSurfaceSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color,
                        double weight) {
    paintSymbol(painter, symbol, box, color, surfaceStyle(weight));
}

void paintSurfaceSymbol(QPainter& painter, std::string_view name, const QRectF& box,
                        const QColor& color, double weight) {
    paintSymbol(painter, name, box, color, surfaceStyle(weight));
}

}  // namespace lumivex::ui
