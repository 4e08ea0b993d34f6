#pragma once

#include <QEasingCurve>

#include "lumivex/theme/Motion.h"

namespace lumivex::ui {

// A theme's cubic Bézier timing curve as Qt's easing curve.
QEasingCurve toQEasingCurve(const Theme::TimingCurve& curve);

}  // namespace lumivex::ui
