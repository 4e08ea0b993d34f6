#include "lumivex/ui/home/HomeMoon.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "lumivex/present/home/HomeModel.h"
#include "lumivex/ui/look/AccessibleFacts.h"

namespace lumivex::ui {

MoonTarget::MoonTarget(home::HomeModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("ax.moon");
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // One button: it speaks the moon sentence, and its press opens or closes the Focus modes.
    AccessibleFacts::of(this).role(QAccessible::Button).leaf().press([this] {
        model_.activateMoon(true);
    });
}

void MoonTarget::place(const QRect& rect) {
    if (rect == geometry()) return;
    setGeometry(rect);
    setMask(QRegion(QRect(QPoint(0, 0), rect.size()), QRegion::Ellipse));
}

void MoonTarget::setSpoken(const QString& label, const QString& hint) {
    setAccessibleName(label);
    setAccessibleDescription(hint);
}

void MoonTarget::mousePressEvent(QMouseEvent* event) {
    pressedInside_ = event->button() == Qt::LeftButton;
    event->accept();
}

void MoonTarget::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressedInside_ && event->button() == Qt::LeftButton &&
                       mask().contains(event->position().toPoint());
    pressedInside_ = false;
    if (click) model_.activateMoon(false);
}

void MoonTarget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            model_.activateMoon(true);
            return;
        case Qt::Key_Up:
            if (model_.moonArrow(-1)) return;
            break;
        case Qt::Key_Down:
            if (model_.moonArrow(1)) return;
            break;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

void MoonTarget::enterEvent(QEnterEvent* event) {
    model_.moon().setHovered(true);
    QWidget::enterEvent(event);
}

void MoonTarget::leaveEvent(QEvent* event) {
    model_.moon().setHovered(false);
    QWidget::leaveEvent(event);
}

void MoonTarget::focusInEvent(QFocusEvent* event) {
    focus_.focusIn(event->reason());
    QWidget::focusInEvent(event);
    if (onFocusChanged) onFocusChanged(keyboardFocused());
}

void MoonTarget::focusOutEvent(QFocusEvent* event) {
    focus_.focusOut(event->reason());
    QWidget::focusOutEvent(event);
    if (onFocusChanged) onFocusChanged(false);
}

MoonRings::MoonRings(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    AccessibleFacts::of(this).hidden();
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    cue_ = new QVariantAnimation(this);
    cue_->setStartValue(0.0);
    cue_->setEndValue(1.0);
    cue_->setDuration(320);
    connect(cue_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void MoonRings::setMoon(const QRectF& rect) {
    if (rect == moon_) return;
    moon_ = rect;
    update();
}

void MoonRings::setFocusRing(bool shown) {
    if (shown == focusRing_) return;
    focusRing_ = shown;
    update();
}

void MoonRings::setInk(const QColor& ink) {
    if (ink == ink_) return;
    ink_ = ink;
    update();
}

void MoonRings::cue() {
    cue_->stop();
    cue_->start();
}

bool MoonRings::cueRunning() const {
    return cue_->state() == QAbstractAnimation::Running;
}

void MoonRings::paintEvent(QPaintEvent*) {
    if (moon_.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    if (focusRing_) {
        QColor ink = ink_;
        ink.setAlphaF(0.7 * ink.alphaF());
        p.setPen(QPen(ink, 1.5));
        // Stroked inside its border: the outer edge lies 7 pt outside the moon.
        p.drawEllipse(moon_.adjusted(-7 + 0.75, -7 + 0.75, 7 - 0.75, 7 - 0.75));
    }
    if (cueRunning()) {
        const double t = cue_->currentValue().toDouble();
        const double seconds = t * 0.32;
        // Scale eases out to 1.35 over 0.32 s; opacity jumps to 0.45 in 0.01 s and fades out.
        const double scale = 1.0 + 0.35 * QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
        const double opacity = seconds < 0.01
                                   ? 0.45 * seconds / 0.01
                                   : 0.45 * (1 - QEasingCurve(QEasingCurve::InOutCubic)
                                                     .valueForProgress((seconds - 0.01) / 0.31));
        QColor ink = ink_;
        ink.setAlphaF(opacity);
        p.setPen(QPen(ink, 1.5));
        const QPointF c = moon_.center();
        const double rx = moon_.width() / 2 * scale - 0.75;
        const double ry = moon_.height() / 2 * scale - 0.75;
        p.drawEllipse(c, rx, ry);
    }
}

}  // namespace lumivex::ui
