#include "lumivex/present/home/HomeMotion.h"

#include <algorithm>

namespace lumivex::home {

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
    }
    return t;
}

namespace motion {

Timing reviewSwap(bool showing, bool reduceMotion) {
    if (reduceMotion) return {curves::easeInOut, 0.2, 0};
    return {curves::easeOut, 0.35, showing ? 0.25 : 0};
}

Timing hintSwap(bool reduceMotion) {
    return {curves::easeOut, reduceMotion ? 0 : 0.18, 0};
}

Timing cornersAppear(bool reduceMotion) {
    if (reduceMotion) return {curves::easeInOut, 0.2, 0};
    return {curves::settle, 0.7, 0};
}

Timing hologramPan(bool reduceMotion) {
    return {curves::easeOut, reduceMotion ? 0 : 0.5, 0};
}

Timing launcher(bool reduceMotion) {
    return {curves::easeInOut, reduceMotion ? 0.2 : 0.28, 0};
}

Timing moonOpen(bool reduceMotion) {
    return {curves::easeInOut, reduceMotion ? 0 : 0.28, 0};
}

}  // namespace motion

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

}  // namespace lumivex::home
