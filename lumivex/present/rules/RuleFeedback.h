#pragma once

#include <string_view>

#include "lumivex/model/TargetRule.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/rules/ExactRuleForm.h"

namespace lumivex::rules {

// Whether an entry field has something to add: white space and line breaks at either end (any
// Unicode space or newline) do not count.
bool hasTypedText(std::string_view text);

// Added and label updated are accepted; duplicate, invalid and limit reached are refusals.
bool isAccepted(TargetRuleMutation result);

// What a Focus's form says of a rule the Focus already has and of its limit.
ExactRuleWording focusRuleWording(const Localizer& localizer);
// What Always on says of them, in Rules and in the onboarding alike.
ExactRuleWording alwaysOnRuleWording(const Localizer& localizer);

}  // namespace lumivex::rules
