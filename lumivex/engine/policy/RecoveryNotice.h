#pragma once

#include "lumivex/engine/policy/InterventionContext.h"
#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

enum class RecoveryKind { wrongCall, manual };

// What a recovery shows after a wrong call or a manual recovery.
struct RecoveryNotice {
    InterventionTarget target;
    RecoveryKind kind = RecoveryKind::wrongCall;
    Date suppressUntil;
    InterventionPresentationSurface surface = InterventionPresentationSurface::door;

    bool operator==(const RecoveryNotice&) const = default;
};

}  // namespace lumivex
