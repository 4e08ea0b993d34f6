#include "lumivex/model/TargetRuleSet.h"

#include <algorithm>

#include "lumivex/platform/text/Host.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {

namespace {

// Whether `host` (normalised) lies within the rule's domain, normalised again.
bool covers(const DomainTargetRule& rule, std::string_view host) {
    const auto domain = Detector::hostOf(rule.domain);
    if (!domain) return false;
    if (host == *domain) return true;
    return host.size() > domain->size() && host.ends_with(*domain) &&
           host[host.size() - domain->size() - 1] == '.';
}

template <class Rule>
std::optional<std::vector<Rule>> decodeList(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::vector<Rule>{};
    if (!it->is_array()) return std::nullopt;
    std::vector<Rule> rules;
    rules.reserve(it->size());
    for (const auto& entry : *it) {
        auto rule = Rule::fromJson(entry);
        if (!rule) return std::nullopt;
        rules.push_back(std::move(*rule));
    }
    return rules;
}

}  // namespace

TargetRuleSet::TargetRuleSet(std::vector<DomainTargetRule> domainRules,
                             std::vector<AppTargetRule> apps) {
    for (auto& rule : domainRules) {
        if (domainRules_.size() == kMaxRulesPerKind) break;
        auto host = Detector::hostOf(rule.domain);
        if (!host) continue;
        const bool seen = std::any_of(domainRules_.begin(), domainRules_.end(),
                                      [&](const DomainTargetRule& r) { return r.domain == *host; });
        if (!seen) domainRules_.push_back({rule.ruleID, std::move(*host)});
    }
    for (const auto& rule : apps) {
        if (apps_.size() == kMaxRulesPerKind) break;
        auto valid = rule.validated();
        if (!valid) continue;
        const bool seen = std::any_of(apps_.begin(), apps_.end(), [&](const AppTargetRule& r) {
            return r.bundleIdentifier == valid->bundleIdentifier;
        });
        if (!seen) apps_.push_back(std::move(*valid));
    }
}

std::vector<std::string> TargetRuleSet::domains() const {
    std::vector<std::string> out;
    out.reserve(domainRules_.size());
    for (const auto& rule : domainRules_) out.push_back(rule.domain);
    return out;
}

TargetRuleMutation TargetRuleSet::addDomain(std::string_view typed) {
    auto host = Detector::hostOf(typed);
    if (!host) return TargetRuleMutation::invalid;
    for (const auto& rule : domainRules_) {
        if (rule.domain == *host) return TargetRuleMutation::duplicate;
    }
    if (domainRules_.size() >= kMaxRulesPerKind) return TargetRuleMutation::limitReached;
    domainRules_.push_back({Uuid::random(), std::move(*host)});
    return TargetRuleMutation::added;
}

TargetRuleMutation TargetRuleSet::addApp(std::string_view bundleIdentifier,
                                         std::string_view displayLabel) {
    auto candidate =
        AppTargetRule{Uuid::random(), std::string(bundleIdentifier), std::string(displayLabel)}
            .validated();
    if (!candidate) return TargetRuleMutation::invalid;
    // Before the limit, so a label can still be changed in a full set.
    for (auto& rule : apps_) {
        if (rule.bundleIdentifier != candidate->bundleIdentifier) continue;
        if (rule.displayLabel == candidate->displayLabel) return TargetRuleMutation::duplicate;
        rule.displayLabel = std::move(candidate->displayLabel);
        return TargetRuleMutation::labelUpdated;
    }
    if (apps_.size() >= kMaxRulesPerKind) return TargetRuleMutation::limitReached;
    apps_.push_back(std::move(*candidate));
    return TargetRuleMutation::added;
}

bool TargetRuleSet::removeDomain(std::string_view typed) {
    const auto host = Detector::hostOf(typed);
    if (!host) return false;
    const auto it = std::find_if(domainRules_.begin(), domainRules_.end(),
                                 [&](const DomainTargetRule& r) { return r.domain == *host; });
    if (it == domainRules_.end()) return false;
    domainRules_.erase(it);
    return true;
}

