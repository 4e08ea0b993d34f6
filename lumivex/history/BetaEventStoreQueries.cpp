// Queries over the counts, the guarded day, deletion and the old log.
#include "lumivex/history/AggregateRebuild.h"
#include "lumivex/history/BetaEventStore.h"

namespace lumivex {

std::int64_t BetaEventStore::aggregateCount(BetaEventKind kind, Date on) const {
    const Date day = calendar_.startOfDay(on);
    std::int64_t total = 0;
    for (const auto& row : dailyAggregates_.get()) {
        if (row.day == day && row.kind == kind) total += row.count;
    }
    return total;
}

std::map<BetaEventOutcome, std::int64_t> BetaEventStore::outcomeCounts(
    std::span<const BetaEventKind> kinds, Date since) const {
    const Date start = calendar_.startOfDay(since);
    std::map<BetaEventOutcome, std::int64_t> counts;
    for (const auto& row : dailyAggregates_.get()) {
        if (!row.outcome || row.day < start) continue;
        if (std::find(kinds.begin(), kinds.end(), row.kind) == kinds.end()) continue;
        counts[*row.outcome] += row.count;
    }
    return counts;
}

ReviewAnswerCounts BetaEventStore::answerCounts(Date since) const {
    const auto counts = outcomeCounts(kAnswerKinds, since);
    const auto count = [&](BetaEventOutcome outcome) -> std::int64_t {
        const auto it = counts.find(outcome);
        return it == counts.end() ? 0 : it->second;
    };
    ReviewAnswerCounts answers;
    answers.left = count(BetaEventOutcome::leftTarget);
    answers.continuedIntentionally = count(BetaEventOutcome::continuedIntentionally);
    answers.wrongCall = count(BetaEventOutcome::wrongCall);
    answers.stayed = count(BetaEventOutcome::dismissed) + count(BetaEventOutcome::ignored);
    return answers;
}

std::vector<BetaEvent> BetaEventStore::withoutHoldResummons(std::vector<BetaEvent> events) {
    std::vector<BetaEvent> kept;
    const auto timeline = holdFilteredTimeline(events);
    kept.reserve(timeline.size());
    for (const BetaEvent* event : timeline)
        kept.push_back(std::move(events[static_cast<std::size_t>(event - events.data())]));
    return kept;
}

bool BetaEventStore::recordGuardArmedDayIfNeeded(std::optional<std::uint64_t> requiring) {
    const Date at = now();
    if (armedDay_ && armedDay_->start <= at && at < armedDay_->end &&
        armedDay_->zone == calendar_.timeZoneName()) {
        return false;
    }
    if (aggregateCount(BetaEventKind::guardArmedDay, at) != 0) {
        const Date start = calendar_.startOfDay(at);
        armedDay_ = ArmedDay{start, calendar_.startOfDay(calendar_.addingDays(start, 1)),
                             calendar_.timeZoneName()};
        return false;
    }
    if (requiring && *requiring != historyGeneration_) return false;
    record({.kind = BetaEventKind::guardArmedDay,
            .scope = EventScope::product(),
            .source = BetaEventSource::system});
    return true;
}

// ---- Deletion ----

Subscription BetaEventStore::addDeletionHook(DeletionHook hook) {
    const auto token = nextHookToken_++;
    deletionHooks_.emplace(token, std::move(hook));
    return Subscription([this, weak = lifetime_.weak(), token] {
        if (!weak.expired()) deletionHooks_.erase(token);
    });
}

bool BetaEventStore::deleteInterventionHistory() {
    notifyEventsChange();
    events_.clear();
    oldestEventAt_.reset();
    publishAggregates({});
    scopedStates_.clear();
    publish(loadWarning_, std::optional<std::string>());
    publish(persistenceWarning_, std::optional<std::string>());

    ++historyGeneration_;  // unsigned: wraps around at the top
    preferences_.set(kGenerationKey, Json(historyGeneration_));
    preferences_.remove(kAggregateKey);
    preferences_.remove(kScopedStateKey);
    preferences_.remove("nurture.firstMarkLanded.v1");
    preferences_.remove("nurture.lastShownMarks.v1");

    const std::set<StoredScopedState::Kind> allKinds(kAllScopedStateKinds.begin(),
                                                     kAllScopedStateKinds.end());
    const auto hooks = deletionHooks_;  // a hook may add or remove hooks
    for (const auto& [token, hook] : hooks) {
        if (hook) hook(allKinds);
    }

    memoryHoldsWholeLog_ = true;  // the history is what memory holds now: nothing
    cancelRetentionMaintenance();
    log_.close();
    const auto info = fs_.info(log_.path());
    if (!info || info->isDirectory) return true;  // no log file; a folder there is not ours
    auto error = fs_.remove(log_.path());
    if (!error) {
        log_.forget();
        return true;
    }
    // Left on disk, the deleted history would come back at the next launch, and the next record
    // would add to it. Empty it now if possible, and have the next write replace it whole.
    (void)fs_.truncate(log_.path());
    log_.markStale();
    warnPersistence(historyWarnings::kFileNotCleared, *error);
    return false;
}

// ---- The old log ----

bool BetaEventStore::moveLegacyHistoryToTrash() {
    refreshLegacyHistoryPresence();
    if (!legacyHistoryPresent_.get()) return true;
    if (auto error = fs_.moveToTrash(legacyLogPath())) {
        warnPersistence(historyWarnings::kLegacyNotTrashed, *error);
        refreshLegacyHistoryPresence();
        return false;
    }
    refreshLegacyHistoryPresence();
    return !legacyHistoryPresent_.get();
}

}  // namespace lumivex
