#pragma once

#include <cstdint>
#include <optional>

#include "lumivex/history/EventScope.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

class BetaEventStore;

// The grant streak of each target as one `continueGrantStreak` row of the event store's scoped
// state, so that it survives a relaunch.
class GrantStreakStore {
  public:
    struct Streak {
        std::int64_t index = 0;
        Date lastGrantAt;
        bool operator==(const Streak&) const = default;
    };

    explicit GrantStreakStore(BetaEventStore& store) : store_(store) {}

    // Writes the scope's row (replacing the one there is) with the grant time as its start,
    // checkpoint and expiry, and the index as its count.
    void persist(std::int64_t index, Date lastGrantAt, const EventScope& scope);
    // The stored streak of the scope; none without a row or without a count.
    std::optional<Streak> load(const EventScope& scope) const;

  private:
    BetaEventStore& store_;
};

}  // namespace lumivex