bool TargetRuleSet::removeApp(std::string_view bundleIdentifier) {
    const std::string identifier = text::trim(bundleIdentifier);
    const auto it = std::find_if(apps_.begin(), apps_.end(), [&](const AppTargetRule& r) {
        return r.bundleIdentifier == identifier;
    });
    if (it == apps_.end()) return false;
    apps_.erase(it);
    return true;
}

std::optional<Uuid> TargetRuleSet::matchingDomainRuleID(std::string_view address) const {
    if (domainRules_.empty()) return std::nullopt;
    const auto host = Detector::hostOf(address);
    if (!host) return std::nullopt;
    // The most specific rule wins: the longest domain in characters, then the smaller string.
    const DomainTargetRule* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& rule : domainRules_) {
        if (!covers(rule, *host)) continue;
        const std::size_t length = text::graphemeCount(rule.domain);
        if (!best || length > bestLength || (length == bestLength && rule.domain < best->domain)) {
            best = &rule;
            bestLength = length;
        }
    }
    if (!best) return std::nullopt;
    return best->ruleID;
}

std::optional<Uuid> TargetRuleSet::matchingAppRuleID(
    const std::optional<std::string>& bundleIdentifier) const {
    if (!bundleIdentifier) return std::nullopt;
    for (const auto& rule : apps_) {
        if (rule.bundleIdentifier == *bundleIdentifier) return rule.ruleID;
    }
    return std::nullopt;
}

bool TargetRuleSet::domainRuleMatches(const Uuid& ruleID, std::string_view address) const {
    const auto it = std::find_if(domainRules_.begin(), domainRules_.end(),
                                 [&](const DomainTargetRule& r) { return r.ruleID == ruleID; });
    if (it == domainRules_.end()) return false;
    const auto host = Detector::hostOf(address);
    return host && covers(*it, *host);
}

bool TargetRuleSet::appRuleMatches(const Uuid& ruleID,
                                   const std::optional<std::string>& bundleIdentifier) const {
    if (!bundleIdentifier) return false;
    const auto it = std::find_if(apps_.begin(), apps_.end(),
                                 [&](const AppTargetRule& r) { return r.ruleID == ruleID; });
    return it != apps_.end() && it->bundleIdentifier == *bundleIdentifier;
}

std::optional<TargetRuleKind> TargetRuleSet::kind(const Uuid& ruleID) const {
    for (const auto& rule : domainRules_) {
        if (rule.ruleID == ruleID) return TargetRuleKind::domain;
    }
    for (const auto& rule : apps_) {
        if (rule.ruleID == ruleID) return TargetRuleKind::app;
    }
    return std::nullopt;
}

std::optional<std::string> TargetRuleSet::name(const Uuid& ruleID) const {
    for (const auto& rule : domainRules_) {
        if (rule.ruleID == ruleID) return rule.domain;
    }
    for (const auto& rule : apps_) {
        if (rule.ruleID == ruleID) return rule.displayLabel;
    }
    return std::nullopt;
}

Json TargetRuleSet::toJson() const {
    Json domainRules = Json::array();
    for (const auto& rule : domainRules_) domainRules.push_back(rule.toJson());
    Json apps = Json::array();
    for (const auto& rule : apps_) apps.push_back(rule.toJson());
    return Json{{"domainRules", std::move(domainRules)}, {"apps", std::move(apps)}};
}

std::optional<TargetRuleSet> TargetRuleSet::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    auto domainRules = decodeList<DomainTargetRule>(value, "domainRules");
    auto apps = decodeList<AppTargetRule>(value, "apps");
    if (!domainRules || !apps) return std::nullopt;
    return TargetRuleSet(std::move(*domainRules), std::move(*apps));
}

}  // namespace lumivex
