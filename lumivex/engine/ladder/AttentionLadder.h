#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "lumivex/engine/ladder/AttentionRun.h"
#include "lumivex/engine/ladder/DoorEvidence.h"
#include "lumivex/engine/ladder/LadderDispatcher.h"
#include "lumivex/engine/ladder/LadderMemory.h"
#include "lumivex/engine/ladder/LadderRows.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/Calendar.h"

namespace lumivex {

// The attention ladder: turns the stream of verdicts into doors for Always on and the running
// Focus. This class holds its bookkeeping over the engine's `LadderMemory`: ladder keys, door
// evidence and observed hosts, the stored memory rows (contacts, latches, exemptions) and the
// attention runs. Raising doors, the admission of strong samples, the verdict intake and the
// per-tick step build on these. Main loop only.
class AttentionLadder {
  public:
    struct Environment {
        LadderMemory& memory;
        BetaEventStore& store;
        const Intent& intent;
        LadderDispatcher& dispatcher;
        // The user's calendar: days for the midnight reset of banked time.
        const Calendar& calendar;
        // The engine's clock.
        std::function<Date()> clock;
        // The engine's sampling interval in seconds.
        std::function<TimeInterval()> interval;
        // The observation generation in progress.
        std::function<std::uint64_t()> observationGeneration;
        // The process the current observation generation reads, if known.
        std::function<std::optional<std::int32_t>()> observationSourcePid;
        // The frontmost application's process id, none without one.
        std::function<std::optional<std::int32_t>()> frontmostProcessID;
        // Told after each write to the store, so that a storage warning reaches the engine's
        // health. May be empty.
        std::function<void()> afterStoreWrite = {};
    };

    explicit AttentionLadder(Environment environment);
    AttentionLadder(const AttentionLadder&) = delete;
    AttentionLadder& operator=(const AttentionLadder&) = delete;

    LadderMemory& memory() const { return env_.memory; }

    // ---- Keys ----
    // The key of a target; the rule kind comes from `Intent`.
    std::string ambientKey(const InterventionTarget& target) const;
    // The key of a stored scope (used by the launch restore).
    std::string targetForKeyScope(const EventScope& scope) const;

    // ---- Door evidence and observed hosts ----
    // The door evidence when it is about `target`, of the current observation generation, from
    // the process being observed while it is frontmost (skipped when none is known), and
    // captured between 1 s after and 5 s before `now`.
    std::optional<DoorEvidence> currentDoorEvidence(const InterventionTarget& target,
                                                    Date now) const;
    // Whether the door for `target` may be shown (or stay shown). A window owner must be
    // frontmost and must not be this process; a door already up stays while its own panel is in
    // front.
    bool doorPresentationEligible(const InterventionTarget& target, Date now,
                                  std::optional<std::int32_t> frontmostPid, std::int32_t ownPid,
                                  bool alreadyVisible) const;
    // The later end of a running grant or Leave hold for the target; none when neither runs.
    std::optional<Date> periodEnd(const InterventionTarget& target, Date now) const;
    // The hosts the target was seen on while its grant or hold runs; an entry whose end has
    // come is dropped.
    std::set<std::string> hostsObserved(const InterventionTarget& target, Date now);
    // Moves the end of the target's entry, keeping its hosts; nothing without an entry.
    void restampObservedHosts(const InterventionTarget& target, Date until);

    // ---- Memory and stored rows ----
    // Stamps a ladder event (a door raised or resolved) unless the key's last guarded identity
    // is exempt.
    void noteLadderEvent(const std::string& key, Date at);
    // Whether a wrong call exempts this key on this identity at `at`. The cache answers first;
    // otherwise the stored row does, and fills the cache. Expired entries and rows are removed.
    bool isExempt(std::string_view key, std::string_view identity, Date at);
    void persistLadderContact(std::string_view key, Date at);
    void persistDoorLatch(std::string_view key, Date raisedAt, Date lastActivityAt);
    // `exemption` is key + "|" + identity.
    void persistExemption(std::string_view exemption, Date at);
    void removeScopedState(StoredScopedState::Kind kind, const EventScope& scope);
    // Whole minutes since the key's last ladder event; 0 without one or for one in the future.
    int minutesSinceLadderEvent(const std::string& key, Date at) const;
    // The launch restore of leave memory and door latches (see `LadderRows::restore`).
    void restoreStoredRows(Date now);

    // ---- Attention runs ----
    // One weak sample for the key's run (created when missing, kept even when stale).
    AttentionRun::Disposition holdOpenWeak(const std::string& key, Date capturedAt,
                                           Date receivedAt);
    // One clean sample for the key's run, when it is open.
    void adviseOther(const std::string& key, Date capturedAt, Date receivedAt);
    // One clean sample for every open run except the key's (none: every open run).
    void adviseOtherRuns(std::optional<std::string_view> except, Date capturedAt, Date receivedAt);
    // Pause, stop, lock and sleep: no door evidence, no last sample; open runs stay open.
    void suspendAttentionRuns();
    // The tick's upkeep of one run at `now` (midnight reset, staleness close, drain).
    void maintainRun(AttentionRun& run, Date now) const;

  private:
    Date now() const { return env_.clock(); }
    TimeInterval interval() const { return env_.interval(); }
    RuleKindLookup ruleKindLookup() const;
    void storeWritten() const;

    Environment env_;
    LadderRows rows_;
};

}  // namespace lumivex
