#include "lumivex/engine/ladder/AddressRules.h"

#include "lumivex/engine/ladder/LadderKeys.h"
#include "lumivex/model/Intent.h"
#include "lumivex/observation/DomainTables.h"

namespace lumivex {

namespace {
constexpr std::string_view kBlockedSite = "Blocked site";
constexpr std::string_view kBlockedApp = "Blocked app";
}  // namespace

std::optional<std::pair<std::string, InterventionTarget>> AddressRules::exactRuleMatch(
    std::string_view domain, const std::optional<std::string>& bundleIdentifier) const {
    if (auto key = intent.ambientExactMatch(domain, bundleIdentifier)) {
        auto target = exactRuleTargetForKey(*key);
        return std::pair{std::move(*key), std::move(target)};
    }
    if (!watching) return std::nullopt;
    return modeExactMatch(domain, bundleIdentifier);
}

std::optional<std::pair<std::string, InterventionTarget>> AddressRules::modeExactMatch(
    std::string_view domain, const std::optional<std::string>& bundleIdentifier) const {
    if (!gatingModeID) return std::nullopt;
    const auto* mode = intent.mode(*gatingModeID);
    if (!mode) return std::nullopt;
    if (const auto id = mode->rules.matchingAppRuleID(bundleIdentifier)) {
        const auto raw = id->lowercased();
        return std::pair{std::string(kAppKeyPrefix) + raw,
                         InterventionTarget(raw, std::string(kBlockedApp), *id)};
    }
    if (!domain.empty()) {
        if (const auto id = mode->rules.matchingDomainRuleID(domain)) {
            const auto raw = id->lowercased();
            return std::pair{std::string(kSiteKeyPrefix) + raw,
                             InterventionTarget(raw, std::string(kBlockedSite), *id)};
        }
    }
    return std::nullopt;
}

bool AddressRules::settledByAddress(std::string_view host,
                                    const std::optional<std::string>& bundleIdentifier,
                                    const DetectorTables& tables) const {
    if (host.empty()) return false;
    if (intent.activeMode().rules.matchingDomainRuleID(host)) return true;
    if (Detector::builtInNormalHostCategory(host, tables)) return true;
    return exactRuleMatch(host, bundleIdentifier).has_value();
}

}  // namespace lumivex
