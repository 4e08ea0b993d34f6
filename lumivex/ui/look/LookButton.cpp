#include "lumivex/ui/look/LookButton.h"

#include <QEasingCurve>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "lumivex/ui/look/Easing.h"
#include "lumivex/ui/look/FocusRing.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui {

namespace {
constexpr int kPressDownMs = 90;
constexpr int kPressUpMs = 160;
constexpr int kHoverMs = 120;
constexpr double kPressedScale = 0.97;

}  // namespace

LookButton::LookButton(const QString& text, ButtonStyle style, QWidget* parent)
    : QAbstractButton(parent), style_(std::move(style)) {
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hoverAnimation_.setEasingCurve(QEasingCurve::OutCubic);
    hoverAnimation_.setDuration(kHoverMs);
    connect(&hoverAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        hoverProgress_ = v.toDouble();
        update();
    });
    pressAnimation_.setEasingCurve(toQEasingCurve({0, 0, 0.58, 1}));  // ease-out
    connect(&pressAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        pressProgress_ = v.toDouble();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animatePress(true); });
    connect(this, &QAbstractButton::released, this, [this] { animatePress(false); });
}

void LookButton::setButtonStyle(ButtonStyle style) {
    style_ = std::move(style);
    updateGeometry();
    update();
}

ButtonLook LookButton::currentLook() const {
    return buttonLook(style_, ButtonState{isEnabled(), hovering_, isDown(), reduceMotionOf(this)},
                      appearanceOf(this));
}

QSize LookButton::sizeHint() const {
    const ButtonLook look = currentLook();
    const double label = QFontMetricsF(look.font).horizontalAdvance(text());
    const QSizeF size = buttonSize(style_, std::ceil(label));
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void LookButton::setHovering(bool hovering) {
    if (hovering_ == hovering) return;
    hovering_ = hovering;
    hoverAnimation_.stop();
    hoverAnimation_.setStartValue(hoverProgress_);
    hoverAnimation_.setEndValue(hovering ? 1.0 : 0.0);
    hoverAnimation_.start();
}

void LookButton::animatePress(bool down) {
    pressAnimation_.stop();
    if (reduceMotionOf(this)) {
        pressProgress_ = 0;
        update();
        return;
    }
    pressAnimation_.setDuration(down ? kPressDownMs : kPressUpMs);
    pressAnimation_.setStartValue(pressProgress_);
    pressAnimation_.setEndValue(down ? 1.0 : 0.0);
    pressAnimation_.start();
}

void LookButton::enterEvent(QEnterEvent* event) {
    setHovering(true);  // tracked while disabled too; the disabled look ignores it
    QAbstractButton::enterEvent(event);
}

void LookButton::leaveEvent(QEvent* event) {
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

void LookButton::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    keyboardFocus_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                     reason == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
    update();
}

void LookButton::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    QAbstractButton::focusOutEvent(event);
    update();
}

void LookButton::keyPressEvent(QKeyEvent* event) {
    // Space is handled by the base button (press on key down, click on key up); Return and Enter
    // by the app's one Return filter (ReturnActivates), once the base has let them go.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        keyboardFocus_ = true;
        update();
    }
    QAbstractButton::keyPressEvent(event);
}

void LookButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::PaletteChange) {
        updateGeometry();
        update();
    }
    QAbstractButton::changeEvent(event);
}

void LookButton::paintEvent(QPaintEvent*) {
    const Theme::Appearance appearance = appearanceOf(this);
    const bool reduceMotion = reduceMotionOf(this);
    const ButtonState rest{isEnabled(), false, false, reduceMotion};
    const ButtonState hover{isEnabled(), true, false, reduceMotion};
    const ButtonLook restLook = buttonLook(style_, rest, appearance);
    const ButtonLook hoverLook = buttonLook(style_, hover, appearance);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF bounds = QRectF(rect());
    const double scale = reduceMotion ? 1.0 : 1.0 - (1.0 - kPressedScale) * pressProgress_;
    p.translate(bounds.center());
    p.scale(scale, scale);
    p.translate(-bounds.center());

    const double radius = bounds.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, radius, radius);
    p.fillPath(capsule, mixColor(restLook.fill, hoverLook.fill, hoverProgress_));
    if (restLook.borderWidth > 0) {
        // An inner border: the stroke's outer edge on the capsule's edge.
        const double w = restLook.borderWidth;
        const QRectF inner = bounds.adjusted(w / 2, w / 2, -w / 2, -w / 2);
        QPainterPath edge;
        edge.addRoundedRect(inner, inner.height() / 2, inner.height() / 2);
        p.setPen(QPen(restLook.border, w));
        p.setBrush(Qt::NoBrush);
        p.drawPath(edge);
    }
    if (showsFocusRing()) {
        const bool prime = std::holds_alternative<PrimeButtonStyle>(style_) && isEnabled();
        paintFocusRing(p, bounds.adjusted(3, 3, -3, -3),
                       resolve(prime ? Theme::primeInk : Theme::textPri, appearance));
    }
    p.setFont(restLook.font);
    p.setPen(restLook.text);
    const QRectF textRect =
        bounds.adjusted(restLook.horizontalPadding, 0, -restLook.horizontalPadding, 0);
    const QString label = QFontMetricsF(restLook.font)
                              .elidedText(text(), Qt::ElideRight, std::max(0.0, textRect.width()));
    p.drawText(textRect, Qt::AlignCenter, label);
}

PrimaryAction::PrimaryAction(const QString& title, std::function<void()> action, double width,
                             QWidget* parent)
    : LookButton(title, PrimeButtonStyle{ButtonSize::standard, width, 46.0, std::nullopt}, parent) {
    setAccessibleName(title);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
}

}  // namespace lumivex::ui
