#include "lumivex/ui/home/HomeCorners.h"

#include <QAction>
#include <QEasingCurve>
#include <QFocusEvent>
#include <QMenu>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

#include "lumivex/ui/home/HomeGlyphs.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui {

CornerGlyph::CornerGlyph(Symbol symbol, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol) {
    setFixedSize(44, 44);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    settling_ = new QVariantAnimation(this);
    connect(settling_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        breath_ = v.toDouble();
        update();
    });
}

void CornerGlyph::setLit(bool lit) {
    if (lit == lit_) return;
    lit_ = lit;
    update();
}

bool CornerGlyph::breathingAnimated() const {
    return breathing_;
}

void CornerGlyph::breathe() {
    if (!breathing_) return;
    // A slow breath: in over 2.4 s and out over 2.4 s, eased both ways, for as long as
    // protection is armed.
    constexpr double kBreathSeconds = 4.8;
    const double t = std::fmod(breathClock_.nsecsElapsed() / 1e9, kBreathSeconds) / kBreathSeconds;
    const double breath = (1 - std::cos(2 * M_PI * t)) / 2;
    if (std::abs(breath - breath_) < 1e-3) return;
    breath_ = breath;
    update();
}

void CornerGlyph::setGuardDot(const home::GuardDot& dot, bool reduceMotion) {
    const bool first = !hasDot_;
    hasDot_ = true;
    if (!first && dot == dot_) return;
    const bool breathingChanged =
        first || dot.breathing != dot_.breathing || dot.armed != dot_.armed;
    dot_ = dot;
    if (breathingChanged) {
        settling_->stop();
        breathing_ = dot.breathing;
        if (breathing_) {
            // The breath starts from rest and moves on the sky's frames (breathe()).
            breath_ = 0;
            breathClock_.start();
        } else {
            settling_->setStartValue(breath_);
            settling_->setEndValue(0.0);
            settling_->setDuration(reduceMotion ? 0 : 200);
            settling_->setEasingCurve(QEasingCurve::InOutQuad);
            settling_->start();
        }
    }
    update();
}

void CornerGlyph::setOpacity(double opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    update();
}

void CornerGlyph::focusInEvent(QFocusEvent* event) {
    focus_.focusIn(event->reason());
    QAbstractButton::focusInEvent(event);
}

void CornerGlyph::focusOutEvent(QFocusEvent* event) {
    focus_.focusOut(event->reason());
    QAbstractButton::focusOutEvent(event);
}

void CornerGlyph::paintEvent(QPaintEvent*) {
    if (opacity_ <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    const auto appearance = appearanceOf(this);
    if (hovering_) {
        p.setPen(Qt::NoPen);
        p.setBrush(resolve(Theme::hoverFill, appearance));
        p.drawEllipse(QRectF(rect()));
    }
    if (keyboardFocused()) {
        // The moon's focus ring, in its ink and width: one mark for the keyboard on Home.
        QColor ring = resolve(Theme::textPri, appearance);
        ring.setAlphaF(0.7 * ring.alphaF());
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
    const QColor ink = resolve((lit_ || hovering_) ? Theme::textPri : Theme::textSec, appearance);
    drawHomeGlyph(p, symbol_, QRectF(11, 11, 22, 22), ink);
    if (hasDot_) {
        QColor dot = dot_.ink == home::GuardDot::Ink::unarmed
                         ? resolve(Theme::textTer, appearance)
                         : resolve(Theme::moveCore, appearance);
        if (dot_.ink == home::GuardDot::Ink::alwaysOn) dot.setAlphaF(0.45 * dot.alphaF());
        const double scale = 1.0 + 0.25 * breath_;
        dot.setAlphaF(dot.alphaF() * (0.55 + 0.45 * breath_));
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        // 7 pt, padded 9 pt, over the glyph's top-right corner.
        const QPointF centre(width() - 9 - 3.5 + 6, 9 + 3.5 - 6);
        p.drawEllipse(centre, 3.5 * scale, 3.5 * scale);
    }
}

void CornerGlyph::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CornerGlyph::leaveEvent(QEvent* event) {
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

bool CornerGlyph::hitButton(const QPoint& pos) const {
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return d.x() * d.x() + d.y() * d.y() <= 22.0 * 22.0;
}

QMenu* makeGearMenu(const std::string& identity, std::function<void()> openSettings,
                    std::function<void()> quit, QWidget* parent) {
    auto* menu = new QMenu(parent);
    // Menu texts take "&" as a mnemonic mark; a literal one is written "&&".
    QString version = QString::fromStdString("Lumivex " + identity);
    version.replace("&", "&&");
    auto* identityItem = menu->addAction(version);
    identityItem->setEnabled(false);
    menu->addSeparator();
    QObject::connect(menu->addAction(QStringLiteral("Settings\u2026")), &QAction::triggered, menu,
                     [openSettings] {
                         if (openSettings) openSettings();
                     });
    menu->addSeparator();
    QObject::connect(menu->addAction(QStringLiteral("Quit Lumivex")), &QAction::triggered, menu,
                     [quit] {
                         if (quit) quit();
                     });
    return menu;
}

}  // namespace lumivex::ui
