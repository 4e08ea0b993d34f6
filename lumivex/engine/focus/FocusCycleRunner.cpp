#include "lumivex/engine/focus/FocusCycleRunner.h"

#include <cmath>
#include <limits>

#include "lumivex/model/Intent.h"
#include "lumivex/model/UnreadableValue.h"

namespace lumivex {

namespace {

TimeInterval minutes(std::int64_t m) {
    return static_cast<double>(m) * 60.0;
}

std::int64_t nextRound(std::int64_t round) {
    return round < std::numeric_limits<std::int64_t>::max() ? round + 1 : round;
}

}  // namespace

FocusCycleRunner::FocusCycleRunner(Dependencies dependencies) : d_(std::move(dependencies)) {}

void FocusCycleRunner::assign(std::optional<FocusCycleState> cycle) {
    const auto& previous = d_.focusCycle.get();
    const bool kindChanged =
        previous.has_value() != cycle.has_value() || (previous && previous->kind != cycle->kind);
    d_.focusCycle.set(std::move(cycle));
    if (kindChanged) d_.boundaryDraft.setIfChanged({});
    persistFocusCycle();
}

void FocusCycleRunner::setBoundaryDraft(BoundaryDraft draft) {
    if (!d_.focusCycle.get()) return;
    d_.boundaryDraft.setIfChanged(std::move(draft));
}

void FocusCycleRunner::persistFocusCycle() {
    const auto& cycle = d_.focusCycle.get();
    if (!cycle || !focusStartedAt_) {
        d_.settings.remove(PersistedFocusCycle::kKey);
        return;
    }
    const PersistedFocusCycle stored{*focusStartedAt_, focusGuardEndsAt_, *cycle};
    d_.settings.setData(PersistedFocusCycle::kKey, json::dump(stored.toJson()));
}

std::optional<PersistedFocusCycle> FocusCycleRunner::persistedFocusCycle() const {
    const auto data = d_.settings.data(PersistedFocusCycle::kKey);
    if (!data) return std::nullopt;
    const auto value = json::parse(*data);
    if (!value) return std::nullopt;
    return PersistedFocusCycle::fromJson(*value);
}

void FocusCycleRunner::beginFocusCycle(const FocusStructure& structure, Date focusStartedAt) {
    if (structure.oneStretch) {
        focusStartedAt_.reset();
        assign(std::nullopt);
        return;
    }
    focusStartedAt_ = focusStartedAt;

    if (const auto stored = persistedFocusCycle()) {
        if (stored->focusStartedAt == focusStartedAt) {
            focusGuardEndsAt_ = stored->guardEndsAt;
            assign(stored->cycle);
            return;
        }
    } else if (d_.settings.contains(PersistedFocusCycle::kKey)) {
        keepUnreadableValue(d_.settings, PersistedFocusCycle::kKey);
    }

    FocusStructure blocks = structure;
    blocks.oneStretch = false;
    const Date workEnds = focusStartedAt + minutes(blocks.workMinutes);
    assign(FocusCycleState{blocks, 1, FocusIntervalKind::work(workEnds), focusStartedAt});
}

void FocusCycleRunner::advanceFocusCycleIfNeeded(Date at) {
    const auto& current = d_.focusCycle.get();
    if (!current) return;
    const auto endsAt = current->kind.endsAt();
    if (!endsAt || at < *endsAt) return;
    const bool work = current->kind.isWork();
    if (work && current->round >= current->structure.rounds) return;

    const FocusBoundaryEdge edge =
        work ? FocusBoundaryEdge::afterWork : FocusBoundaryEdge::afterRest;
    FocusCycleState cycle = *current;
    cycle.kind = FocusIntervalKind::boundary(edge);
    cycle.intervalStartedAt = *endsAt;
    assign(std::move(cycle));
    d_.recordEvent(BetaEventKind::focusBoundaryReached, BetaEventSource::system,
                   work ? BetaEventOutcome::afterWork : BetaEventOutcome::afterRest);
}

std::optional<TimeInterval> FocusCycleRunner::answerBoundary(const FocusBoundaryChoice& given) {
    const auto& current = d_.focusCycle.get();
    if (!current) return std::nullopt;
    const auto edge = current->kind.boundaryEdge();
    if (!edge) return std::nullopt;

    using Choice = FocusBoundaryChoice;
    const auto& value = given.value;
    const bool fits = *edge == FocusBoundaryEdge::afterWork
                          ? !std::holds_alternative<Choice::MoreRest>(value)
                          : !std::holds_alternative<Choice::Rest>(value);
    if (!fits) return std::nullopt;

    const Choice choice = given.bounded();
    const Date now = d_.clock();
    const auto delta = guardEndDelta(*current, choice, now);
    FocusCycleState cycle = *current;
    const FocusStructure& structure = cycle.structure;

    BetaEventOutcome outcome = BetaEventOutcome::ended;
    if (const auto* rest = std::get_if<Choice::Rest>(&choice.value)) {
        outcome = rest->minutes == structure.restMinutes ? BetaEventOutcome::chosenRest
                                                         : BetaEventOutcome::chosenRestRetimed;
    } else if (const auto* next = std::get_if<Choice::NextBlock>(&choice.value)) {
        outcome = next->minutes == structure.workMinutes ? BetaEventOutcome::chosenNextBlock
                                                         : BetaEventOutcome::chosenNextBlockRetimed;
    } else if (std::holds_alternative<Choice::MoreRest>(choice.value)) {
        outcome = BetaEventOutcome::chosenMoreRest;
    }
    d_.recordEvent(BetaEventKind::focusBoundaryAnswered, BetaEventSource::userAction, outcome);
    if (std::holds_alternative<Choice::EndFocus>(choice.value)) return std::nullopt;

    BetaEventKind resumed = BetaEventKind::focusRestStarted;
    if (const auto* next = std::get_if<Choice::NextBlock>(&choice.value)) {
        cycle.round = nextRound(cycle.round);
        cycle.kind = FocusIntervalKind::work(now + minutes(next->minutes));
        resumed = BetaEventKind::focusWorkResumed;
    } else if (const auto* rest = std::get_if<Choice::Rest>(&choice.value)) {
        cycle.kind = FocusIntervalKind::rest(now + minutes(rest->minutes));
    } else {
        cycle.kind = FocusIntervalKind::rest(now + minutes(cycle.structure.restMinutes));
    }
    cycle.intervalStartedAt = now;
    assign(std::move(cycle));
    d_.recordEvent(resumed, BetaEventSource::userAction, BetaEventOutcome::presented);
    return delta;
}

void FocusCycleRunner::skipRest() {
    const auto& current = d_.focusCycle.get();
    if (!current || !current->kind.isRest()) return;
    const Date now = d_.clock();
    FocusCycleState cycle = *current;
    cycle.round = nextRound(cycle.round);
    cycle.kind = FocusIntervalKind::work(now + minutes(cycle.structure.workMinutes));
    cycle.intervalStartedAt = now;
    assign(std::move(cycle));
    d_.recordEvent(BetaEventKind::focusWorkResumed, BetaEventSource::userAction,
                   BetaEventOutcome::presented);
}

void FocusCycleRunner::restNow() {
    const auto& current = d_.focusCycle.get();
    if (!current || !current->kind.isWork() || current->round >= current->structure.rounds) return;
    const Date now = d_.clock();
    FocusCycleState cycle = *current;
    cycle.kind = FocusIntervalKind::rest(now + minutes(cycle.structure.restMinutes));
    cycle.intervalStartedAt = now;
    assign(std::move(cycle));
    d_.recordEvent(BetaEventKind::focusRestStarted, BetaEventSource::userAction,
                   BetaEventOutcome::presented);
}

void FocusCycleRunner::extendCurrentWorkInterval(TimeInterval seconds) {
    const auto& current = d_.focusCycle.get();
    // A length that is no number would make the stored cycle unreadable.
    if (!current || !current->kind.isWork() || !std::isfinite(seconds)) return;
    FocusCycleState cycle = *current;
    cycle.kind = FocusIntervalKind::work(*current->kind.endsAt() + seconds);
    assign(std::move(cycle));
}

void FocusCycleRunner::noteFocusGuardEnd(std::optional<Date> endsAt) {
    if (endsAt == focusGuardEndsAt_) return;
    focusGuardEndsAt_ = endsAt;
    persistFocusCycle();
}

std::optional<WaitingFocus> FocusCycleRunner::persistedWaitingFocus() const {
    const auto stored = persistedFocusCycle();
    if (!stored || !stored->cycle.kind.isBoundary()) return std::nullopt;
    return WaitingFocus{stored->focusStartedAt, stored->guardEndsAt, stored->cycle.structure};
}

std::optional<std::string> FocusCycleRunner::gatingModeID() const {
    const auto& current = d_.focusCycle.get();
    const std::string& active = d_.intent.activeModeID();
    if (!current || current->kind.isWork()) return active;
    const GuardMode* mode = d_.intent.mode(active);
    if (!mode) return std::nullopt;
    return mode->restModeID;
}

void FocusCycleRunner::clearFocusCycle() {
    focusStartedAt_.reset();
    focusGuardEndsAt_.reset();
    assign(std::nullopt);
}

void FocusCycleRunner::shiftFocusCycle(TimeInterval paused) {
    const auto& current = d_.focusCycle.get();
    if (!current || !(paused > 0) || !std::isfinite(paused)) return;
    FocusCycleState cycle = *current;
    cycle.intervalStartedAt += paused;
    if (cycle.kind.isWork()) {
        cycle.kind = FocusIntervalKind::work(*cycle.kind.endsAt() + paused);
    } else if (cycle.kind.isRest()) {
        cycle.kind = FocusIntervalKind::rest(*cycle.kind.endsAt() + paused);
    }
    assign(std::move(cycle));
}

}  // namespace lumivex
