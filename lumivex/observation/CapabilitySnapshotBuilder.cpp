#include "lumivex/observation/CapabilitySnapshotBuilder.h"

#include "lumivex/platform/text/Text.h"

namespace lumivex {

CapabilitySnapshot buildCapabilitySnapshot(const PermissionCoordinator& permissions,
                                           bool accessibilityTrusted,
                                           const ClassifierHealth& classifier,
                                           const Localizer& localizer) {
    CapabilitySnapshot snapshot;
    auto& states = snapshot.states;
    states.insert_or_assign(CapabilityID::accessibilityObservation,
                            accessibilityTrusted ? CapabilityAvailability::ready()
                                                 : CapabilityAvailability::needsConsent());
    states.insert_or_assign(CapabilityID::screenObservation,
                            capabilityAvailability(permissions.snapshot().screenRecording));

    if (classifier.running) {
        states.insert_or_assign(CapabilityID::nativeClassifier, CapabilityAvailability::ready());
    } else {
        std::string reason = classifier.failureReason;
        if (text::trim(reason).empty()) {
            reason = localizer.text("Classifier unavailable",
                                    "Capability state of the classifier when it does not run");
        }
        states.insert_or_assign(CapabilityID::nativeClassifier,
                                CapabilityAvailability::failed(std::move(reason)));
    }
    return snapshot;
}

}  // namespace lumivex
