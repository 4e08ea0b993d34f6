#include "lumivex/engine/policy/IntentionalUseSession.h"

namespace lumivex {

Json IntentionalUseSession::toJson() const {
    Json object = Json::object();
    object["target"] = target.toJson();
    object["startedAt"] = json::date(startedAt);
    object["expiresAt"] = json::date(expiresAt);
    return object;
}

std::optional<IntentionalUseSession> IntentionalUseSession::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto targetIt = value.find("target");
    const auto startedIt = value.find("startedAt");
    const auto expiresIt = value.find("expiresAt");
    if (targetIt == value.end() || startedIt == value.end() || expiresIt == value.end()) {
        return std::nullopt;
    }
    auto target = InterventionTarget::fromJson(*targetIt);
    auto startedAt = json::date(*startedIt);
    auto expiresAt = json::date(*expiresIt);
    if (!target || !startedAt || !expiresAt) return std::nullopt;
    return IntentionalUseSession{std::move(*target), *startedAt, *expiresAt};
}

}  // namespace lumivex
