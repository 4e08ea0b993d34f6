#pragma once

#include <string>
#include <string_view>

#include "lumivex/engine/policy/TargetScopes.h"
#include "lumivex/history/EventScope.h"
#include "lumivex/observation/InterventionTarget.h"

// Ladder keys: every piece of ladder state (attention runs, latches, owed doors, exemptions,
// stored rows) is filed under the key of a guarded target, either its category name ("Social
// Media") or "site:" / "app:" followed by its exact rule's id in lower case.
namespace lumivex {

inline constexpr std::string_view kSiteKeyPrefix = "site:";
inline constexpr std::string_view kAppKeyPrefix = "app:";

// The key of a target: its label when it has no rule, else "app:" for an app rule and "site:"
// for a domain rule or a rule that no longer exists, followed by the rule id in lower case.
std::string ambientKey(const InterventionTarget& target, const RuleKindLookup& ruleKind);

// The target of a key: a "site:" or "app:" key whose remainder is a UUID gives that rule's
// target ("Blocked site" / "Blocked app"); any other key gives the target whose raw value and
// label are the key itself.
InterventionTarget exactRuleTargetForKey(std::string_view key);

// The scope events and rows about a key carry: the rule for a "site:" or "app:" key with a UUID,
// `blockedSite` / `blockedApp` for such a prefix without one, else the category of the name.
EventScope ambientScope(std::string_view key);

// The key of a stored scope: the inverse of `ambientScope`, used when rows are read back. A
// scope without identifier gives the empty key; an identifier that names nothing comes back
// unchanged.
std::string targetForKeyScope(const EventScope& scope, const RuleKindLookup& ruleKind);

// 64 lower-case hexadecimal digits of the SHA-256 digest of the UTF-8 bytes, so that stored
// exemption rows never hold a site or app name in plain text. Empty only when the digest could
// not be computed at all.
std::string stableIdentityHash(std::string_view text);

// The string an exemption is filed under: key + "|" + identity.
std::string exemptionString(std::string_view key, std::string_view identity);

}  // namespace lumivex
