#include "lumivex/observation/CapabilityAvailability.h"

#include <array>
#include <cerrno>
#include <optional>

namespace lumivex {

namespace {
using Kind = CapabilityAvailability::Kind;

constexpr std::array<Kind, 6> kKinds = {Kind::ready,       Kind::needsConsent, Kind::denied,
                                        Kind::unavailable, Kind::stale,        Kind::failed};

std::optional<Kind> kindNamed(std::string_view name) {
    for (const Kind k : kKinds) {
        if (caseName(k) == name) return k;
    }
    return std::nullopt;
}

Error decodeError(std::string_view what) {
    return Error{EINVAL, "capability availability: " + std::string(what)};
}
}  // namespace

std::string_view caseName(Kind kind) {
    switch (kind) {
        case Kind::ready:
            return "ready";
        case Kind::needsConsent:
            return "needsConsent";
        case Kind::denied:
            return "denied";
        case Kind::unavailable:
            return "unavailable";
        case Kind::stale:
            return "stale";
        case Kind::failed:
            return "failed";
    }
    return "";
}

Json CapabilityAvailability::toJson() const {
    Json payload = Json::object();
    if (kind_ == Kind::failed) payload["_0"] = message_;
    Json out = Json::object();
    out[std::string(caseName(kind_))] = std::move(payload);
    return out;
}

Result<CapabilityAvailability> CapabilityAvailability::fromJson(const Json& value) {
    if (!value.is_object()) return decodeError("expected an object");
    std::optional<Kind> kind;
    const Json* payload = nullptr;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const auto named = kindNamed(it.key());
        if (!named) continue;
        if (kind) return decodeError("more than one case");
        kind = named;
        payload = &it.value();
    }
    if (!kind) return decodeError("no known case");
    if (!payload->is_object()) return decodeError("the case's value is not an object");
    if (*kind != Kind::failed) return CapabilityAvailability(*kind);
    const auto message = payload->find("_0");
    if (message == payload->end() || !message->is_string()) {
        return decodeError("failed needs a message string");
    }
    return failed(message->get<std::string>());
}

}  // namespace lumivex
