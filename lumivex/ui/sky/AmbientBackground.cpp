#include "lumivex/ui/sky/AmbientBackground.h"

#include <QDateTime>
#include <QEvent>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

#include "lumivex/platform/time/Date.h"
#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/ShaderLibrary.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui {

namespace {
constexpr int kFrameMs = 100;
constexpr double kStillTime = 21.0;
constexpr double kWrap = 3600.0;
constexpr std::array<std::uint32_t, 4> kDarkGrounds = {0x070A0D, 0x1C262E, 0x1E3A3C, 0x2A3350};
constexpr std::array<std::uint32_t, 4> kLightGrounds = {0xC6CFD9, 0xF3F6F9, 0xFFFFFF, 0xF4EEF6};
// The field is painted at this fraction of the target's size and scaled up.
constexpr int kDownscale = 4;

double nowUnix() {
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// Linear RGB back to an 8-bit sRGB channel.
int srgbChannel(float linear) {
    const double c = std::clamp(double(linear), 0.0, 1.0);
    const double s = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return int(std::lround(s * 255));
}

QColor fromLinear(const std::array<float, 3>& rgb, double alpha = 1) {
    QColor c(srgbChannel(rgb[0]), srgbChannel(rgb[1]), srgbChannel(rgb[2]));
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}
}  // namespace

double ambientTime(double unixSeconds) {
    const double t = std::fmod(unixSeconds - Date::kReferenceOffset, kWrap);
    return t < 0 ? t + kWrap : t;
}

AmbientArguments ambientArguments(double width, double height, double time, double hour,
                                  double energy, bool diurnal, Theme::Appearance appearance,
                                  bool reduceMotion) {
    AmbientArguments a;
    a.width = float(width);
    a.height = float(height);
    a.time = float(reduceMotion ? kStillTime : time);
    a.energy = float(energy);
    a.reduceMotion = reduceMotion ? 1.0f : 0.0f;
    if (diurnal) {
        const Theme::DiurnalBand band = Theme::diurnalBand(hour);
        for (std::size_t i = 0; i < 4; ++i) a.grounds[i] = Theme::shaderGround(band.grounds[i]);
        a.tone = band.tone;
        a.nightness = band.nightness;
        a.duskWarmth = band.duskWarmth;
    } else {
        const bool dark = appearance == Theme::Appearance::dark;
        const auto& grounds = dark ? kDarkGrounds : kLightGrounds;
        for (std::size_t i = 0; i < 4; ++i) a.grounds[i] = Theme::shaderGround(grounds[i]);
        a.tone = dark ? 0.3f : -0.05f;
        a.nightness = dark ? 1.0f : 0.0f;
        a.duskWarmth = 0;
    }
    return a;
}

namespace {
// Rows of the field painted by one pass: the raster engine hands a fill of more rows than this
// to its thread pool, whose threads would then wake on every frame for a few thousand pixels.
constexpr int kBandRows = 64;

void paintField(QImage& field, const AmbientArguments& a) {
    const int w = field.width();
    const int h = field.height();
    QPainter p(&field);
    p.setRenderHint(QPainter::Antialiasing);
    for (int top = 0; top < h; top += kBandRows) {
        p.setClipRect(0, top, w, std::min(kBandRows, h - top));
        // Ground: the first two colours from top to bottom.
        QLinearGradient base(0, 0, 0, h);
        base.setColorAt(0, fromLinear(a.grounds[0]));
        base.setColorAt(1, fromLinear(a.grounds[1]));
        p.fillRect(field.rect(), base);
        // Two slow pools of the other grounds drifting on long circles; energy stirs them.
        const double t = a.time;
        const double stir = 1.0 + a.energy;
        auto pool = [&](const std::array<float, 3>& rgb, double cx, double cy, double radius,
                        double alpha) {
            QRadialGradient g(QPointF(cx * w, cy * h), radius * std::max(w, h));
            g.setColorAt(0, fromLinear(rgb, alpha));
            g.setColorAt(1, fromLinear(rgb, 0));
            p.fillRect(field.rect(), g);
        };
        const double glow = 0.55 + 0.35 * (1.0 - a.nightness) + a.tone * 0.3;
        pool(a.grounds[2], 0.28 + 0.08 * std::sin(t * 0.021 * stir),
             0.78 + 0.05 * std::cos(t * 0.017 * stir), 0.75, glow);
        pool(a.grounds[3], 0.78 + 0.07 * std::cos(t * 0.015 * stir),
             0.30 + 0.06 * std::sin(t * 0.019 * stir), 0.70, glow * 0.9);
        // Warmth low on the horizon at dusk and dawn.
        if (a.duskWarmth > 0) {
            QLinearGradient warm(0, h, 0, h * 0.45);
            warm.setColorAt(0,
                            QColor(214, 140, 84, int(70 * a.duskWarmth * (1 - a.nightness * 0.6))));
            warm.setColorAt(1, QColor(214, 140, 84, 0));
            p.fillRect(field.rect(), warm);
        }
        // Night deepens the top.
        QLinearGradient shade(0, 0, 0, h * 0.7);
        shade.setColorAt(0, QColor(0, 0, 0, int(90 * a.nightness)));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(field.rect(), shade);
    }
}

QSize fieldSize(QSize target) {
    return QSize(std::max(1, target.width() / kDownscale),
                 std::max(1, target.height() / kDownscale));
}
}  // namespace

void AmbientFrame::paint(QPainter& painter, const QRect& target, const AmbientArguments& a,
                         Theme::Appearance appearance) {
    if (!hasShaderFunction("ambient")) {
        painter.fillRect(target, resolve(Theme::ink900, appearance));
        return;
    }
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(int(std::lround(target.width() * ratio)),
                       int(std::lround(target.height() * ratio)));
    if (pixels.isEmpty()) return;
    if (!(a == drawn_) || shown_.size() != pixels) {
        const QSize small = fieldSize(target.size());
        if (field_.size() != small) field_ = QImage(small, QImage::Format_RGB32);
        paintField(field_, a);
        if (shown_.size() != pixels) shown_ = QImage(pixels, QImage::Format_RGB32);
        scaler_.scale(field_, shown_);
        shown_.setDevicePixelRatio(ratio);
        drawn_ = a;
    }
    painter.drawImage(target.topLeft(), shown_);
}

void paintAmbient(QPainter& painter, const QRect& target, const AmbientArguments& arguments,
                  Theme::Appearance appearance) {
    AmbientFrame().paint(painter, target, arguments, appearance);
}

AmbientBackground::AmbientBackground(double energy, bool diurnal, QWidget* parent)
    : QWidget(parent), energy_(energy), diurnal_(diurnal), stillTime_(ambientTime(nowUnix())) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    AccessibleFacts::of(this).hidden();
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { update(); });
}

