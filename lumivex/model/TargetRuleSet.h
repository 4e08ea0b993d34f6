#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/model/TargetRule.h"
#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/text/Uuid.h"

namespace lumivex {

// The exact site and app rules of one Focus mode or of Always on: at most 20 of each kind, no two
// site rules with the same domain, no two app rules with the same bundle identifier, in the order
// they were added. Every set is normalised when made, so these always hold.
class TargetRuleSet {
  public:
    static constexpr std::size_t kMaxRulesPerKind = 20;

    TargetRuleSet() = default;
    // Normalises both lists: site rules whose domain does not normalise and app rules that do not
    // validate are dropped, then later duplicates, then everything after the first 20 of a kind.
    TargetRuleSet(std::vector<DomainTargetRule> domainRules, std::vector<AppTargetRule> apps);

    const std::vector<DomainTargetRule>& domainRules() const { return domainRules_; }
    const std::vector<AppTargetRule>& apps() const { return apps_; }
    bool empty() const { return domainRules_.empty() && apps_.empty(); }
    // The domains of the site rules, in list order.
    std::vector<std::string> domains() const;

    // Edits. Adding reports what happened and leaves the set unchanged unless it says otherwise.
    TargetRuleMutation addDomain(std::string_view typed);
    TargetRuleMutation addApp(std::string_view bundleIdentifier, std::string_view displayLabel);
    // By domain (the text normalised) or by bundle identifier (trimmed, exact); true when removed.
    bool removeDomain(std::string_view typed);
    bool removeApp(std::string_view bundleIdentifier);

    // The site rule covering an address or host; the most specific (longest domain) wins.
    std::optional<Uuid> matchingDomainRuleID(std::string_view address) const;
    // The first app rule with exactly this bundle identifier; none for a missing identifier.
    std::optional<Uuid> matchingAppRuleID(const std::optional<std::string>& bundleIdentifier) const;
    bool matchesDomain(std::string_view address) const {
        return matchingDomainRuleID(address).has_value();
    }
    bool matchesBundleIdentifier(const std::optional<std::string>& bundleIdentifier) const {
        return matchingAppRuleID(bundleIdentifier).has_value();
    }
    // Whether the site rule with this id still covers the address.
    bool domainRuleMatches(const Uuid& ruleID, std::string_view address) const;
    // Whether the app rule with this id has exactly this bundle identifier.
    bool appRuleMatches(const Uuid& ruleID,
                        const std::optional<std::string>& bundleIdentifier) const;

    // Within this set only: rule ids are not unique across sets.
    std::optional<TargetRuleKind> kind(const Uuid& ruleID) const;
    // A site rule's domain or an app rule's label.
    std::optional<std::string> name(const Uuid& ruleID) const;

    // {"domainRules": [...], "apps": [...]}. Decoding takes absent lists as empty, normalises what
    // it read, and fails as a whole on a shape error (a missing required key, a wrong JSON type).
    Json toJson() const;
    static std::optional<TargetRuleSet> fromJson(const Json& value);

    bool operator==(const TargetRuleSet&) const = default;

  private:
    std::vector<DomainTargetRule> domainRules_;
    std::vector<AppTargetRule> apps_;
};

}  // namespace lumivex
