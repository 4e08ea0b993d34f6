#include "lumivex/engine/policy/GrantStreakClock.h"

namespace lumivex {

ContinueFriction frictionFor(std::int64_t typedTierCount) {
    if (typedTierCount <= 0) return ContinueFriction::click;
    if (typedTierCount == 1) return ContinueFriction::hold;
    return ContinueFriction::typed;
}

void GrantStreakClock::recordGrant(Date at) {
    if (lastGrantAt && at - *lastGrantAt > kStreakGap) minutesIndex = 0;
    ++minutesIndex;
    lastGrantAt = at;
    if (typedTierWindowStartedAt && at - *typedTierWindowStartedAt <= kTypedTierWindow) {
        ++typedTierCount;
    } else {
        typedTierWindowStartedAt = at;
        typedTierCount = 1;
    }
}

std::int64_t GrantStreakClock::currentTypedTierCount(Date now) const {
    if (!typedTierWindowStartedAt || now - *typedTierWindowStartedAt > kTypedTierWindow) return 0;
    return typedTierCount;
}

std::int64_t GrantStreakClock::currentMinutesIndex(Date now) const {
    if (!lastGrantAt || now - *lastGrantAt > kStreakGap) return 0;
    return minutesIndex;
}

}  // namespace lumivex
