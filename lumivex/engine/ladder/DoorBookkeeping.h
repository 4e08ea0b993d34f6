#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lumivex/engine/ladder/LadderMemory.h"
#include "lumivex/engine/policy/IntentionalUseSession.h"
#include "lumivex/engine/policy/InterventionAction.h"
#include "lumivex/engine/policy/InterventionEffect.h"
#include "lumivex/engine/policy/TargetScopes.h"

namespace lumivex {

// The ladder's side of each intervention step, over its memory: the door evidence follows the
// action before the policy takes it, and the observed hosts, attention runs and owed doors
// follow the effects after. Whoever owns a `LadderMemory` answers the dispatcher through these.
class DoorBookkeeping {
  public:
    // The expiry of a grant may re-stamp the target's observed hosts when it is handled this
    // soon after the grant's end, for this long after it.
    static constexpr TimeInterval kExpiryGrace = 5;
    static constexpr TimeInterval kObservedHostsAfterGrant = 600;

    // Whether the action ends what was being observed: a new observation generation, a pause,
    // the end of a Focus, deleted history or the interrupted window gone.
    static bool endsObservation(const InterventionAction& action);

    // Whether the evidence stands for `target` now: of the current observation generation, from
    // the observed process while it is frontmost (asked only when a source is known), and
    // captured between 1 s after and 5 s before `now`.
    // `currentIn` answers with the evidence where it is held, `current` with a copy.
    static const DoorEvidence* currentIn(
        const std::optional<DoorEvidence>& evidence, const InterventionTarget& target,
        std::uint64_t generation, std::optional<std::int32_t> sourcePid,
        const std::function<std::optional<std::int32_t>()>& frontmostPid, Date now);
    static std::optional<DoorEvidence> current(
        const std::optional<DoorEvidence>& evidence, const InterventionTarget& target,
        std::uint64_t generation, std::optional<std::int32_t> sourcePid,
        const std::function<std::optional<std::int32_t>()>& frontmostPid, Date now) {
        const auto* held = currentIn(evidence, target, generation, sourcePid, frontmostPid, now);
        return held ? std::optional<DoorEvidence>(*held) : std::nullopt;
    }

    DoorBookkeeping(LadderMemory& memory, RuleKindLookup ruleKind)
        : memory_(memory), ruleKind_(std::move(ruleKind)) {}

    // Before the policy takes `action`: evidence goes when the action ends the observation, or
    // when a current observation of its target shows it gone or stale.
    void beforeStep(const InterventionAction& action, std::uint64_t currentGeneration);
    // After the policy's step: a grant started moves the end of the target's observed hosts; a
    // grant that ended (early or run out) resets the target's run and owed door; an ended one
    // forgets the hosts, an expired one keeps its hosts a while longer only when `evidenceCurrent`
    // says the target is still in front just after the grant's end; a wrong call and a hold that
    // ended other than by a grant forget the hosts, cleared history and the end of a Focus forget
    // all of them.
    void afterStep(const InterventionAction& action, const std::vector<InterventionEffect>& effects,
                   const std::optional<IntentionalUseSession>& grantBefore, Date at,
                   const std::function<bool(const InterventionTarget&)>& evidenceCurrent);
    // The hosts the target was seen on while its period runs; an entry whose end has come is
    // dropped.
    std::set<std::string> hostsObserved(const InterventionTarget& target, Date at);

  private:
    void resetRunAfterGrant(const InterventionTarget& target);

    LadderMemory& memory_;
    RuleKindLookup ruleKind_;
};

}  // namespace lumivex
