#pragma once

#include "lumivex/present/Tween.h"
#include "lumivex/theme/Motion.h"

namespace lumivex::home {

// The curves Home's own animations use, besides the theme's entrance curve.
namespace curves {
inline constexpr Theme::TimingCurve easeOut{0, 0, 0.58, 1};
inline constexpr Theme::TimingCurve easeInOut{0.42, 0, 0.58, 1};
// The slow settle of the corners and the Rules panel.
inline constexpr Theme::TimingCurve settle{0.22, 1, 0.36, 1};
}  // namespace curves

// The timings of Home's animations (`Timing`, moved by a `Tween`), each with its Reduce Motion
// form. A zero duration is a jump.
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

}  // namespace lumivex::home