void AmbientBackground::setEnergy(double energy) {
    energy_ = energy;
    update();
}

void AmbientBackground::setDiurnal(bool diurnal) {
    if (diurnal_ == diurnal) return;
    diurnal_ = diurnal;
    update();
}

void AmbientBackground::setHourSource(HourSource hour) {
    hour_ = std::move(hour);
    update();
}

AmbientArguments AmbientBackground::currentArguments() const {
    const bool reduceMotion = reduceMotionOf(this);
    const double time = drifting_ ? ambientTime(nowUnix()) : stillTime_;
    return ambientArguments(width(), height(), time, hour_ ? hour_() : localHour(), energy_,
                            diurnal_, appearanceOf(this), reduceMotion);
}

void AmbientBackground::paintEvent(QPaintEvent*) {
    syncTimer();
    QPainter p(this);
    frame_.paint(p, rect(), currentArguments(), appearanceOf(this));
}

void AmbientBackground::useHostBeat() {
    hostBeat_ = true;
    timer_.stop();
}

void AmbientBackground::beat() {
    if (drifting_) update();
}

void AmbientBackground::syncTimer() {
    const bool run = isVisible() && !reduceMotionOf(this) && window() && window()->isActiveWindow();
    if (run && !drifting_) {
        drifting_ = true;
        if (!hostBeat_) timer_.start(kFrameMs);
    }
    if (!run && drifting_) {
        drifting_ = false;
        timer_.stop();
        stillTime_ = ambientTime(nowUnix());  // a still frame takes the time it stopped at
    }
}

void AmbientBackground::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        syncTimer();
        update();
    }
    QWidget::changeEvent(event);
}

void AmbientBackground::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    syncTimer();
}

void AmbientBackground::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (drifting_) stillTime_ = ambientTime(nowUnix());
    drifting_ = false;
    timer_.stop();
}

}  // namespace lumivex::ui
