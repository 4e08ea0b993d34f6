#pragma once

#include <array>
#include <compare>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lumivex/observation/CapabilityAvailability.h"

namespace lumivex {

template <class E>
std::optional<E> fromRaw(std::string_view raw);

// The browsers whose automation earlier copies of the app checked, kept only for the ever-granted
// flags those copies stored (see bundleIdentifier): nothing asks for such a permission here.
enum class PermissionBrowser { safari, chrome };

inline constexpr std::array<PermissionBrowser, 2> kAllPermissionBrowsers = {
    PermissionBrowser::safari, PermissionBrowser::chrome};

std::string_view toRaw(PermissionBrowser browser);  // "Safari", "Google Chrome"
template <>
std::optional<PermissionBrowser> fromRaw<PermissionBrowser>(std::string_view raw);
// The identifier the stored ever-granted settings key has always carried ("com.apple.Safari", …);
// it names a key in the person's settings, not an application on this desktop.
std::string_view bundleIdentifier(PermissionBrowser browser);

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

// A permission the person grants per source: Screen Recording. A browser's automation names
// only the ever-granted flag earlier copies stored for it.
class PermissionCapability {
  public:
    static PermissionCapability browserAutomation(PermissionBrowser browser) {
        return PermissionCapability(browser);
    }
    static PermissionCapability screenRecording() { return PermissionCapability(std::nullopt); }

    bool isScreenRecording() const { return !browser_; }
    // The browser of `browserAutomation`; none for Screen Recording.
    std::optional<PermissionBrowser> browser() const { return browser_; }

    auto operator<=>(const PermissionCapability&) const = default;
    bool operator==(const PermissionCapability&) const = default;

  private:
    explicit PermissionCapability(std::optional<PermissionBrowser> browser) : browser_(browser) {}
    std::optional<PermissionBrowser> browser_;
};

// The capability availability a permission state stands for: granted → ready, notRequested →
// needsConsent, denied → denied, unsupported → unavailable (the reason dropped), degraded →
// failed with the reason.
CapabilityAvailability capabilityAvailability(const PermissionState& state);

}  // namespace lumivex

template <>
struct std::hash<lumivex::PermissionCapability> {
    std::size_t operator()(const lumivex::PermissionCapability& c) const noexcept {
        return c.browser() ? static_cast<std::size_t>(*c.browser()) + 1 : 0;
    }
};
