#include "lumivex/ui/onboarding/PlainButton.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

#include "lumivex/ui/look/HoverLift.h"
#include "lumivex/ui/look/SkyHalo.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui::onboarding {

PlainButton::PlainButton(const QString& title, double pointSize, Theme::ThemeColor ink,
                         std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), pointSize_(pointSize), ink_(ink) {
    title_ = title;
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
    HoverLift::apply(this, 1.0);
}

void PlainButton::setWeight(QFont::Weight weight) {
    weight_ = weight;
    updateGeometry();
    update();
}

QFont PlainButton::font() const {
    QFont f = QWidget::font();
    f.setPointSizeF(pointSize_);
    f.setWeight(weight_);
    return f;
}

QSize PlainButton::sizeHint() const {
    const QFontMetricsF m(font());
    return QSize(int(std::ceil(m.horizontalAdvance(title_))) + 4,
                 std::max(24, int(m.height()) + 8));
}

void PlainButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    QColor ink = resolve(ink_, appearanceOf(this));
    if (!isEnabled()) ink.setAlphaF(ink.alphaF() * 0.4);
    if (isDown()) ink.setAlphaF(ink.alphaF() * 0.7);
    SkyHalo::paint(p, rect(), Qt::AlignCenter | Qt::TextSingleLine, title_, font(), ink);
    p.setPen(ink);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, title_);
    if (hasFocus() && keyboardFocus_) {
        QColor ring = resolve(Theme::moveCore, appearanceOf(this));
        p.setPen(QPen(ring, 1.5));
        p.setRenderHint(QPainter::Antialiasing);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
}

void PlainButton::focusInEvent(QFocusEvent* event) {
    keyboardFocus_ =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

}  // namespace lumivex::ui::onboarding
