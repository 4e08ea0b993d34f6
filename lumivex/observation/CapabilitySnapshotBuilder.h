#pragma once

#include <string>

#include "lumivex/observation/CapabilitySnapshot.h"
#include "lumivex/observation/PermissionCoordinator.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex {

// How the classifier stands, as far as the capability snapshot needs it.
struct ClassifierHealth {
    bool running = false;
    // The classifier's own account of why it does not run; empty when it has none.
    std::string failureReason;
};

// The engine's capability snapshot from the permission states, Accessibility trust and the
// classifier: the browsers and Screen Recording by their permission state, Accessibility `ready`
// when trusted and `needsConsent` otherwise, the classifier `ready` while it runs and otherwise
// `failed` with its own reason, or "Classifier unavailable" when it gives none.
CapabilitySnapshot buildCapabilitySnapshot(const PermissionCoordinator& permissions,
                                           bool accessibilityTrusted,
                                           const ClassifierHealth& classifier,
                                           const Localizer& localizer);

}  // namespace lumivex
