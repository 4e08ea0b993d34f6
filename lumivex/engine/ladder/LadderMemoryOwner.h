#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lumivex/engine/core/DispatchLadderHooks.h"
#include "lumivex/engine/ladder/DoorBookkeeping.h"
#include "lumivex/engine/ladder/LadderMemory.h"

namespace lumivex {

// A ladder component's memory, and the dispatcher's step bookkeeping over it; whether door
// evidence is current and the answer operations are the component's own.
class LadderMemoryOwner : public DispatchLadderHooks {
  public:
    LadderMemory& memory() { return memory_; }
    const LadderMemory& memory() const { return memory_; }

    void beforeStep(const InterventionAction& action, std::uint64_t generation) override {
        bookkeeping_.beforeStep(action, generation);
    }
    void afterStep(const InterventionAction& action, const std::vector<InterventionEffect>& effects,
                   const std::optional<IntentionalUseSession>& grantBefore, Date at) override {
        bookkeeping_.afterStep(action, effects, grantBefore, at,
                               [&](const InterventionTarget& target) {
                                   return currentDoorEvidence(target, at).has_value();
                               });
    }
    std::set<std::string> hostsObserved(const InterventionTarget& target, Date at) override {
        return bookkeeping_.hostsObserved(target, at);
    }

  protected:
    explicit LadderMemoryOwner(RuleKindLookup ruleKind)
        : bookkeeping_(memory_, std::move(ruleKind)) {}

  private:
    LadderMemory memory_;
    DoorBookkeeping bookkeeping_;
};

}  // namespace lumivex
