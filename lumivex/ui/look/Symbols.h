#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <string_view>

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

// The app's small line symbols, named as the model and theme name them: the Focus modes'
// symbols ("briefcase", "moon.stars", "book", ...), the category icons ("cart", "dice", ...),
// the door's controls ("clock", "arrow.uturn.backward", "checkmark", ...), Home's corners and
// banners ("gearshape", "chart.bar", "exclamationmark.triangle", ...), the Settings tabs
// ("gearshape", "lock.shield", "internaldrive", "info.circle"), the countdown chip's hold badge
// ("lock.fill") and the small controls of the editors ("plus", "chevron.down", ...).
bool isKnownSymbol(std::string_view name);
// Draws the symbol centred in `box` (its shorter side is the symbol's size) in `color`.
void paintSymbol(QPainter& painter, std::string_view name, const QRectF& box, const QColor& color,
                 SymbolStyle style = {});
// The symbol as an image `size` points square, drawn at the given device pixel ratio.
QPixmap symbolPixmap(std::string_view name, const QColor& color, int size, qreal ratio = 2,
                     SymbolStyle style = {});
QIcon symbolIcon(std::string_view name, const QColor& color, int size = 16, SymbolStyle style = {});

}  // namespace lumivex::ui
