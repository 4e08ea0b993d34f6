#pragma once

#include <compare>
#include <string>
#include <string_view>

#include "lumivex/observation/CapabilityAvailability.h"

namespace lumivex {

// The state of one system permission. A failure to learn it is a state with a reason, never an
// error. Equal when the kinds are, and for `unsupported` and `degraded` the reasons too.
class PermissionState {
  public:
    enum class Kind {
        unsupported,   // cannot exist here (not installed, not a supported browser)
        degraded,      // not settled now (not running, the check failed, awaiting a first probe)
        notRequested,  // the system has not asked the person yet
        granted,
        denied,
    };

    static PermissionState unsupported(std::string reason) {
        return PermissionState(Kind::unsupported, std::move(reason));
    }
    static PermissionState degraded(std::string reason) {
        return PermissionState(Kind::degraded, std::move(reason));
    }
    static PermissionState notRequested() { return PermissionState(Kind::notRequested, {}); }
    static PermissionState granted() { return PermissionState(Kind::granted, {}); }
    static PermissionState denied() { return PermissionState(Kind::denied, {}); }

    Kind kind() const { return kind_; }
    bool is(Kind kind) const { return kind_ == kind; }
    // Why, for `unsupported` and `degraded`; empty otherwise.
    const std::string& reason() const { return reason_; }

    bool operator==(const PermissionState&) const = default;

  private:
    PermissionState(Kind kind, std::string reason) : kind_(kind), reason_(std::move(reason)) {}
    Kind kind_;
    std::string reason_;
};

std::string_view caseName(PermissionState::Kind kind);

// A permission the person grants per source: Screen Recording, the only one here (a browser's
// page is read from the accessibility bus, with no permission of its own).
class PermissionCapability {
  public:
    static PermissionCapability screenRecording() { return PermissionCapability(); }

    auto operator<=>(const PermissionCapability&) const = default;
    bool operator==(const PermissionCapability&) const = default;

  private:
    PermissionCapability() = default;
};

// The capability availability a permission state stands for: granted → ready, notRequested →
// needsConsent, denied → denied, unsupported → unavailable (the reason dropped), degraded →
// failed with the reason.
CapabilityAvailability capabilityAvailability(const PermissionState& state);

}  // namespace lumivex
