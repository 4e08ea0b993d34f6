#include "lumivex/ui/onboarding/OnboardingChip.h"

#include <QPainter>
#include <QPainterPath>

#include "lumivex/ui/look/FocusRing.h"
#include "lumivex/ui/look/HoverLift.h"
#include "lumivex/ui/look/SkyHalo.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/onboarding/OnboardingSymbol.h"

namespace lumivex::ui::onboarding {

namespace {
constexpr double kRadius = 12;
// 14 above, the symbol's 28, 8, a line of the title, 14 below.
constexpr int kHeight = 84;
// How much of the sky the tile's backing hides: at night most of it, so the moon or a lit cloud
// passing behind a tile (the step scrolled up under the moon) leaves its words readable; by day
// a little, keeping the tiles light.
constexpr double kNightBacking = 0.86;
constexpr double kDayBacking = 0.25;
}  // namespace

OnboardingChip::OnboardingChip(const QString& title, const QString& systemImage,
                               Theme::ThemeColor accent, bool on, std::function<void()> action,
                               QWidget* parent)
    : QAbstractButton(parent), symbol_(systemImage), accent_(accent), on_(on), lit_(on ? 1 : 0) {
    title_ = title;
    setAccessibleName(title);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
    animation_.setDuration(150);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        lit_ = v.toDouble();
        update();
    });
    HoverLift::apply(this, 1.015);
}

void OnboardingChip::setOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    animation_.stop();
    if (reduceMotionOf(this)) {
        lit_ = on ? 1 : 0;
        update();
        return;
    }
    animation_.setStartValue(lit_);
    animation_.setEndValue(on ? 1.0 : 0.0);
    animation_.start();
}

QFont OnboardingChip::titleFont() const {
    QFont f = font();
    f.setPointSizeF(12.5);
    f.setWeight(QFont::Medium);
    return f;
}

bool OnboardingChip::titleOverflows() const {
    // The title's line spans the tile less 8 on each side.
    return QFontMetricsF(titleFont()).horizontalAdvance(title_) > width() - 16;
}

bool OnboardingChip::titleShrunk() const {
    if (titleOverflows()) return true;
    const QWidget* holder = parentWidget();
    if (!holder) return false;
    for (const auto* tile : holder->findChildren<OnboardingChip*>(Qt::FindDirectChildrenOnly)) {
        if (tile->isVisible() && tile->titleOverflows()) return true;
    }
    return false;
}

bool OnboardingChip::hitButton(const QPoint& pos) const {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    return shape.contains(pos);
}

void OnboardingChip::paintEvent(QPaintEvent*) {
    const auto appearance = appearanceOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor core = resolve(Theme::moveCore, appearance);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor titleInk =
        mixColor(resolve(Theme::textSec, appearance), resolve(Theme::textPri, appearance), lit_);

    // The backing: the sky's own colour, holding back what drifts behind the tile.
    {
        QColor backing = SkyHalo::backdropFor(titleInk);
        backing.setAlphaF(appearance == Theme::Appearance::dark ? kNightBacking : kDayBacking);
        p.setPen(Qt::NoPen);
        p.setBrush(backing);
        p.drawRoundedRect(box, kRadius, kRadius);
    }

    // The outline and its glow.
    if (lit_ > 0) {
        for (int i = 3; i >= 1; --i) {
            QColor glow = core;
            glow.setAlphaF(0.45 * lit_ * 0.12 * (4 - i));
            p.setPen(QPen(glow, i * 2.0));
            p.drawRoundedRect(box, kRadius, kRadius);
        }
    }
    p.setPen(QPen(mixColor(resolve(Theme::cardStroke, appearance), core, lit_), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, kRadius, kRadius);
    if (hasFocus()) {
        // The keyboard's ring, as the buttons wear it: in the text's ink, not the accent's, and
        // apart from the outline, so on a tile that is on it never reads as a heavier "on"
        // border.
        paintFocusRing(p, box.adjusted(3.5, 3.5, -3.5, -3.5), resolve(Theme::textPri, appearance),
                       kRadius - 3.5);
    }

    // Symbol, check mark and title.
    const QRectF inner = QRectF(rect()).adjusted(8, 14, -8, -14);
    const QRectF iconArea(inner.left(), inner.top(), inner.width(), 28);
    const QColor symbolInk =
        mixColor(resolve(Theme::textTer, appearance), resolve(accent_, appearance), lit_);
    drawSymbol(p, symbol_, QRectF(iconArea.center().x() - 12, iconArea.top() + 2, 24, 24),
               symbolInk, 0.8);
    if (lit_ > 0) {
        QColor check = core;
        check.setAlphaF(lit_);
        drawSymbol(p, "checkmark", QRectF(iconArea.right() - 11, iconArea.top(), 11, 11), check,
                   1.3);
    }
    QFont f = titleFont();
    const QRectF titleArea(inner.left(), iconArea.bottom() + 8, inner.width(),
                           height() - iconArea.bottom() - 8);
    // One line: shrink to 0.85 of the size before cutting the end. The tiles side by side are
    // set at one size, so that one long title does not stand smaller than the rest.
    if (titleShrunk()) f.setPointSizeF(12.5 * 0.85);
    const QFontMetricsF metrics(f);
    const QString shown = metrics.elidedText(title_, Qt::ElideRight, titleArea.width());
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
    SkyHalo::paint(p, titleArea, flags, shown, f, titleInk);
    p.setFont(f);
    p.setPen(titleInk);
    p.drawText(titleArea, flags, shown);
}

}  // namespace lumivex::ui::onboarding
