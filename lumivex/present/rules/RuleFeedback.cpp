#include "lumivex/present/rules/RuleFeedback.h"

#include "lumivex/platform/text/Text.h"

namespace lumivex::rules {

bool hasTypedText(std::string_view text) {
    return !lumivex::text::trimmedView(text).empty();
}

bool isAccepted(TargetRuleMutation result) {
    return result == TargetRuleMutation::added || result == TargetRuleMutation::labelUpdated;
}

ExactRuleWording focusRuleWording(const Localizer& l) {
    return {[&l](TargetRuleKind, const std::string&) {
                return l.text("That rule is already in this Focus.",
                              "Rules: adding a site or app rule the Focus already has.");
            },
            [&l](TargetRuleKind) {
                return l.text("A Focus supports up to 20 rules of each type.",
                              "Rules: the per-Focus rule limit.");
            }};
}

ExactRuleWording alwaysOnRuleWording(const Localizer& l) {
    return {[&l](TargetRuleKind kind, const std::string& name) {
                if (kind == TargetRuleKind::domain) {
                    return l.text("That site is already active.",
                                  "Rules and onboarding: the typed site is already in Always on.");
                }
                return l.format("%@ is already active.",
                                "Rules and onboarding: the app is already in Always on. %@ is "
                                "the app's name.",
                                {name});
            },
            [&l](TargetRuleKind kind) {
                if (kind == TargetRuleKind::domain) {
                    return l.text("You can add up to 20 sites.", "Always on's site limit.");
                }
                return l.text("You can add up to 20 apps.", "Always on's app limit.");
            }};
}

}  // namespace lumivex::rules
