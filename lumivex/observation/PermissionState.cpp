#include "lumivex/observation/PermissionState.h"

namespace lumivex {

std::string_view toRaw(PermissionBrowser browser) {
    switch (browser) {
        case PermissionBrowser::safari:
            return "Safari";
        case PermissionBrowser::chrome:
            return "Google Chrome";
    }
    return "";
}

template <>
std::optional<PermissionBrowser> fromRaw<PermissionBrowser>(std::string_view raw) {
    for (const auto b : kAllPermissionBrowsers) {
        if (toRaw(b) == raw) return b;
    }
    return std::nullopt;
}

std::string_view bundleIdentifier(PermissionBrowser browser) {
    switch (browser) {
        case PermissionBrowser::safari:
            return "com.apple.Safari";
        case PermissionBrowser::chrome:
            return "com.google.Chrome";
    }
    return "";
}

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
