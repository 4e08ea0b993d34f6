#include "lumivex/ui/launcher/ModeIcon.h"

#include <QPainter>
#include <QPixmap>

#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/Symbols.h"

namespace lumivex::ui::launcher {

ModeIcon::ModeIcon(QWidget* parent) : QWidget(parent) {
    setFixedSize(20, 18);
    setFocusPolicy(Qt::NoFocus);
    // The mode's name says it; the symbol is not read.
    AccessibleFacts::of(this).hidden();
}

void ModeIcon::setSymbol(const QString& symbol) {
    if (symbol_ == symbol) return;
    symbol_ = symbol;
    update();
}

void ModeIcon::setColor(const QColor& color) {
    if (color_ == color) return;
    color_ = color;
    update();
}

void ModeIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw(painter, symbol_, color_, size());
}

QIcon ModeIcon::icon(const QString& symbol, const QColor& color) {
    QPixmap pixmap(40, 36);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter, symbol, color, QSizeF(20, 18));
    return QIcon(pixmap);
}

void ModeIcon::draw(QPainter& p, const QString& symbol, const QColor& color, QSizeF size) {
    // A 16-point symbol centred in the frame, its lines 1.4 points wide.
    const QRectF box((size.width() - 16) / 2.0, (size.height() - 16) / 2.0, 16, 16);
    paintSymbol(p, symbol.toStdString(), box, color,
                SymbolStyle{1.4 * 24 / 16 / 1.8, SymbolFallback::dot});
}

}  // namespace lumivex::ui::launcher
