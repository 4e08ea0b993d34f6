#include "lumivex/model/LegacyTargetRules.h"

#include "lumivex/platform/text/Host.h"

namespace lumivex {

namespace {

// Data under `key` holding a JSON array of rules that all decode; none otherwise.
template <class Rule>
std::optional<std::vector<Rule>> decodeArray(const UserDefaults& defaults, std::string_view key) {
    const auto data = defaults.data(key);
    if (!data) return std::nullopt;
    const auto value = json::parse(*data);
    if (!value || !value->is_array()) return std::nullopt;
    std::vector<Rule> rules;
    for (const auto& entry : *value) {
        auto rule = Rule::fromJson(entry);
        if (!rule) return std::nullopt;
        rules.push_back(std::move(*rule));
    }
    return rules;
}

}  // namespace

TargetRuleSet LegacyTargetRules::load(const UserDefaults& defaults) {
    auto domainRules = decodeArray<DomainTargetRule>(defaults, "targetDomainRulesV2");
    if (!domainRules) {
        domainRules.emplace();
        for (const auto& typed :
             defaults.stringArray("customDomains").value_or(std::vector<std::string>{})) {
            if (auto host = Detector::hostOf(typed))
                domainRules->push_back({Uuid::random(), std::move(*host)});
        }
    }
    auto apps = decodeArray<AppTargetRule>(defaults, "targetAppRulesV1")
                    .value_or(std::vector<AppTargetRule>{});
    return TargetRuleSet(std::move(*domainRules), std::move(apps));
}

}  // namespace lumivex
