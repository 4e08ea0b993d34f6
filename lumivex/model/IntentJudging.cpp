#include "lumivex/model/Intent.h"

// Judging one observation against the active mode and Always on. Read only; called for every
// observation, so nothing here is cached or written.

namespace lumivex {

namespace {

// A category's policy under Always on and `mode` (none: a mode that is gone).
CategoryPolicy policyUnder(const Intent& intent, const GuardMode* mode, std::string_view category) {
    if (intent.ambientCategories().contains(category)) return CategoryPolicy::interrupt;
    return mode ? mode->policy(category) : CategoryPolicy::off;
}

}  // namespace

CategoryPolicy Intent::policy(std::string_view category, std::string_view modeID) const {
    return policyUnder(*this, mode(modeID), category);
}

Intent::Verdict Intent::judge(std::string_view category, std::string_view domain,
                              const std::optional<std::string>& bundleIdentifier) const {
    // The active mode is looked up once for its rules and its categories (as `activeMode` and
    // `policy` each find it).
    const GuardMode* found = mode(activeModeID());
    const GuardMode& active = found ? *found : modes().front();
    if (active.rules.matchesBundleIdentifier(bundleIdentifier))
        return Verdict::interrupt(std::string(kBlockedAppLabel));
    if (!domain.empty() && active.rules.matchesDomain(domain)) {
        return Verdict::interrupt(std::string(kBlockedSiteLabel));
    }
    if (policyUnder(*this, found, category) == CategoryPolicy::interrupt)
        return Verdict::interrupt(std::string(category));
    return Verdict::allow();
}

std::optional<std::string> Intent::ambientExactMatch(
    std::string_view domain, const std::optional<std::string>& bundleIdentifier) const {
    if (!domain.empty()) {
        if (const auto id = ambientRules().matchingDomainRuleID(domain))
            return "site:" + id->lowercased();
    }
    if (const auto id = ambientRules().matchingAppRuleID(bundleIdentifier))
        return "app:" + id->lowercased();
    return std::nullopt;
}

std::optional<TargetRuleKind> Intent::targetRuleKind(const Uuid& ruleID) const {
    if (const auto kind = ambientRules().kind(ruleID)) return kind;
    for (const auto& m : modes()) {
        if (const auto kind = m.rules.kind(ruleID)) return kind;
    }
    return std::nullopt;
}

std::optional<std::string> Intent::targetRuleName(const Uuid& ruleID) const {
    if (auto name = ambientRules().name(ruleID)) return name;
    for (const auto& m : modes()) {
        if (auto name = m.rules.name(ruleID)) return name;
    }
    return std::nullopt;
}

}  // namespace lumivex
