#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <string_view>

#include "lumivex/theme/Symbol.h"

class QPainter;

namespace lumivex::ui {

// What a name without a drawing of its own shows.
enum class SymbolFallback {
    questionMark,  // a dashed square with a question mark
    scope,         // the catch-all category icon
    dot,           // a small filled dot
    ring,          // a small circle
};

// How a view draws the shared symbols: every stroke is scaled by `strokeScale` (1 draws the
// strokes at their width on the 24-point grid the symbols are made on).
struct SymbolStyle {
    double strokeScale = 1;
    SymbolFallback fallback = SymbolFallback::questionMark;
};

// The app's small line symbols (`Symbol`): the Focus modes' symbols, the category icons, the
// door's controls, Home's corners and banners, the Settings tabs, the countdown chip's hold badge
// and the small controls of the editors. A view draws a symbol of its own by the enum; a name
// that comes as data (a mode's icon, a category's) is drawn by name, and a name that is no
// symbol's shows the view's fallback.
bool isKnownSymbol(std::string_view name);
// Draws the symbol centred in `box` (its shorter side is the symbol's size) in `color`.
void paintSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color,
                 SymbolStyle style = {});
void paintSymbol(QPainter& painter, std::string_view name, const QRectF& box, const QColor& color,
                 SymbolStyle style = {});
// The symbol as an image `size` points square, drawn at the given device pixel ratio.
QPixmap symbolPixmap(Symbol symbol, const QColor& color, int size, qreal ratio = 2,
                     SymbolStyle style = {});
QPixmap symbolPixmap(std::string_view name, const QColor& color, int size, qreal ratio = 2,
                     SymbolStyle style = {});
QIcon symbolIcon(Symbol symbol, const QColor& color, int size = 16, SymbolStyle style = {});
QIcon symbolIcon(std::string_view name, const QColor& color, int size = 16, SymbolStyle style = {});

}  // namespace lumivex::ui
