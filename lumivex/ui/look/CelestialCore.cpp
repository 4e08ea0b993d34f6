#include "lumivex/ui/look/CelestialCore.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "lumivex/ui/look/ShaderLibrary.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui {

namespace {
double clamp01(double v) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

// The lit part of a disc of radius r about the origin, light from the right: a half disc with
// the terminator's half-ellipse added (more than half lit) or cut away (less than half).
QPainterPath litPath(double r, double phase) {
    const double p = clamp01(phase);
    const double rx = r * std::abs(std::cos(std::numbers::pi * p));
    QPainterPath half;
    half.moveTo(0, -r);
    half.arcTo(QRectF(-r, -r, 2 * r, 2 * r), 90, -180);
    half.closeSubpath();
    QPainterPath ellipse;
    ellipse.addEllipse(QPointF(0, 0), rx, r);
    return p <= 0.5 ? half.subtracted(ellipse) : half.united(ellipse);
}
}  // namespace

CelestialColors celestialColors(Theme::Appearance appearance, double phase, double daylight,
                                double duskWarmth) {
    const bool dark = appearance == Theme::Appearance::dark;
    CelestialColors c;
    c.shade = Theme::mixHex(dark ? 0x10161A : 0xAAB3BB, 0xB8C2C8, float(clamp01(0.65 * daylight)));
    c.lit = Theme::mixHex(dark ? 0xEFF2F1 : 0xFCFAF6, 0xF4D8AC, float(clamp01(0.38 * duskWarmth)));
    c.k = 1 - 0.35 * daylight;
    c.haloInner = c.k * phase * 0.11;
    c.haloMiddle = c.k * phase * 0.03;
    c.rim = c.k * (0.16 + 0.24 * phase);
    return c;
}

CelestialCore::CelestialCore(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double t = v.toDouble();
        auto mix = [t](double a, double b) { return a + (b - a) * t; };
        light_ = Light{mix(from_.phase, to_.phase), mix(from_.tilt, to_.tilt),
                       mix(from_.lightY, to_.lightY), mix(from_.presence, to_.presence)};
        update();
    });
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    animation_.setEasingCurve(QEasingCurve::InOutCubic);
}

void CelestialCore::setLight(const Light& light) {
    animation_.stop();
    if (light_ == light) return;
    light_ = light;
    update();
}

void CelestialCore::animateLight(const Light& light, int durationMs) {
    animation_.stop();
    if (durationMs <= 0) {
        setLight(light);
        return;
    }
    from_ = light_;
    to_ = light;
    animation_.setDuration(durationMs);
    animation_.start();
}

void CelestialCore::setDiameter(double diameter) {
    animation_.stop();
    diameter_ = std::max(0.0, diameter);
    updateGeometry();
    update();
}

void CelestialCore::setTint(const Theme::ThemeColor& tint) {
    tint_ = tint;
    update();
}

void CelestialCore::setDaylight(double daylight, double duskWarmth) {
    // Asked again on every paint of a glyph that follows the hour: only a change draws again,
    // or each paint would ask for the next one.
    if (daylight == daylight_ && duskWarmth == duskWarmth_) return;
    daylight_ = daylight;
    duskWarmth_ = duskWarmth;
    update();
}

int CelestialCore::sideFor(double diameter) {
    return int(std::ceil(std::max(0.0, diameter) * 1.6)) + 2;
}

QSize CelestialCore::sizeHint() const {
    return QSize(sideFor(diameter_), sideFor(diameter_));
}

void CelestialCore::paintEvent(QPaintEvent*) {
    const Theme::Appearance appearance = appearanceOf(this);
    const QColor tint = resolve(tint_, appearance);
    const double ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (pixels.isEmpty()) return;
    // The orb is drawn once per change of what it shows and put at 1:1 on every other paint:
    // over a sky that moves ten times a second it is painted as often, and its gradients, drawn
    // anew, would wake the raster engine's thread pool each time.
    const Drawn now{pixels,      ratio,      diameter_, light_,
                    tint.rgba(), appearance, daylight_, duskWarmth_};
    if (!(now == drawn_) || image_.isNull()) {
        image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image_.setDevicePixelRatio(ratio);
        image_.fill(Qt::transparent);
        QPainter orb(&image_);
        paint(orb, QRectF(rect()).center(), diameter_, light_, tint, appearance, daylight_,
              duskWarmth_);
        drawn_ = now;
    }
    QPainter p(this);
    p.drawImage(QPointF(0, 0), image_);
}

