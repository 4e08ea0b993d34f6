#include "lumivex/observation/PermissionState.h"

namespace lumivex {

std::string_view caseName(PermissionState::Kind kind) {
    switch (kind) {
        case PermissionState::Kind::unsupported:
            return "unsupported";
        case PermissionState::Kind::degraded:
            return "degraded";
        case PermissionState::Kind::notRequested:
            return "notRequested";
        case PermissionState::Kind::granted:
            return "granted";
        case PermissionState::Kind::denied:
            return "denied";
    }
    return "";
}

CapabilityAvailability capabilityAvailability(const PermissionState& state) {
    switch (state.kind()) {
        case PermissionState::Kind::granted:
            return CapabilityAvailability::ready();
        case PermissionState::Kind::notRequested:
            return CapabilityAvailability::needsConsent();
        case PermissionState::Kind::denied:
            return CapabilityAvailability::denied();
        case PermissionState::Kind::unsupported:
            return CapabilityAvailability::unavailable();
        case PermissionState::Kind::degraded:
            return CapabilityAvailability::failed(state.reason());
    }
    return CapabilityAvailability::failed(state.reason());
}

}  // namespace lumivex
