#pragma once

#include "lumivex/model/TargetRuleSet.h"
#include "lumivex/platform/storage/UserDefaults.h"

namespace lumivex {

// The exact rules that earlier versions kept outside the modes, read once for migration.
struct LegacyTargetRules {
    LegacyTargetRules() = delete;

    // Site rules from "targetDomainRulesV2" (data: a JSON array of site rules) or, when that does
    // not decode, one fresh rule per host under "customDomains" (an array of strings); app rules
    // from "targetAppRulesV1". Only reads.
    static TargetRuleSet load(const UserDefaults& defaults);
};

}  // namespace lumivex
