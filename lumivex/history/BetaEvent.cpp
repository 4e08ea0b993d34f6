#include "lumivex/history/BetaEvent.h"

namespace lumivex {

namespace {

// An optional key: missing or null is absent (true with `out` left empty); a present value must
// read as `T`, otherwise the whole object is unreadable (false).
template <class T, class Read>
bool readOptional(const Json& object, const char* key, std::optional<T>& out, Read read) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    out = read(*it);
    return out.has_value();
}

template <class E>
std::optional<E> rawValue(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return fromRaw<E>(value.get_ref<const std::string&>());
}

}  // namespace

Json BetaEvent::toJson() const {
    Json object = Json::object();
    object["at"] = json::iso8601(at);
    object["id"] = id.string();
    object["kind"] = std::string(toRaw(kind));
    if (capability) object["capability"] = capability->toJson();
    if (latency) object["latency"] = std::string(toRaw(*latency));
    if (mode) object["mode"] = std::string(toRaw(*mode));
    if (outcome) object["outcome"] = std::string(toRaw(*outcome));
    if (scope) object["scope"] = scope->toJson();
    if (source) object["source"] = std::string(toRaw(*source));
    return object;
}

std::optional<BetaEvent> BetaEvent::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    BetaEvent event;

    const auto idIt = value.find("id");
    if (idIt == value.end() || !idIt->is_string()) return std::nullopt;
    const auto id = Uuid::parse(idIt->get_ref<const std::string&>());
    if (!id) return std::nullopt;
    event.id = *id;

    const auto atIt = value.find("at");
    if (atIt == value.end() || !atIt->is_string()) return std::nullopt;
    const auto at = json::parseIso8601(atIt->get_ref<const std::string&>());
    if (!at) return std::nullopt;
    event.at = *at;

    const auto kindIt = value.find("kind");
    if (kindIt == value.end()) return std::nullopt;
    const auto kind = rawValue<BetaEventKind>(*kindIt);
    if (!kind) return std::nullopt;
    event.kind = *kind;

    if (!readOptional(value, "scope", event.scope, EventScope::fromJson)) return std::nullopt;
    if (!readOptional(value, "source", event.source, rawValue<BetaEventSource>))
        return std::nullopt;
    if (!readOptional(value, "mode", event.mode, rawValue<InterventionMode>)) return std::nullopt;
    if (!readOptional(value, "outcome", event.outcome, rawValue<BetaEventOutcome>))
        return std::nullopt;
    if (!readOptional(value, "latency", event.latency, rawValue<LatencyBucket>))
        return std::nullopt;
    if (!readOptional(value, "capability", event.capability,
                      PersistedCapabilitySnapshot::fromJson)) {
        return std::nullopt;
    }
    return event;
}

}  // namespace lumivex
