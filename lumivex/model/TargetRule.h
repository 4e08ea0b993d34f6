#pragma once

#include <optional>
#include <string>

#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/text/Uuid.h"

namespace lumivex {

// The result of adding an exact rule.
enum class TargetRuleMutation {
    added,         // a new rule was appended
    labelUpdated,  // an app rule with the same bundle identifier got the new label, its id kept
    duplicate,     // the same rule exists; nothing changed
    invalid,       // the input was refused (or the target mode does not exist)
    limitReached,  // the set already holds the most rules of that kind
};

// The kind of an exact rule.
enum class TargetRuleKind { domain, app };

// An exact site rule: the domain and every subdomain of it.
struct DomainTargetRule {
    Uuid ruleID;
    std::string domain;  // the normal form of a host (see Detector::hostOf)

    // {"ruleID": upper-case UUID, "domain": text}; both keys required.
    Json toJson() const;
    static std::optional<DomainTargetRule> fromJson(const Json& value);

    bool operator==(const DomainTargetRule&) const = default;
};

// An exact app rule, by bundle identifier.
struct AppTargetRule {
    static constexpr std::size_t kMaxBundleIdentifierBytes = 255;
    static constexpr std::size_t kMaxLabelCharacters = 80;

    Uuid ruleID;
    std::string bundleIdentifier;  // trimmed; compared exactly, letter case included
    std::string displayLabel;      // trimmed, 1 to 80 user-perceived characters

    // The rule with both texts trimmed, or none when the identifier is not 1 to 255 bytes of
    // letters, digits, "-", "_" and dot-separated non-empty pieces (a desktop entry id needs no
    // dot), or the label is not 1 to 80 characters.
    std::optional<AppTargetRule> validated() const;

    // {"ruleID", "bundleIdentifier", "displayLabel"}; a missing "ruleID" decodes with a fresh id.
    Json toJson() const;
    static std::optional<AppTargetRule> fromJson(const Json& value);

    bool operator==(const AppTargetRule&) const = default;
};

}  // namespace lumivex
