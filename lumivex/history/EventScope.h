#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/text/CategoryNames.h"
#include "lumivex/platform/text/Uuid.h"

namespace lumivex {

// Reads a raw value back into its enumeration case; none for text outside the list. Each
// enumeration with raw values provides an explicit specialization next to its `toRaw`.
template <class E>
std::optional<E> fromRaw(std::string_view raw);

// The category ids used in scopes and in per-category counts.
enum class CoarseCategoryID {
    adult,
    gambling,
    gamesGaming,
    socialMedia,
    moviesTV,
    shopping,
    sports,
    newsMedia,
    blockedSite,
    blockedApp,
    unknown,
};

inline constexpr std::array<CoarseCategoryID, 11> kAllCoarseCategoryIDs = {
    CoarseCategoryID::adult,       CoarseCategoryID::gambling,  CoarseCategoryID::gamesGaming,
    CoarseCategoryID::socialMedia, CoarseCategoryID::moviesTV,  CoarseCategoryID::shopping,
    CoarseCategoryID::sports,      CoarseCategoryID::newsMedia, CoarseCategoryID::blockedSite,
    CoarseCategoryID::blockedApp,  CoarseCategoryID::unknown,
};

inline std::string_view toRaw(CoarseCategoryID id) {
    switch (id) {
        case CoarseCategoryID::adult:
            return "adult";
        case CoarseCategoryID::gambling:
            return "gambling";
        case CoarseCategoryID::gamesGaming:
            return "gamesGaming";
        case CoarseCategoryID::socialMedia:
            return "socialMedia";
        case CoarseCategoryID::moviesTV:
            return "moviesTV";
        case CoarseCategoryID::shopping:
            return "shopping";
        case CoarseCategoryID::sports:
            return "sports";
        case CoarseCategoryID::newsMedia:
            return "newsMedia";
        case CoarseCategoryID::blockedSite:
            return "blockedSite";
        case CoarseCategoryID::blockedApp:
            return "blockedApp";
        case CoarseCategoryID::unknown:
            return "unknown";
    }
    return "unknown";
}

// "unknown" reads as `unknown`; any unlisted text reads as none.
template <>
inline std::optional<CoarseCategoryID> fromRaw<CoarseCategoryID>(std::string_view raw) {
    for (auto id : kAllCoarseCategoryIDs) {
        if (toRaw(id) == raw) return id;
    }
    return std::nullopt;
}

// The category string a named id stands for: the eight category names, then the labels of
// exact-rule matches. None for `unknown`.
inline std::optional<std::string_view> categoryName(CoarseCategoryID id) {
    switch (id) {
        case CoarseCategoryID::adult:
            return category::adult;
        case CoarseCategoryID::gambling:
            return category::gambling;
        case CoarseCategoryID::gamesGaming:
            return category::gamesGaming;
        case CoarseCategoryID::socialMedia:
            return category::socialMedia;
        case CoarseCategoryID::moviesTV:
            return category::moviesTV;
        case CoarseCategoryID::shopping:
            return category::shopping;
        case CoarseCategoryID::sports:
            return category::sports;
        case CoarseCategoryID::newsMedia:
            return category::newsMedia;
        case CoarseCategoryID::blockedSite:
            return kBlockedSiteLabel;
        case CoarseCategoryID::blockedApp:
            return kBlockedAppLabel;
        case CoarseCategoryID::unknown:
            return std::nullopt;
    }
    return std::nullopt;
}

// The id of a category string (or of an exact-rule match label): exact, case-sensitive
// comparison; anything else is `unknown`.
inline CoarseCategoryID coarseCategoryID(std::string_view name) {
    for (auto id : kAllCoarseCategoryIDs) {
        auto candidate = categoryName(id);
        if (candidate && *candidate == name) return id;
    }
    return CoarseCategoryID::unknown;
}

// What an event, an aggregate or a scoped-state row is about.
struct EventScope {
    enum class Kind { product, rule, category };

    Kind kind = Kind::product;
    std::optional<std::string> identifier;

    EventScope() = default;
    explicit EventScope(Kind k, std::optional<std::string> id = std::nullopt)
        : kind(k), identifier(std::move(id)) {}

    // The system as a whole.
    static EventScope product() { return EventScope(Kind::product); }
    // An exact site or app rule, by its id in lower case.
    static EventScope rule(const Uuid& ruleID) {
        return EventScope(Kind::rule, ruleID.lowercased());
    }
    // A content category (or an exact-rule label standing for one).
    static EventScope category(CoarseCategoryID id) {
        return EventScope(Kind::category, std::string(toRaw(id)));
    }

    // Equal when the kinds match and the identifiers are both absent or both present and equal.
    bool operator==(const EventScope&) const = default;

    // {"identifier" (when present), "kind"}.
    Json toJson() const;
    // None unless an object with a valid "kind"; "identifier" may be missing or null, else a
    // string.
    static std::optional<EventScope> fromJson(const Json& value);
};

inline constexpr std::array<EventScope::Kind, 3> kAllEventScopeKinds = {
    EventScope::Kind::product, EventScope::Kind::rule, EventScope::Kind::category};

inline std::string_view toRaw(EventScope::Kind kind) {
    switch (kind) {
        case EventScope::Kind::product:
            return "product";
        case EventScope::Kind::rule:
            return "rule";
        case EventScope::Kind::category:
            return "category";
    }
    return "product";
}

template <>
inline std::optional<EventScope::Kind> fromRaw<EventScope::Kind>(std::string_view raw) {
    for (auto kind : kAllEventScopeKinds) {
        if (toRaw(kind) == raw) return kind;
    }
    return std::nullopt;
}

inline Json EventScope::toJson() const {
    Json object = Json::object();
    if (identifier) object["identifier"] = *identifier;
    object["kind"] = std::string(toRaw(kind));
    return object;
}

inline std::optional<EventScope> EventScope::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    auto kindIt = value.find("kind");
    if (kindIt == value.end() || !kindIt->is_string()) return std::nullopt;
    auto kind = fromRaw<Kind>(kindIt->get_ref<const std::string&>());
    if (!kind) return std::nullopt;
    EventScope scope(*kind);
    auto idIt = value.find("identifier");
    if (idIt != value.end() && !idIt->is_null()) {
        if (!idIt->is_string()) return std::nullopt;
        scope.identifier = idIt->get<std::string>();
    }
    return scope;
}

}  // namespace lumivex

template <>
struct std::hash<lumivex::EventScope> {
    std::size_t operator()(const lumivex::EventScope& s) const noexcept {
        std::size_t h = static_cast<std::size_t>(s.kind) * 0x9e3779b97f4a7c15ull;
        if (s.identifier) h ^= std::hash<std::string>{}(*s.identifier) + 0x632be59bd9b4e019ull;
        return h;
    }
};
