#include "lumivex/theme/Motion.h"

#include <algorithm>
#include <cmath>

namespace lumivex::Theme {
namespace {

constexpr TimingCurve kEnter{0.22, 1.0, 0.36, 1.0};
constexpr TimingCurve kLeave{0.4, 0.0, 1.0, 1.0};
constexpr TimingCurve kEaseInOut{0.42, 0.0, 0.58, 1.0};
constexpr TimingCurve kEaseOut{0.0, 0.0, 0.58, 1.0};
constexpr Travel kFade{0, 0, 0, 1};
constexpr double kRowStagger = 0.06;

double bezier(double p1, double p2, double s) {
    const double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

double bezierSlope(double p1, double p2, double s) {
    const double u = 1 - s;
    return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

}  // namespace

Travel Travel::lerp(const Travel& a, const Travel& b, double t) {
    return Travel{a.opacity + (b.opacity - a.opacity) * t, a.y + (b.y - a.y) * t,
                  a.blur + (b.blur - a.blur) * t, a.scale + (b.scale - a.scale) * t};
}

double TimingCurve::progress(double fraction) const {
    if (!(fraction > 0)) return 0;
    if (fraction >= 1) return 1;
    // Solve x(s) = fraction: Newton steps, then bisection when the slope is too flat.
    double s = fraction;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(x1, x2, s) - fraction;
        if (std::abs(error) < 1e-9) return bezier(y1, y2, s);
        const double slope = bezierSlope(x1, x2, s);
        if (std::abs(slope) < 1e-9) break;
        s -= error / slope;
    }
    double lo = 0;
    double hi = 1;
    s = fraction;
    for (int i = 0; i < 60; ++i) {
        const double x = bezier(x1, x2, s);
        if (std::abs(x - fraction) < 1e-9) break;
        (x < fraction ? lo : hi) = s;
        s = (lo + hi) / 2;
    }
    return bezier(y1, y2, s);
}

double Timing::progressAt(double elapsed) const {
    if (!(duration > 0)) return elapsed >= 0 ? 1 : 0;
    return curve.progress(elapsed / duration);
}

Travel TravelAnimation::stateAt(double elapsed, bool insertion) const {
    const double running = elapsed - delay;
    const double fraction = duration > 0 ? running / duration : (running >= 0 ? 1 : 0);
    const double eased = curve.progress(fraction);
    return insertion ? Travel::lerp(travel, Travel::identity(), eased)
                     : Travel::lerp(Travel::identity(), travel, eased);
}

namespace Motion {

Transition sheet(bool reduceMotion) {
    if (reduceMotion) {
        return {{kFade, TimingCurve::linear(), 0.2, 0}, {kFade, TimingCurve::linear(), 0.16, 0}};
    }
    return {{Travel{0, 16, 0, 0.985}, kEnter, 0.46, 0}, {Travel{0, 8, 0, 0.99}, kLeave, 0.22, 0}};
}

Transition line(int index, double baseDelay, bool reduceMotion) {
    const double delay = baseDelay + index * kRowStagger;
    if (reduceMotion) {
        return {{kFade, TimingCurve::linear(), 0.2, delay},
                {kFade, TimingCurve::linear(), 0.16, 0}};
    }
    return {{Travel{0, 8, 6, 1}, kEnter, 0.52, delay}, {Travel{0, -4, 4, 1}, kLeave, 0.26, 0}};
}

Transition titleTurn(bool reduceMotion) {
    if (reduceMotion) {
        return {{kFade, TimingCurve::linear(), 0.16, 0.14},
                {kFade, TimingCurve::linear(), 0.14, 0}};
    }
    return {{Travel{0, 0, 4, 1}, kEnter, 0.34, 0.15}, {Travel{0, 0, 4, 1}, kLeave, 0.17, 0}};
}

Timing launcher(bool reduceMotion) {
    return {kEaseInOut, reduceMotion ? 0.2 : 0.28};
}

Timing highlight(bool reduceMotion) {
    return {kEaseOut, reduceMotion ? 0.0 : 0.12};
}

}  // namespace Motion
}  // namespace lumivex::Theme
