#include "lumivex/present/EngineInterventionAdapter.h"

#include "lumivex/model/Intent.h"

namespace lumivex {

std::string EngineInterventionAdapter::ambientKey(const InterventionTarget& target) const {
    const Intent& intent = engine_.intent();
    return lumivex::ambientKey(target,
                               [&intent](const Uuid& id) { return intent.targetRuleKind(id); });
}

std::optional<std::string> EngineInterventionAdapter::targetRuleName(const Uuid& ruleID) const {
    return engine_.intent().targetRuleName(ruleID);
}

}  // namespace lumivex
