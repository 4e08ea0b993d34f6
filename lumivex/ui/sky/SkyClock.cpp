#include "lumivex/ui/sky/SkyClock.h"

#include <algorithm>

namespace lumivex::ui {

namespace {
constexpr double kLongestStep = 0.5;
}

SkyClock& SkyClock::shared() {
    static SkyClock clock;
    return clock;
}

void SkyClock::tick(double now) {
    if (lastTick_) skyTime_ += std::clamp(now - *lastTick_, 0.0, kLongestStep);
    lastTick_ = now;
}

}  // namespace lumivex::ui
