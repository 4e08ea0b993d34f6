#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "lumivex/engine/ladder/LadderMemory.h"
#include "lumivex/engine/policy/TargetScopes.h"
#include "lumivex/history/EventScope.h"
#include "lumivex/history/StoredScopedState.h"

namespace lumivex {

class BetaEventStore;

// The ladder's scoped-state rows in the event store, so that its memory survives a relaunch:
//   leaveMemory    scope of the key          the last ladder event, for an hour
//   doorLatch      scope of the key          a latched door: raised at, last activity at
//   doorExemption  category, identity hash   a wrong call's exemption, for a day
// One row per kind and scope; saving reuses the id of the row already there. Storage failures
// become the store's health warning and never stop the ladder. Main loop only.
//
// A latched door is re-confirmed on every strong sample, each time with a later last activity.
// The stored row takes the new checkpoint once it is a minute past the stored one; until then it
// is held here, and the held checkpoints are written when the rows are let go (at quit), so that
// a door left standing does not rewrite the settings file on every tick.
class LadderRows {
  public:
    using Kind = StoredScopedState::Kind;

    static constexpr TimeInterval kLeaveMemoryLength = 3600;
    static constexpr TimeInterval kExemptionLength = 86'400;
    // A latch whose last activity is older than this at launch has expired.
    static constexpr TimeInterval kDoorLatchLimit = 1800;

    // How far a latch's last activity may run ahead of its stored checkpoint before the row is
    // written again.
    static constexpr TimeInterval kDoorLatchCheckpointStep = 60;

    explicit LadderRows(BetaEventStore& store) : store_(store) {}
    // Writes the checkpoints still held.
    ~LadderRows() { writeHeldCheckpoints(); }
    LadderRows(const LadderRows&) = delete;
    LadderRows& operator=(const LadderRows&) = delete;

    // The first row of `kind` in stored order whose scope has the same kind and identifier (two
    // absent identifiers are equal).
    std::optional<StoredScopedState> find(Kind kind, const EventScope& scope) const;
    // The same row where the store holds it, valid until the store's rows next change.
    const StoredScopedState* storedRow(Kind kind, const EventScope& scope) const;

    // Upserts of one row each.
    void saveLeaveMemory(std::string_view key, Date at);
    // A later last activity on the same latch is held while within `kDoorLatchCheckpointStep`
    // of the stored checkpoint.
    void saveDoorLatch(std::string_view key, Date raisedAt, Date lastActivityAt);
    // Writes the latches' held checkpoints into their rows (rows removed since are not made
    // again); true when anything was written.
    bool writeHeldCheckpoints();
    // `exemption` is key + "|" + identity; the row holds only its hash. Nothing is stored when
    // the hash cannot be computed.
    void saveExemption(std::string_view exemption, Date at);
    // The stored exemption row of `exemption`, if any.
    std::optional<StoredScopedState> findExemption(std::string_view exemption) const;
    // Whether any exemption row is stored at all.
    bool holdsExemptions() const;

    // Removes the first row found as `find` finds it; true when there was one.
    bool remove(Kind kind, const EventScope& scope);
    bool remove(const Uuid& id);

    // The launch restore of the ladder's memory, run once before anything else uses it:
    // - a leaveMemory row still ahead of `now` stamps `lastLadderEventAt[key]` with its start;
    //   a row already expired is removed, so that rows of forgotten keys do not pile up;
    // - a doorLatch row latches its key again (`doorRequired`, `doorRaisedAt` = its start)
    //   unless its last activity (its start when it has none) is more than 1800 s before `now`:
    //   then the row is removed and a `doorExpired` event written, after which
    //   `afterEventWritten` runs (the engine copies a storage warning into its health).
    // Exemption rows are read when first needed. Keys come from `targetForKeyScope`.
    void restore(LadderMemory& memory, const RuleKindLookup& ruleKind, Date now,
                 const std::function<void()>& afterEventWritten = {});

    // The history was deleted: forgets the door evidence and the memory the removed row kinds
    // stood for (leave memory, door latches, exemptions).
    static void forgetDeleted(LadderMemory& memory, const std::set<Kind>& kinds);

  private:
    void upsert(Kind kind, const EventScope& scope, Date startedAt,
                std::optional<Date> checkpointAt, Date expiresAt);
    // `ambientScope(key)`, kept for the last key asked: a door that stays up confirms its latch
    // with the same key on every strong sample.
    const EventScope& scopeOf(std::string_view key);

    BetaEventStore& store_;
    std::string scopeKey_;
    std::optional<EventScope> scope_;
    // Latch key → the last activity not yet written to its row.
    std::map<std::string, Date, std::less<>> heldCheckpoints_;
};

}  // namespace lumivex
