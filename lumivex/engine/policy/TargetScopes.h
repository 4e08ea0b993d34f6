#pragma once

#include <functional>
#include <optional>

#include "lumivex/history/EventScope.h"
#include "lumivex/model/TargetRule.h"
#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/platform/text/Uuid.h"

namespace lumivex {

// Asks the rule model which kind of exact rule has this id (`Intent::targetRuleKind`); none
// when no rule has it.
using RuleKindLookup = std::function<std::optional<TargetRuleKind>(const Uuid&)>;

// The category id of a target, by its presentation label (exact, case-sensitive): the eight
// category names, "Blocked site", "Blocked app"; anything else is `unknown`.
CoarseCategoryID categoryIDFor(const InterventionTarget& target);

// The scope that events and rows about the target carry: the rule id in lower case for an
// exact-rule target, else the category id.
EventScope scopeFor(const InterventionTarget& target);

// The target a stored scope names, or none: a rule scope whose rule still exists, or a
// category scope of one of the eight categories or `unknown` ("Unknown category").
std::optional<InterventionTarget> targetFrom(const EventScope& scope,
                                             const RuleKindLookup& ruleKind);

}  // namespace lumivex
