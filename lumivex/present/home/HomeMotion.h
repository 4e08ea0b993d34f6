#pragma once

#include "lumivex/theme/Motion.h"

namespace lumivex::home {

// The curves Home's own animations use, besides the theme's entrance curve.
namespace curves {
inline constexpr Theme::TimingCurve easeOut{0, 0, 0.58, 1};
inline constexpr Theme::TimingCurve easeInOut{0.42, 0, 0.58, 1};
// The slow settle of the corners and the Rules panel.
inline constexpr Theme::TimingCurve settle{0.22, 1, 0.36, 1};
}  // namespace curves

// The polynomial eases the sky's numbers move on, beside the Bézier curves.
enum class Ease {
    curve,      // the timing's Bézier curve
    quadInOut,  // 2t² up to half way, mirrored after it
    cubicOut,   // 1 − (1 − t)³
};

// One timing: curve, duration and delay, in seconds.
struct Timing {
    Theme::TimingCurve curve;
    double duration = 0;
    double delay = 0;
    Ease ease = Ease::curve;
    bool operator==(const Timing&) const = default;
    // The eased progress at a fraction of the duration, held to 0…1.
    double progress(double fraction) const;
};

// The timings of Home's animations, each with its Reduce Motion form. A zero duration is a jump.
namespace motion {
// Review taking the column's place (delayed while Review comes in), and the column coming back.
Timing reviewSwap(bool showing, bool reduceMotion);
// The moon line and the hint that replaces it while the moon is hovered.
Timing hintSwap(bool reduceMotion);
// The corners' first appearance.
Timing cornersAppear(bool reduceMotion);
// The Review chart's pan, projected into the sky.
Timing hologramPan(bool reduceMotion);
// The launcher coming in beside the moon and going, and the resting column fading under it.
Timing launcher(bool reduceMotion);
// The moon moving aside for the launcher and back (and its hover lift).
Timing moonOpen(bool reduceMotion);
}  // namespace motion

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

}  // namespace lumivex::home