void CelestialCore::paint(QPainter& p, QPointF centre, double diameter, const Light& light,
                          const QColor& tint, Theme::Appearance appearance, double daylight,
                          double duskWarmth) {
    if (!(diameter > 0)) return;
    const double phase = clamp01(light.phase);
    const CelestialColors colors = celestialColors(appearance, phase, daylight, duskWarmth);
    const double d = diameter;
    const double r = d / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    // Halo: 1.45 d wide, a radial gradient from 0.5 d to 1.05 d, its edge softened as a blur of
    // 0.06 d would.
    if (phase > 0) {
        auto tinted = [&tint](double opacity) {
            QColor c = tint;
            c.setAlphaF(float(clamp01(opacity)));
            return c;
        };
        const double outer = 1.05 * d;
        const double edge = 0.725 * d;
        const double blur = 0.06 * d;
        QRadialGradient halo(centre, edge + blur);
        auto at = [&](double radius) { return std::clamp(radius / (edge + blur), 0.0, 1.0); };
        // The gradient's own opacity at a radius: stops at 0.5 d, 0.775 d and 1.05 d.
        auto alphaAt = [&](double radius) {
            const double s0 = 0.5 * d, s1 = 0.775 * d;
            if (radius <= s0) return colors.haloInner;
            if (radius <= s1)
                return colors.haloInner +
                       (colors.haloMiddle - colors.haloInner) * (radius - s0) / (s1 - s0);
            return colors.haloMiddle * std::max(0.0, (outer - radius) / (outer - s1));
        };
        halo.setColorAt(0, tinted(colors.haloInner));
        halo.setColorAt(at(0.5 * d), tinted(colors.haloInner));
        halo.setColorAt(at(edge - blur), tinted(alphaAt(edge - blur)));
        halo.setColorAt(at(edge), tinted(alphaAt(edge) * 0.5));
        halo.setColorAt(1, tinted(0));
        p.setBrush(halo);
        p.drawEllipse(centre, edge + blur, edge + blur);
    }

    // Disc: the plain gradient from lit to shade.
    const QColor lit = toQColor(colors.lit);
    const QColor shade = toQColor(colors.shade);
    QRadialGradient plain(centre, r);
    plain.setColorAt(0, lit);
    plain.setColorAt(0.58, lit);
    plain.setColorAt(0.86, mixColor(lit, shade, 0.45));
    plain.setColorAt(1, shade);

    if (!hasShaderFunction("celestial")) {
        p.setBrush(plain);
        p.drawEllipse(centre, r, r);
    } else {
        // The lit part follows the phase; the rest is the shade, faint earthshine on it. The
        // light comes from the right, turned by `tilt`, its height set by `lightY`; `presence`
        // is how strongly the moon shows.
        const double presence = clamp01(light.presence);
        p.setOpacity(0.45 + 0.55 * presence);
        QRadialGradient dark(centre + QPointF(0, -light.lightY * r * 0.5), r * 1.05);
        // A new moon is all dark side: its earthshine is stronger, so it reads as a moon in
        // shadow rather than a hole in the sky.
        dark.setColorAt(0, mixColor(shade, lit, phase > 0 ? 0.10 : 0.24));
        dark.setColorAt(1, mixColor(shade, QColor(0, 0, 0), 0.15));
        p.setBrush(dark);
        p.drawEllipse(centre, r, r);
        if (phase > 0) {
            p.save();
            p.translate(centre);
            p.rotate(light.tilt * 180.0 / std::numbers::pi);
            QRadialGradient litFill(QPointF(r * 0.1, -light.lightY * r * 0.4), r * 1.45);
            litFill.setColorAt(0, lit);
            litFill.setColorAt(0.6, lit);
            litFill.setColorAt(0.9, mixColor(lit, shade, 0.45));
            litFill.setColorAt(1, mixColor(lit, shade, 0.7));
            p.setBrush(litFill);
            p.drawPath(litPath(r, phase));
            p.restore();
        }
        p.setOpacity(1);
    }

    // Rim: an inner border of 1 pt.
    QColor rim = tint;
    rim.setAlphaF(float(clamp01(colors.rim)));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rim, 1));
    p.drawEllipse(centre, r - 0.5, r - 0.5);
    p.restore();
}

}  // namespace lumivex::ui
