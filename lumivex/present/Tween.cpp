#include "lumivex/present/Tween.h"

#include <algorithm>

namespace lumivex {

double Timing::progress(double fraction) const {
    const double t = std::clamp(fraction, 0.0, 1.0);
    switch (ease) {
        case Ease::curve:
            return curve.progress(t);
        case Ease::quadInOut: {
            if (t < 0.5) return 2 * t * t;
            const double u = 2 * t - 1;
            return -0.5 * (u * (u - 2) - 1);
        }
        case Ease::cubicOut: {
            const double u = t - 1;
            return u * u * u + 1;
        }
        case Ease::cubicInOut: {
            const double u = 2 * t;
            if (u < 1) return 0.5 * u * u * u;
            const double v = u - 2;
            return 0.5 * (v * v * v + 2);
        }
        case Ease::backOut: {
            // Not exact at its ends by the formula: they are given as they are.
            if (t == 0 || t == 1) return t;
            const double u = t - 1;
            const double s = kBackOvershoot;
            return u * u * ((s + 1) * u + s) + 1;
        }
    }
    return t;
}

void Tween::retarget(double target, double now, const Timing& timing) {
    if (target == to_) return;
    from_ = valueAt(now);
    to_ = target;
    start_ = now;
    timing_ = timing;
}

void Tween::jump(double value) {
    from_ = value;
    to_ = value;
    timing_ = {};
}

double Tween::valueAt(double now) const {
    if (from_ == to_) return to_;
    const double running = now - start_ - timing_.delay;
    if (running < 0) return from_;
    if (timing_.duration <= 0 || running >= timing_.duration) return to_;
    return from_ + (to_ - from_) * timing_.progress(running / timing_.duration);
}

bool Tween::runningAt(double now) const {
    return from_ != to_ && now < endsAt();
}

}  // namespace lumivex
