#pragma once

#include <optional>

#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// The policy's record of a running Continue grant.
struct IntentionalUseSession {
    InterventionTarget target;
    Date startedAt;
    Date expiresAt;  // startedAt plus the granted duration

    bool operator==(const IntentionalUseSession&) const = default;

    // {"target": raw value, "startedAt", "expiresAt"} with dates in the default form.
    Json toJson() const;
    // All three keys are required; the target comes back labelled with its raw value.
    static std::optional<IntentionalUseSession> fromJson(const Json& value);
};

}  // namespace lumivex
