#include "lumivex/engine/policy/TargetScopes.h"

#include <string>

namespace lumivex {

namespace {

constexpr const char* kUnknownCategoryName = "Unknown category";

}  // namespace

CoarseCategoryID categoryIDFor(const InterventionTarget& target) {
    return coarseCategoryID(target.presentationLabel);
}

EventScope scopeFor(const InterventionTarget& target) {
    if (target.ruleID) return EventScope::rule(*target.ruleID);
    return EventScope::category(categoryIDFor(target));
}

std::optional<InterventionTarget> targetFrom(const EventScope& scope,
                                             const RuleKindLookup& ruleKind) {
    if (!scope.identifier) return std::nullopt;
    switch (scope.kind) {
        case EventScope::Kind::rule: {
            const auto id = Uuid::parse(*scope.identifier);
            if (!id || !ruleKind) return std::nullopt;
            const auto kind = ruleKind(*id);
            if (!kind) return std::nullopt;
            const char* label = *kind == TargetRuleKind::app ? "Blocked app" : "Blocked site";
            return InterventionTarget(id->lowercased(), label, *id);
        }
        case EventScope::Kind::category: {
            const auto id = fromRaw<CoarseCategoryID>(*scope.identifier);
            if (!id) return std::nullopt;
            switch (*id) {
                case CoarseCategoryID::blockedSite:
                case CoarseCategoryID::blockedApp:
                    return std::nullopt;
                case CoarseCategoryID::unknown:
                    return InterventionTarget(kUnknownCategoryName);
                default: {
                    const auto name = categoryName(*id);
                    if (!name) return std::nullopt;
                    return InterventionTarget(std::string(*name));
                }
            }
        }
        case EventScope::Kind::product:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace lumivex
