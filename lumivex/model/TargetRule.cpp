#include "lumivex/model/TargetRule.h"

#include "lumivex/platform/text/Text.h"

namespace lumivex {

namespace {

// An application as this desktop names it: a desktop entry id ("steam", "firefox-esr",
// "org.gnome.TextEditor"), an X11 class or a process name. Dotted or not, in letters, digits,
// '-', '_' and '.'.
bool bundleIdentifierIsValid(const std::string& identifier) {
    if (identifier.empty() || identifier.size() > AppTargetRule::kMaxBundleIdentifierBytes)
        return false;
    for (const char32_t c : text::decode(identifier)) {
        if (!(text::isAlphanumeric(c) || c == U'-' || c == U'_' || c == U'.')) return false;
    }
    // No empty piece: no leading, trailing or doubled dot.
    return identifier.front() != '.' && identifier.back() != '.' &&
           identifier.find("..") == std::string::npos;
}

// An optional key of a decoded record: absent and null both mean none.
const Json* optionalKey(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

}  // namespace

Json DomainTargetRule::toJson() const {
    return Json{{"ruleID", json::uuid(ruleID)}, {"domain", domain}};
}

std::optional<DomainTargetRule> DomainTargetRule::fromJson(const Json& value) {
    if (!value.is_object() || !value.contains("ruleID")) return std::nullopt;
    const auto id = json::uuid(value.at("ruleID"));
    const auto domain = json::string(value, "domain");
    if (!id || !domain) return std::nullopt;
    return DomainTargetRule{*id, *domain};
}

std::optional<AppTargetRule> AppTargetRule::validated() const {
    AppTargetRule rule{ruleID, text::trim(bundleIdentifier), text::trim(displayLabel)};
    if (!bundleIdentifierIsValid(rule.bundleIdentifier)) return std::nullopt;
    if (rule.displayLabel.empty() || !text::isValidUtf8(rule.displayLabel)) return std::nullopt;
    if (text::graphemeCount(rule.displayLabel) > kMaxLabelCharacters) return std::nullopt;
    return rule;
}

Json AppTargetRule::toJson() const {
    return Json{{"ruleID", json::uuid(ruleID)},
                {"bundleIdentifier", bundleIdentifier},
                {"displayLabel", displayLabel}};
}

std::optional<AppTargetRule> AppTargetRule::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto identifier = json::string(value, "bundleIdentifier");
    const auto label = json::string(value, "displayLabel");
    if (!identifier || !label) return std::nullopt;
    Uuid id;
    if (const Json* raw = optionalKey(value, "ruleID")) {
        const auto parsed = json::uuid(*raw);
        if (!parsed) return std::nullopt;
        id = *parsed;
    } else {
        id = Uuid::random();
    }
    return AppTargetRule{id, *identifier, *label};
}

}  // namespace lumivex
