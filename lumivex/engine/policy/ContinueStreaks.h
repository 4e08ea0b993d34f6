#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "lumivex/engine/policy/GrantStreakClock.h"
#include "lumivex/engine/policy/GrantStreakStore.h"

namespace lumivex {

class BetaEventStore;
struct EventScope;

// The rising friction of Continue at the door: each target's grant history (`GrantStreakClock`)
// and its stored streak (`GrantStreakStore`), which survives a relaunch. A grant is recorded, and
// its streak stored, before it goes out. Main loop only.
class ContinueStreaks {
  public:
    explicit ContinueStreaks(BetaEventStore& store) : store_(store) {}

    // What the next Continue on `key` asks of the person at `now`.
    ContinueFriction friction(const std::string& key, Date now) const {
        return frictionFor(typedTierCount(key, now));
    }
    // The grants in the key's day window still open at `now`.
    std::int64_t typedTierCount(const std::string& key, Date now) const;
    // The key's grants in a row as of `now`; loads its clock from the stored streak (filed under
    // `scope`) when it has none in memory.
    std::int64_t minutesIndex(const std::string& key, const EventScope& scope, Date now);
    // A grant on `key` at `now`: counted, and its streak stored under `scope`.
    void recordGrant(const std::string& key, const EventScope& scope, Date now);

    // Every key's clock as it stands.
    const ContinueClocks& clocks() const { return clocks_; }
    // Takes on clocks kept elsewhere (the run before a start for the display): each replaces
    // the key's clock in memory.
    void carry(const ContinueClocks& clocks);

  private:
    GrantStreakStore store_;
    ContinueClocks clocks_;
};

}  // namespace lumivex
