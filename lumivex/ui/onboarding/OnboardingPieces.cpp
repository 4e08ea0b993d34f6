#include "lumivex/ui/onboarding/OnboardingPieces.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "lumivex/present/onboarding/OnboardingStep.h"
#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/BalancedLabel.h"
#include "lumivex/ui/look/SkyHalo.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/onboarding/OnboardingSymbol.h"

namespace lumivex::ui::onboarding {

namespace {
constexpr int kDot = 6;
constexpr int kDotSpacing = 10;
// The backdrop under a step's title and detail: how much of the sky it holds back at its middle,
// how far it reaches beside the words, and where (as a share of the way from its middle to its
// rim) it starts to fade.
constexpr double kBackdrop = 0.72;
constexpr int kBackdropSide = 64;
constexpr double kBackdropFade = 0.45;

double smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
}  // namespace

PageDots::PageDots(int index, int count, QWidget* parent)
    : QWidget(parent), count_(count), dots_(lumivex::onboarding::pageDots(index, count)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    AccessibleFacts::of(this).hidden();
}

void PageDots::setIndex(int index) {
    dots_ = lumivex::onboarding::pageDots(index, count_);
    update();
}

QSize PageDots::sizeHint() const {
    return QSize(std::max(0, count_ * kDot + (count_ - 1) * kDotSpacing), kDot + 2);
}

void PageDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto appearance = appearanceOf(this);
    const double total = count_ * kDot + std::max(0, count_ - 1) * kDotSpacing;
    double x = (width() - total) / 2;
    const double y = (height() - kDot) / 2.0;
    for (bool filled : dots_) {
        const QRectF dot(x, y, kDot, kDot);
        if (filled) {
            p.setPen(Qt::NoPen);
            p.setBrush(resolve(Theme::textPri, appearance));
            p.drawEllipse(dot);
        } else {
            p.setPen(QPen(resolve(Theme::textTer, appearance), 1));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        x += kDot + kDotSpacing;
    }
}

Hairline::Hairline(Theme::ThemeColor color, QWidget* parent) : QWidget(parent), color_(color) {
    setFixedHeight(1);
}

void Hairline::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), resolve(color_, appearanceOf(this)));
}

QVBoxLayout* column(QWidget* widget, int spacing, QMargins margins) {
    auto* l = new QVBoxLayout(widget);
    l->setSpacing(spacing);
    l->setContentsMargins(margins);
    return l;
}

QHBoxLayout* row(QWidget* widget, int spacing, QMargins margins) {
    auto* l = new QHBoxLayout(widget);
    l->setSpacing(spacing);
    l->setContentsMargins(margins);
    return l;
}

QLabel* makeLabel(const std::string& text, double pointSize, QFont::Weight weight,
                  Theme::ThemeColor ink, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPointSizeF(pointSize);
    f.setWeight(weight);
    label->setFont(f);
    setInk(label, ink);
    SkyHalo::give(label);
    return label;
}

void setInk(QWidget* widget, Theme::ThemeColor ink) {
    QPalette p = widget->palette();
    const QColor c = resolve(ink, appearanceOf(widget));
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    widget->setPalette(p);
}

