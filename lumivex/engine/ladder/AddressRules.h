#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lumivex/observation/InterventionTarget.h"

namespace lumivex {

class Intent;
struct DetectorTables;

// What the ladder makes of a window by its address and application alone, before anything read
// of it counts. The ladder's Always on check acts on `exactRuleMatch`; the intake asks
// `settledByAddress` whether a page still loading need be waited for. One answer for both, so that
// the wait and the ladder cannot drift apart.
struct AddressRules {
    const Intent& intent;
    // The mode whose rules guard now (see `AttentionLadder::Environment::gatingModeID`).
    std::optional<std::string> gatingModeID;
    // Whether a Focus is watched: the gating mode's rules count only then.
    bool watching = false;

    // The exact rule that decides the window whatever is read of it, with its ladder key: an
    // Always on rule ("site:" before "app:"), else, while a Focus is watched, the gating mode's
    // app rule, then its site rule.
    std::optional<std::pair<std::string, InterventionTarget>> exactRuleMatch(
        std::string_view domain, const std::optional<std::string>& bundleIdentifier) const;

    // The gating mode's exact rule for the window, watched or not: its app rule, then its site
    // rule.
    std::optional<std::pair<std::string, InterventionTarget>> modeExactMatch(
        std::string_view domain, const std::optional<std::string>& bundleIdentifier) const;

    // Whether the page's address settles it, so that its text is not waited for: the active
    // mode's exact site rule or a built-in domain table (the page is recorded as the rule's), or
    // an exact rule above. A page without a host is never settled by its address.
    bool settledByAddress(std::string_view host, const std::optional<std::string>& bundleIdentifier,
                          const DetectorTables& tables) const;
};

}  // namespace lumivex
