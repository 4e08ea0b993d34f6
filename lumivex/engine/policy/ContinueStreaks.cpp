#include "lumivex/engine/policy/ContinueStreaks.h"
#include "lumivex/history/BetaEventStore.h"

namespace lumivex {

std::int64_t ContinueStreaks::typedTierCount(const std::string& key, Date now) const {
    const auto it = clocks_.find(key);
    if (it == clocks_.end()) return 0;
    return it->second.currentTypedTierCount(now);
}

std::int64_t ContinueStreaks::minutesIndex(const std::string& key, const EventScope& scope,
                                           Date now) {
    auto it = clocks_.find(key);
    if (it == clocks_.end()) {
        GrantStreakClock clock;
        if (const auto stored = store_.load(scope)) {
            if (now - stored->lastGrantAt <= GrantStreakClock::kStreakGap) {
                clock.minutesIndex = stored->index;
                clock.lastGrantAt = stored->lastGrantAt;
            }
        }
        it = clocks_.emplace(key, clock).first;
    }
    return it->second.currentMinutesIndex(now);
}

void ContinueStreaks::recordGrant(const std::string& key, const EventScope& scope, Date now) {
    minutesIndex(key, scope, now);  // loads the stored streak into a fresh clock
    auto& clock = clocks_[key];
    clock.recordGrant(now);
    store_.persist(clock.minutesIndex, now, scope);
}

void ContinueStreaks::carry(const ContinueClocks& clocks) {
    for (const auto& [key, clock] : clocks) clocks_[key] = clock;
}

}  // namespace lumivex
