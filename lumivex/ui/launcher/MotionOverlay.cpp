#include "lumivex/ui/launcher/MotionOverlay.h"
#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/SkyHalo.h"

#include <QPainter>
#include <algorithm>

namespace lumivex::ui::launcher {

namespace {

QPointF lerp(QPointF a, QPointF b, double t) {
    return a + (b - a) * t;
}

// The ink scaled about the centre of `rect` so that its own height fills it.
void drawInk(QPainter& painter, const MotionOverlay::Ink& ink, const QRectF& rect, double opacity) {
    if (opacity <= 0 || ink.rect.height() <= 0) return;
    painter.save();
    painter.setOpacity(opacity);
    const double scale = rect.height() / ink.rect.height();
    painter.translate(rect.center());
    painter.scale(scale, scale);
    const QRectF own(-ink.rect.width() / 2, -ink.rect.height() / 2, ink.rect.width(),
                     ink.rect.height());
    SkyHalo::paint(painter, own, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, ink.text,
                   ink.font, ink.color);
    painter.setFont(ink.font);
    painter.setPen(ink.color);
    painter.drawText(own, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, ink.text);
    painter.restore();
}

}  // namespace

MotionOverlay::MotionOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    AccessibleFacts::of(this).hidden();
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void MotionOverlay::setFlights(std::vector<Flight> flights, double progress) {
    flights_ = std::move(flights);
    progress_ = std::clamp(progress, 0.0, 1.0);
    setVisible(!isEmpty());
    update();
}

void MotionOverlay::setLeaving(QPixmap pixmap, QPoint at, double opacity) {
    leaving_ = std::move(pixmap);
    leavingAt_ = at;
    leavingOpacity_ = std::clamp(opacity, 0.0, 1.0);
    setVisible(!isEmpty());
    update();
}

void MotionOverlay::clear() {
    flights_.clear();
    leaving_ = QPixmap();
    hide();
}

QRectF MotionOverlay::rectAt(const Flight& flight, double progress) {
    if (!flight.from) return flight.to ? flight.to->rect : QRectF();
    if (!flight.to) return flight.from->rect;
    const QRectF& a = flight.from->rect;
    const QRectF& b = flight.to->rect;
    const QPointF centre = lerp(a.center(), b.center(), progress);
    const QSizeF size(a.width() + (b.width() - a.width()) * progress,
                      a.height() + (b.height() - a.height()) * progress);
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

void MotionOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    if (!leaving_.isNull() && leavingOpacity_ > 0) {
        painter.setOpacity(leavingOpacity_);
        painter.drawPixmap(leavingAt_, leaving_);
        painter.setOpacity(1);
    }
    for (const auto& flight : flights_) {
        const QRectF rect = rectAt(flight, progress_);
        // The name as it looked where it came from gives way to the name as it looks where it
        // lands.
        if (flight.from) drawInk(painter, *flight.from, rect, 1 - progress_);
        if (flight.to) drawInk(painter, *flight.to, rect, progress_);
    }
}

}  // namespace lumivex::ui::launcher
