#pragma once

#include <optional>
#include <vector>

#include "lumivex/engine/policy/OutcomeEvent.h"
#include "lumivex/observation/CoarseTargetObservation.h"
#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// Watches for ten minutes after a Leave whether the person comes back to what they left, and
// closes that window as `recurrence`, `noRecurrenceObserved` (seen absent with an unbroken
// fresh watch up to the deadline) or `inconclusive`. Reads no clock: every time comes in with
// the call. Each operation returns the events it produced, in order.
class OutcomeTracker {
  public:
    static constexpr TimeInterval kWindowLength = 600;
    static constexpr TimeInterval kDefaultMaximumFreshGap = 17;

    // The outward view of the open window: what the engine reads and persists.
    struct Snapshot {
        InterventionTarget target;
        Date windowStartedAt;
        Date deadline;

        bool operator==(const Snapshot&) const = default;
        // {"target": raw value, "windowStartedAt", "deadline"} with dates in the default form.
        Json toJson() const;
        static std::optional<Snapshot> fromJson(const Json& value);
    };

    // The working record of the open window.
    struct Pending {
        InterventionTarget target;
        Date windowStartedAt;
        Date deadline;
        std::optional<Date> lastFreshAt;          // receipt time of the last fresh observation
        bool recurrenceContinuityBroken = false;  // the watch had a hole

        bool operator==(const Pending&) const = default;
    };

    explicit OutcomeTracker(TimeInterval maximumFreshGap = kDefaultMaximumFreshGap)
        : maximumFreshGap(maximumFreshGap) {}

    // The longest allowed time between two fresh observations for a clean result.
    TimeInterval maximumFreshGap;

    const std::optional<Snapshot>& pending() const { return pending_; }
    const std::optional<Pending>& live() const { return live_; }

    // Opens a window after a Leave of `target`, closing an open one as inconclusive first.
    std::vector<OutcomeEvent> start(const InterventionTarget& target, Date at);
    // Closes an open window as inconclusive (Continue, wrong call, recovery, pause, end).
    std::vector<OutcomeEvent> interrupt(Date at);
    std::vector<OutcomeEvent> abandon(Date at) { return interrupt(at); }
    // One observation received at `at`.
    std::vector<OutcomeEvent> observe(const InterventionTarget& target, TargetPresence presence,
                                      ObservationFreshness freshness, Date capturedAt, Date at);
    // The person is back on the window's target.
    std::vector<OutcomeEvent> targetReturned(Date capturedAt, Date at);
    // Time has reached `now`.
    std::vector<OutcomeEvent> advance(Date now);
    // Puts back a persisted window at launch; the time away counts as a hole in the watch.
    std::vector<OutcomeEvent> restore(const std::optional<Snapshot>& snapshot, Date at);
    // Drops the window without events (the history was deleted).
    void discard();

    bool operator==(const OutcomeTracker&) const = default;

  private:
    std::vector<OutcomeEvent> close(OutcomeWindowResult result, Date at);
    void refreshSnapshot();
    bool withinGap(TimeInterval seconds) const { return seconds <= maximumFreshGap; }

    std::optional<Snapshot> pending_;
    std::optional<Pending> live_;
};

}  // namespace lumivex
