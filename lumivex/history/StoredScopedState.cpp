#include "lumivex/history/StoredScopedState.h"

#include "lumivex/history/EventForm.h"
#include "lumivex/history/RawValues.h"

namespace lumivex {

namespace {

constexpr std::array<std::string_view, 8> kKinds = {
    "pendingOutcomeWindow", "intentionalUseSession", "holdCooldown", "leaveMemory", "doorLatch",
    "doorExemption",        "continueGrantStreak",   "leaveHold",
};

std::optional<Date> requiredDate(const Json& object, const char* key) {
    const auto text = json::string(object, key);
    return text ? json::parseIso8601(*text) : std::nullopt;
}

}  // namespace

std::string_view toRaw(StoredScopedState::Kind kind) {
    return raw::name(kKinds, kind);
}

template <>
std::optional<StoredScopedState::Kind> fromRaw<StoredScopedState::Kind>(std::string_view r) {
    return raw::find<StoredScopedState::Kind>(kKinds, r);
}

Json StoredScopedState::toJson() const {
    Json object = Json::object();
    if (checkpointAt) object["checkpointAt"] = json::iso8601(*checkpointAt);
    if (count) object["count"] = *count;
    object["expiresAt"] = json::iso8601(expiresAt);
    object["id"] = id.string();
    object["kind"] = std::string(toRaw(kind));
    object["scope"] = scope.toJson();
    object["startedAt"] = json::iso8601(startedAt);
    return object;
}

void StoredScopedState::appendJson(std::string& out) const {
    out += '{';
    if (checkpointAt) {
        out += "\"checkpointAt\":\"";
        eventform::appendIso8601(out, *checkpointAt);
        out += "\",";
    }
    if (count) {
        out += "\"count\":";
        out += std::to_string(*count);
        out += ',';
    }
    out += "\"expiresAt\":\"";
    eventform::appendIso8601(out, expiresAt);
    out += "\",\"id\":\"";
    eventform::appendUuid(out, id);
    out += "\",\"kind\":\"";
    out += toRaw(kind);
    out += "\",\"scope\":{";
    if (scope.identifier) {
        out += "\"identifier\":";
        eventform::appendString(out, *scope.identifier);
        out += ',';
    }
    out += "\"kind\":\"";
    out += toRaw(scope.kind);
    out += "\"},\"startedAt\":\"";
    eventform::appendIso8601(out, startedAt);
    out += "\"}";
}

std::optional<StoredScopedState> StoredScopedState::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    StoredScopedState row;

    const auto idText = json::string(value, "id");
    const auto id = idText ? Uuid::parse(*idText) : std::nullopt;
    const auto kindText = json::string(value, "kind");
    const auto kind = kindText ? fromRaw<Kind>(*kindText) : std::nullopt;
    const auto scopeIt = value.find("scope");
    const auto scope = scopeIt != value.end() ? EventScope::fromJson(*scopeIt) : std::nullopt;
    const auto startedAt = requiredDate(value, "startedAt");
    const auto expiresAt = requiredDate(value, "expiresAt");
    if (!id || !kind || !scope || !startedAt || !expiresAt) return std::nullopt;
    row.id = *id;
    row.kind = *kind;
    row.scope = *scope;
    row.startedAt = *startedAt;
    row.expiresAt = *expiresAt;

    if (const auto it = value.find("checkpointAt"); it != value.end() && !it->is_null()) {
        row.checkpointAt =
            it->is_string() ? json::parseIso8601(it->get_ref<const std::string&>()) : std::nullopt;
        if (!row.checkpointAt) return std::nullopt;
    }
    if (const auto it = value.find("count"); it != value.end() && !it->is_null()) {
        row.count = json::integer(value, "count");
        if (!row.count) return std::nullopt;
    }
    return row;
}

}  // namespace lumivex
