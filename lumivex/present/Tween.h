#pragma once

#include "lumivex/theme/Motion.h"

namespace lumivex {

// The polynomial eases a presenter's numbers move on, beside the Bézier curves. Each is the
// formula of Qt's easing curve of the same name (QEasingCurve::InOutQuad, OutCubic, InOutCubic,
// OutBack), so a number moves as a Qt animation would move it.
enum class Ease {
    curve,       // the timing's Bézier curve
    quadInOut,   // 2t² up to half way, mirrored after it
    cubicOut,    // 1 − (1 − t)³
    cubicInOut,  // 4t³ up to half way, mirrored after it
    backOut,     // overshoots by about a tenth and comes back (overshoot kBackOvershoot)
};

// How far `Ease::backOut` reaches past its end: 1.70158 overshoots by about 10 %.
inline constexpr double kBackOvershoot = 1.70158;

// One timing: curve, duration and delay, in seconds.
struct Timing {
    Theme::TimingCurve curve;
    double duration = 0;
    double delay = 0;
    Ease ease = Ease::curve;
    bool operator==(const Timing&) const = default;
    // The eased progress at a fraction of the duration; the fraction is held to 0…1, the
    // progress is not (`backOut` passes 1 on its way).
    double progress(double fraction) const;
};

// One number moving from `from` to `to` on a timing, started at `start` (seconds of the main
// loop's monotonic clock). Before its delay it holds `from`; after its end it holds `to`.
class Tween {
  public:
    Tween() = default;
    explicit Tween(double value) : from_(value), to_(value) {}

    // Moves to `target` from wherever the number is at `now`; a target it already heads for
    // changes nothing, so a running animation is not restarted.
    void retarget(double target, double now, const Timing& timing);
    // Jumps to `value`.
    void jump(double value);

    double valueAt(double now) const;
    double target() const { return to_; }
    // True until the number has reached its target.
    bool runningAt(double now) const;
    // The moment it reaches its target.
    double endsAt() const { return start_ + timing_.delay + timing_.duration; }

  private:
    double from_ = 0;
    double to_ = 0;
    double start_ = 0;
    Timing timing_;
};

}  // namespace lumivex
