#include "lumivex/present/rules/RuleFeedback.h"

#include "lumivex/platform/text/Text.h"

namespace lumivex::rules {

bool hasTypedText(std::string_view text) {
    return !lumivex::text::trimmedView(text).empty();
}

bool isAccepted(TargetRuleMutation result) {
    return result == TargetRuleMutation::added || result == TargetRuleMutation::labelUpdated;
}

namespace {

std::string invalidText(const Localizer& localizer) {
    return localizer.text("Enter a valid site or app identity.",
                          "Rules: the typed site or app could not be read.");
}

}  // namespace

std::optional<std::string> focusRuleFeedback(TargetRuleMutation result,
                                             const Localizer& localizer) {
    switch (result) {
        case TargetRuleMutation::added:
        case TargetRuleMutation::labelUpdated:
            return std::nullopt;
        case TargetRuleMutation::duplicate:
            return localizer.text("That rule is already in this Focus.",
                                  "Rules: adding a site or app rule the Focus already has.");
        case TargetRuleMutation::invalid:
            return invalidText(localizer);
        case TargetRuleMutation::limitReached:
            break;
    }
    return localizer.text("A Focus supports up to 20 rules of each type.",
                          "Rules: the per-Focus rule limit.");
}

std::optional<std::string> ambientRuleFeedback(TargetRuleMutation result,
                                               const Localizer& localizer) {
    switch (result) {
        case TargetRuleMutation::added:
        case TargetRuleMutation::labelUpdated:
            return std::nullopt;
        case TargetRuleMutation::duplicate:
            return localizer.text("That rule is already in this set.",
                                  "Rules: adding a site or app rule Always on already has.");
        case TargetRuleMutation::invalid:
            return invalidText(localizer);
        case TargetRuleMutation::limitReached:
            break;
    }
    return localizer.text("Always on supports up to 20 rules of each type.",
                          "Rules: Always on's rule limit.");
}

}  // namespace lumivex::rules
