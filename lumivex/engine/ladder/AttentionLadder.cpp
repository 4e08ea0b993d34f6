// The ladder's keys and its memory: stamps, exemptions and the stored rows.
#include "lumivex/engine/ladder/AttentionLadder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lumivex/engine/ladder/LadderKeys.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"

namespace lumivex {

AttentionLadder::AttentionLadder(Environment environment)
    : env_(std::move(environment)), rows_(env_.store) {}

RuleKindLookup AttentionLadder::ruleKindLookup() const {
    return [&intent = env_.intent](const Uuid& id) { return intent.targetRuleKind(id); };
}

void AttentionLadder::storeWritten() const {
    if (env_.afterStoreWrite) env_.afterStoreWrite();
}

// ---- Keys ----

std::string AttentionLadder::ambientKey(const InterventionTarget& target) const {
    return lumivex::ambientKey(target, ruleKindLookup());
}

std::string AttentionLadder::targetForKeyScope(const EventScope& scope) const {
    return lumivex::targetForKeyScope(scope, ruleKindLookup());
}

// ---- Memory ----

void AttentionLadder::noteLadderEvent(const std::string& key, Date at) {
    auto& memory = env_.memory;
    const auto identity = memory.lastGuardedIdentity.find(key);
    const std::string_view id =
        identity == memory.lastGuardedIdentity.end() ? std::string_view() : identity->second;
    if (isExempt(key, id, at)) return;
    memory.lastLadderEventAt[key] = at;
    persistLadderContact(key, at);
}

bool AttentionLadder::isExempt(std::string_view key, std::string_view identity, Date at) {
    auto& cache = env_.memory.doorExemptUntil;
    // Nearly always no exemption is known, in memory or stored: then none is looked for.
    if (cache.empty() && !rows_.holdsExemptions()) return false;
    const auto exemption = exemptionString(key, identity);
    if (const auto it = cache.find(exemption); it != cache.end()) {
        if (it->second > at) return true;
        // The cache decides once it has an entry; the stored row is not consulted again.
        cache.erase(it);
        return false;
    }
    const auto row = rows_.findExemption(exemption);
    if (!row) return false;
    if (row->expiresAt > at) {
        cache[exemption] = row->expiresAt;
        return true;
    }
    rows_.remove(row->id);
    storeWritten();
    return false;
}

void AttentionLadder::persistLadderContact(std::string_view key, Date at) {
    rows_.saveLeaveMemory(key, at);
    storeWritten();
}

void AttentionLadder::persistDoorLatch(std::string_view key, Date raisedAt, Date lastActivityAt) {
    rows_.saveDoorLatch(key, raisedAt, lastActivityAt);
    storeWritten();
}

void AttentionLadder::persistExemption(std::string_view exemption, Date at) {
    rows_.saveExemption(exemption, at);
    storeWritten();
}

void AttentionLadder::removeScopedState(StoredScopedState::Kind kind, const EventScope& scope) {
    if (rows_.remove(kind, scope)) storeWritten();
}

int AttentionLadder::minutesSinceLadderEvent(const std::string& key, Date at) const {
    const auto& stamps = env_.memory.lastLadderEventAt;
    const auto it = stamps.find(key);
    if (it == stamps.end()) return 0;
    const double minutes = std::trunc((at - it->second) / 60);
    // Written so that a span that is not a number gives 0 too.
    if (!(minutes > 0)) return 0;
    return static_cast<int>(std::min(minutes, double(std::numeric_limits<int>::max())));
}

void AttentionLadder::restoreStoredRows(Date now) {
    rows_.restore(env_.memory, ruleKindLookup(), now, [this] { storeWritten(); });
}

}  // namespace lumivex
