#include "lumivex/ui/launcher/ModeIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace lumivex::ui::launcher {

ModeIcon::ModeIcon(QWidget* parent) : QWidget(parent) {
    setFixedSize(20, 18);
    setFocusPolicy(Qt::NoFocus);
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
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color);
    pen.setWidthF(1.4);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Drawn in a 16-point square centred in the frame.
    p.translate((size.width() - 16) / 2.0, (size.height() - 16) / 2.0);
    if (symbol == QLatin1String("briefcase")) {
        p.drawRoundedRect(QRectF(1.5, 5, 13, 9), 2, 2);
        p.drawRoundedRect(QRectF(5.5, 2.5, 5, 2.5), 1, 1);
        p.drawLine(QPointF(1.5, 9), QPointF(14.5, 9));
    } else if (symbol == QLatin1String("moon.stars")) {
        QPainterPath moon;
        moon.addEllipse(QPointF(7, 9), 5.5, 5.5);
        QPainterPath bite;
        bite.addEllipse(QPointF(9.5, 6.5), 4.5, 4.5);
        p.drawPath(moon.subtracted(bite));
        p.drawPoint(QPointF(13, 2.5));
        p.drawPoint(QPointF(14.5, 6));
    } else if (symbol == QLatin1String("book")) {
        QPainterPath left;
        left.moveTo(8, 4);
        left.cubicTo(6, 2.5, 3, 2.5, 1.5, 3);
        left.lineTo(1.5, 13);
        left.cubicTo(3, 12.5, 6, 12.5, 8, 14);
        QPainterPath right;
        right.moveTo(8, 4);
        right.cubicTo(10, 2.5, 13, 2.5, 14.5, 3);
        right.lineTo(14.5, 13);
        right.cubicTo(13, 12.5, 10, 12.5, 8, 14);
        p.drawPath(left);
        p.drawPath(right);
        p.drawLine(QPointF(8, 4), QPointF(8, 14));
    } else if (symbol == QLatin1String("water.waves")) {
        for (double y : {5.0, 9.0, 13.0}) {
            QPainterPath wave;
            wave.moveTo(1.5, y);
            wave.cubicTo(4, y - 2.5, 5.5, y - 2.5, 8, y);
            wave.cubicTo(10.5, y + 2.5, 12, y + 2.5, 14.5, y);
            p.drawPath(wave);
        }
    } else {
        p.setBrush(color);
        p.drawEllipse(QPointF(8, 8), 3, 3);
    }
}

}  // namespace lumivex::ui::launcher
