#pragma once

#include <functional>
#include <optional>
#include <string>

#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/text/Uuid.h"

namespace lumivex {

// What an intervention is about: a guarded category (its name), or an exact site or app rule
// (the rule's id in lower case). Equal and hashed by `rawValue` alone.
struct InterventionTarget {
    std::string rawValue;
    std::string presentationLabel;
    std::optional<Uuid> ruleID;

    InterventionTarget() = default;
    // A target made from a raw value shows that same text and has no rule.
    InterventionTarget(std::string raw)  // NOLINT: implicit, like a string literal target
        : rawValue(raw), presentationLabel(std::move(raw)) {}
    InterventionTarget(const char* raw) : InterventionTarget(std::string(raw)) {}  // NOLINT
    InterventionTarget(std::string raw, std::string label, std::optional<Uuid> rule)
        : rawValue(std::move(raw)), presentationLabel(std::move(label)), ruleID(rule) {}

    bool operator==(const InterventionTarget& other) const { return rawValue == other.rawValue; }
    bool operator<(const InterventionTarget& other) const { return rawValue < other.rawValue; }

    // Coded as the raw value alone; decoding gives a target labelled with its raw value.
    Json toJson() const { return rawValue; }
    static std::optional<InterventionTarget> fromJson(const Json& value) {
        if (!value.is_string()) return std::nullopt;
        return InterventionTarget(value.get<std::string>());
    }
};

}  // namespace lumivex

template <>
struct std::hash<lumivex::InterventionTarget> {
    std::size_t operator()(const lumivex::InterventionTarget& t) const noexcept {
        return std::hash<std::string>{}(t.rawValue);
    }
};
