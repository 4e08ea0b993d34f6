#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lumivex/model/TargetRule.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex::rules {

// Whether an entry field has something to add: white space and line breaks at either end (any
// Unicode space or newline) do not count.
bool hasTypedText(std::string_view text);

// Added and label updated are accepted; duplicate, invalid and limit reached are refusals.
bool isAccepted(TargetRuleMutation result);

// The line shown under a Focus's Sites or Apps section after an add; none when accepted.
std::optional<std::string> focusRuleFeedback(TargetRuleMutation result, const Localizer& localizer);
// The same for Always on, whose set has its own wording.
std::optional<std::string> ambientRuleFeedback(TargetRuleMutation result,
                                               const Localizer& localizer);

}  // namespace lumivex::rules
