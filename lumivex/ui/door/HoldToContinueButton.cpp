#include "lumivex/ui/door/HoldToContinueButton.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "lumivex/platform/text/Localizer.h"
#include "lumivex/theme/Theme.h"
#include "lumivex/ui/door/SurfaceSymbols.h"
#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/FocusRing.h"
#include "lumivex/ui/look/SkyHalo.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui {

namespace {
constexpr double kFaceHeight = 54;
constexpr double kHintGap = 5;
constexpr double kHintHeight = 17;
}  // namespace

HoldToContinueButton::HoldToContinueButton(const QString& label, std::function<void()> action,
                                           MainLoop& loop, const Localizer& localizer,
                                           QWidget* parent)
    : QWidget(parent), label_(label), action_(std::move(action)), loop_(loop) {
    hint_ = QString::fromStdString(localizer.text(
        "Press and hold to continue", "Door: the hint under the hold-to-continue button."));
    setAccessibleName(QString::fromStdString(
        localizer.text("Continue \u2014 press and hold", "Door: the hold button's spoken label.")));
    setAccessibleDescription(QString::fromStdString(
        localizer.text("Hold Space for about one second. Esc leaves instead.",
                       "Door: the hold button's spoken hint.")));
    // Announced as a button; its press continues at once, without the hold.
    AccessibleFacts::of(this).role(QAccessible::Button).press([this] { accessibilityPress(); });
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(&scaleAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        scale_ = v.toDouble();
        update();
    });
}

HoldToContinueButton::~HoldToContinueButton() {
    holdTask_.cancel();
    hintTask_.cancel();
}

QSize HoldToContinueButton::sizeHint() const {
    const QFontMetricsF metrics(toQFont(Theme::Sans::secondaryNotice));
    const double face = 28 + 17 + 9 + metrics.horizontalAdvance(label_) + 28;
    return QSize(int(std::ceil(face)), int(kFaceHeight + kHintGap + kHintHeight));
}

QRectF HoldToContinueButton::faceRect() const {
    return QRectF(0, 0, width(), kFaceHeight);
}

void HoldToContinueButton::setPressed(bool pressed) {
    if (pressed_ == pressed) return;
    pressed_ = pressed;
    scaleAnimation_.stop();
    scaleAnimation_.setStartValue(scale_);
    scaleAnimation_.setEndValue(pressed ? 0.97 : 1.0);
    // The shrink runs exactly as long as the hold asked for.
    scaleAnimation_.setDuration(pressed ? 1000 : 150);
    scaleAnimation_.setEasingCurve(pressed ? QEasingCurve::Linear : QEasingCurve::OutCubic);
    scaleAnimation_.start();
}

void HoldToContinueButton::setKeyHeld(bool held) {
    if (keyHeld_ == held) return;
    keyHeld_ = held;
    if (held) {
        QWidget* focused = window()->focusWidget();
        beforeKeyHeld_ = focused != this ? focused : nullptr;
        setPressed(true);
        setFocus(Qt::ShortcutFocusReason);
        return;
    }
    if (!longPressLive_) setPressed(false);
    if (window()->focusWidget() != this) return;
    if (beforeKeyHeld_ && beforeKeyHeld_->isVisibleTo(window())) {
        beforeKeyHeld_->setFocus(Qt::ShortcutFocusReason);
    } else {
        clearFocus();
    }
    beforeKeyHeld_ = nullptr;
}

bool HoldToContinueButton::ringShown() const {
    return hasFocus() && keyboardFocus_.fromKeyboard();
}

void HoldToContinueButton::showHint() {
    hintShown_ = true;
    const int token = ++hintToken_;
    hintTask_.cancel();
    hintTask_ = loop_.postAfter(kHintLength, [this, token] {
        if (hintToken_ != token) return;
        hintShown_ = false;
        update();
    });
    update();
}

void HoldToContinueButton::accessibilityPress() {
    if (action_) action_();
}

void HoldToContinueButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !faceRect().contains(event->position())) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressAt_ = event->position();
    longPressLive_ = true;
    setPressed(true);
    holdTask_.cancel();
    holdTask_ = loop_.postAfter(kHold, [this] {
        if (!longPressLive_) return;
        longPressLive_ = false;
        setPressed(false);
        if (action_) action_();
    });
}

void HoldToContinueButton::mouseMoveEvent(QMouseEvent* event) {
    if (!longPressLive_) return;
    const QPointF d = event->position() - pressAt_;
    if (std::hypot(d.x(), d.y()) > kMaxMovement) {
        // Too far: the press cannot complete; the face stays down until release.
        longPressLive_ = false;
        holdTask_.cancel();
    }
}

void HoldToContinueButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const bool completedOrDrifted = !longPressLive_;
    longPressLive_ = false;
    holdTask_.cancel();
    const QPointF d = event->position() - pressAt_;
    setPressed(false);
    // A click is a release close to where the press began, before the hold completed.
    if (!completedOrDrifted && std::hypot(d.x(), d.y()) <= kMaxMovement) showHint();
}

void HoldToContinueButton::keyPressEvent(QKeyEvent* event) {
    // Return on it does what a click does: it says to press and hold (Space held continues).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!event->isAutoRepeat()) showHint();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HoldToContinueButton::focusInEvent(QFocusEvent* event) {
    keyboardFocus_.focusIn(event->reason());
    QWidget::focusInEvent(event);
    update();
}

void HoldToContinueButton::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_.focusOut(event->reason());
    QWidget::focusOutEvent(event);
    update();
}

void HoldToContinueButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = faceRect();
    p.save();
    p.translate(face.center());
    p.scale(scale_, scale_);
    p.translate(-face.center());
    const QRectF inner = face.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    p.setPen(QPen(resolve(Theme::secondaryLine, Theme::Appearance::dark), 1));
    p.drawPath(capsule);
    if (ringShown()) {
        // The ring the door's other buttons wear when the keyboard is on them.
        paintFocusRing(p, face.adjusted(3, 3, -3, -3),
                       resolve(Theme::textPri, Theme::Appearance::dark));
    }
    const QFont font = toQFont(Theme::Sans::secondaryNotice);
    const QFontMetricsF metrics(font);
    const double content = 17 + 9 + metrics.horizontalAdvance(label_);
    const double left = face.center().x() - content / 2;
    const QColor ink = resolve(Theme::textPri, Theme::Appearance::dark);
    paintSurfaceSymbol(p, Symbol::clock, QRectF(left, face.center().y() - 8.5, 17, 17), ink, 1.4);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(left + 26, face.top(), content, face.height()),
               Qt::AlignVCenter | Qt::AlignLeft, label_);
    p.restore();
    if (hintShown_) {
        const QColor hintInk = resolve(Theme::textSec, Theme::Appearance::dark);
        SkyHalo::paint(p, QRectF(0, kFaceHeight + kHintGap, width(), kHintHeight), Qt::AlignCenter,
                       hint_, toQFont(Theme::Sans::footnote), hintInk);
        p.setFont(toQFont(Theme::Sans::footnote));
        p.setPen(hintInk);
        p.drawText(QRectF(0, kFaceHeight + kHintGap, width(), kHintHeight), Qt::AlignCenter, hint_);
    }
}

}  // namespace lumivex::ui
