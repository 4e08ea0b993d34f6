#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lumivex/history/BetaEventKind.h"
#include "lumivex/history/EventScope.h"
#include "lumivex/history/EventVocabulary.h"
#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// How many events of one kind, scope and outcome were recorded on one day. `day` is the start
// of that day in the store's calendar, kept as an instant (so east of UTC it reads as the
// previous date in UTC).
struct BetaDailyAggregate {
    Date day;
    BetaEventKind kind = BetaEventKind::rehearsalCompleted;
    std::optional<EventScope> scope;
    std::optional<BetaEventOutcome> outcome;
    std::int64_t count = 0;

    bool operator==(const BetaDailyAggregate&) const = default;
    // Same day, kind, scope and outcome.
    bool hasKey(Date d, BetaEventKind k, const std::optional<EventScope>& s,
                const std::optional<BetaEventOutcome>& o) const {
        return day == d && kind == k && scope == s && outcome == o;
    }

    // {"count", "day", "kind", "outcome"?, "scope"?}.
    Json toJson() const;
    // "day", "kind" and "count" required; "outcome" and "scope" may be missing or null.
    static std::optional<BetaDailyAggregate> fromJson(const Json& value);
    // Appends json::dump(toJson()) without building the tree: the whole list is saved on every
    // recorded event.
    void appendJson(std::string& out) const;
};

}  // namespace lumivex
