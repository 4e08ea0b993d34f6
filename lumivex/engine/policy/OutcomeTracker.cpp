#include "lumivex/engine/policy/OutcomeTracker.h"

namespace lumivex {

Json OutcomeTracker::Snapshot::toJson() const {
    Json object = Json::object();
    object["target"] = target.toJson();
    object["windowStartedAt"] = json::date(windowStartedAt);
    object["deadline"] = json::date(deadline);
    return object;
}

std::optional<OutcomeTracker::Snapshot> OutcomeTracker::Snapshot::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto targetIt = value.find("target");
    const auto startedIt = value.find("windowStartedAt");
    const auto deadlineIt = value.find("deadline");
    if (targetIt == value.end() || startedIt == value.end() || deadlineIt == value.end()) {
        return std::nullopt;
    }
    auto target = InterventionTarget::fromJson(*targetIt);
    auto started = json::date(*startedIt);
    auto deadline = json::date(*deadlineIt);
    if (!target || !started || !deadline) return std::nullopt;
    return Snapshot{std::move(*target), *started, *deadline};
}

std::vector<OutcomeEvent> OutcomeTracker::close(OutcomeWindowResult result, Date at) {
    std::vector<OutcomeEvent> events;
    if (!live_) return events;
    events.push_back(OutcomeEvent::windowClosed(live_->target, result, at));
    live_.reset();
    refreshSnapshot();
    return events;
}

void OutcomeTracker::refreshSnapshot() {
    if (!live_) {
        pending_.reset();
        return;
    }
    pending_ = Snapshot{live_->target, live_->windowStartedAt, live_->deadline};
}

std::vector<OutcomeEvent> OutcomeTracker::start(const InterventionTarget& target, Date at) {
    auto events = interrupt(at);
    live_ = Pending{target, at, at + kWindowLength, std::nullopt, false};
    refreshSnapshot();
    events.push_back(OutcomeEvent::windowStarted(target, at));
    return events;
}

std::vector<OutcomeEvent> OutcomeTracker::interrupt(Date at) {
    return close(OutcomeWindowResult::inconclusive, at);
}

std::vector<OutcomeEvent> OutcomeTracker::observe(const InterventionTarget& target,
                                                  TargetPresence presence,
                                                  ObservationFreshness freshness, Date capturedAt,
                                                  Date at) {
    if (!live_ || capturedAt < live_->windowStartedAt) return {};
    Pending& window = *live_;
    const bool sameTarget = target == window.target;

    if (at > window.deadline) {
        // The deadline passed before this observation arrived; it closes the window but does
        // not count as a fresh sample itself.
        const bool clean = sameTarget && freshness == ObservationFreshness::fresh &&
                           presence == TargetPresence::absent &&
                           !window.recurrenceContinuityBroken && window.lastFreshAt &&
                           withinGap(window.deadline - *window.lastFreshAt) &&
                           withinGap(at - *window.lastFreshAt);
        const Date deadline = window.deadline;
        return close(
            clean ? OutcomeWindowResult::noRecurrenceObserved : OutcomeWindowResult::inconclusive,
            deadline);
    }

    if (!sameTarget || freshness != ObservationFreshness::fresh ||
        presence == TargetPresence::unknown) {
        window.recurrenceContinuityBroken = true;
        return {};
    }
    if (window.lastFreshAt && !withinGap(at - *window.lastFreshAt)) {
        window.recurrenceContinuityBroken = true;
    }
    window.lastFreshAt = at;

    if (presence == TargetPresence::present) {
        std::vector<OutcomeEvent> events{
            OutcomeEvent::sameTargetRecurredWithin10Minutes(window.target, at)};
        auto closed = close(OutcomeWindowResult::recurrence, at);
        events.insert(events.end(), closed.begin(), closed.end());
        return events;
    }
    if (at == window.deadline) {
        const Date deadline = window.deadline;
        return close(window.recurrenceContinuityBroken ? OutcomeWindowResult::inconclusive
                                                       : OutcomeWindowResult::noRecurrenceObserved,
                     deadline);
    }
    return {};
}

std::vector<OutcomeEvent> OutcomeTracker::targetReturned(Date capturedAt, Date at) {
    if (!live_ || capturedAt < live_->windowStartedAt) return {};
    const Date deadline = live_->deadline;
    if (capturedAt <= deadline) {
        std::vector<OutcomeEvent> events{
            OutcomeEvent::sameTargetRecurredWithin10Minutes(live_->target, at)};
        auto closed = close(OutcomeWindowResult::recurrence, at);
        events.insert(events.end(), closed.begin(), closed.end());
        return events;
    }
    return close(OutcomeWindowResult::inconclusive, deadline);
}

std::vector<OutcomeEvent> OutcomeTracker::advance(Date now) {
    if (!live_ || now < live_->deadline) return {};
    const Pending& window = *live_;
    const bool clean = window.lastFreshAt && withinGap(window.deadline - *window.lastFreshAt) &&
                       withinGap(now - window.deadline) && withinGap(now - *window.lastFreshAt) &&
                       !window.recurrenceContinuityBroken;
    const Date deadline = window.deadline;
    return close(
        clean ? OutcomeWindowResult::noRecurrenceObserved : OutcomeWindowResult::inconclusive,
        deadline);
}

std::vector<OutcomeEvent> OutcomeTracker::restore(const std::optional<Snapshot>& snapshot,
                                                  Date at) {
    discard();
    if (!snapshot) return {};
    if (at >= snapshot->deadline) {
        return {OutcomeEvent::windowClosed(snapshot->target, OutcomeWindowResult::inconclusive,
                                           snapshot->deadline)};
    }
    live_ = Pending{snapshot->target, snapshot->windowStartedAt, snapshot->deadline, std::nullopt,
                    true};
    refreshSnapshot();
    return {};
}

void OutcomeTracker::discard() {
    live_.reset();
    pending_.reset();
}

}  // namespace lumivex