StepTitle::StepTitle(const std::string& icon, const std::string& title, const std::string& detail,
                     Theme::ThemeColor glow, QWidget* parent)
    : QWidget(parent), hasIcon_(!icon.empty()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    const auto appearance = appearanceOf(parent);
    if (hasIcon_) {
        auto* symbol = new SymbolView(QString::fromStdString(icon), QSize(84, 56), this);
        symbol->setSymbolSide(28);
        symbol->setWeight(0.7);
        symbol->setColor(resolve(Theme::textPri, appearance));
        symbol->setGlow(resolve(glow, appearance));
        layout->addWidget(symbol, 0, Qt::AlignHCenter);
        layout->addSpacing(4);
    }
    title_ = new QLabel(QString::fromStdString(title), this);
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setAlignment(Qt::AlignHCenter);
    title_->setFont(toQFont(Theme::Serif::surfaceTitle));
    QFont tf = title_->font();
    tf.setLetterSpacing(QFont::AbsoluteSpacing, -0.22);
    title_->setFont(tf);
    title_->setAccessibleName(QString::fromStdString(title));
    AccessibleFacts::of(title_).role(QAccessible::Heading);
    SkyHalo::give(title_);
    QPalette tp = title_->palette();
    tp.setColor(QPalette::WindowText, resolve(Theme::textPri, appearance));
    title_->setPalette(tp);
    layout->addWidget(title_);

    // Its lines come out even: no word is left alone on the last.
    detail_ = new BalancedLabel(QString::fromStdString(detail), this);
    detail_->setTextFormat(Qt::PlainText);
    detail_->setWordWrap(true);
    detail_->setAlignment(Qt::AlignHCenter);
    detail_->setMaximumWidth(560);
    QFont df = detail_->font();
    df.setPointSizeF(16);
    detail_->setFont(df);
    QPalette dp = detail_->palette();
    dp.setColor(QPalette::WindowText, resolve(Theme::textSec, appearance));
    detail_->setPalette(dp);
    SkyHalo::give(detail_);
    detail_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* centred = new QHBoxLayout;
    centred->addStretch(0);
    centred->addWidget(detail_, 1);
    centred->addStretch(0);
    layout->addLayout(centred);
}

QRect StepTitle::wordsRect() const {
    QRect words;
    for (const QLabel* label : {title_, detail_}) {
        if (label->text().isEmpty()) continue;
        const QRect text = label->fontMetrics().boundingRect(
            label->contentsRect(), int(label->alignment()) | Qt::TextWordWrap, label->text());
        words |= text.translated(label->pos());
    }
    return words;
}

void StepTitle::paintEvent(QPaintEvent*) {
    // At night the lit moon, or a lit cloud, may pass under the title as the step scrolls: the
    // words stand on a soft backdrop of the night sky's own colour that fades out beside and
    // around them. By day the dark words need none (a light one would show on the blue).
    if (appearanceOf(this) != Theme::Appearance::dark) return;
    const QRect words = wordsRect();
    if (words.isEmpty()) return;
    const int top = hasIcon_ ? std::max(0, title_->y() - 12) : 0;
    const QRect area =
        QRect(words.left() - kBackdropSide, top, words.width() + 2 * kBackdropSide, height() - top)
            .intersected(rect());
    if (area.isEmpty()) return;
    QColor color = SkyHalo::backdropFor(title_->palette().color(QPalette::WindowText));
    const double scale = devicePixelRatioF();
    const QString key = QStringLiteral("%1x%2@%3|%4")
                            .arg(area.width())
                            .arg(area.height())
                            .arg(scale)
                            .arg(color.rgba(), 0, 16);
    if (key != backdropKey_) {
        // An ellipse within the area, full in its middle and fading to nothing at its rim: no
        // edge of it shows against the sky.
        backdropKey_ = key;
        const QSize pixels(int(std::ceil(area.width() * scale)),
                           int(std::ceil(area.height() * scale)));
        backdrop_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        backdrop_.setDevicePixelRatio(scale);
        const double rx = pixels.width() / 2.0, ry = pixels.height() / 2.0;
        for (int y = 0; y < pixels.height(); ++y) {
            const double dy = (y + 0.5 - ry) / ry;
            auto* line = reinterpret_cast<QRgb*>(backdrop_.scanLine(y));
            for (int x = 0; x < pixels.width(); ++x) {
                const double dx = (x + 0.5 - rx) / rx;
                const double r = std::sqrt(dx * dx + dy * dy);
                const double a =
                    kBackdrop * (1 - smooth((r - kBackdropFade) / (1 - kBackdropFade)));
                line[x] = qRgba(int(color.red() * a + 0.5), int(color.green() * a + 0.5),
                                int(color.blue() * a + 0.5), int(255 * a + 0.5));
            }
        }
    }
    QPainter p(this);
    p.drawImage(area.topLeft(), backdrop_);
}

}  // namespace lumivex::ui::onboarding
