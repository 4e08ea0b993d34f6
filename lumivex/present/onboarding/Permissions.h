#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/observation/PermissionCoordinator.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/ports/Accessibility.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/onboarding/LetItSee.h"

namespace lumivex::onboarding {

// The permissions step: what was asked and granted, the rows with the step's exit, opening the
// desktop's settings and the notice when that failed. Main loop only.
class Permissions {
  public:
    // How much later each permission row lights up than the one above it.
    static constexpr TimeInterval kRowGrantStagger = 0.24;

    struct Environment {
        PermissionCoordinator& permissions;
        Accessibility& accessibility;
        MainLoop& loop;
        const Localizer& localizer;
        // Opens the desktop's accessibility settings; true only when they were opened.
        std::function<bool()> openAccessibilitySettings;
    };

    explicit Permissions(Environment environment);
    Permissions(const Permissions&) = delete;
    Permissions& operator=(const Permissions&) = delete;

    // Told after anything the step shows changed; a probe's answer once it is stored.
    const Signal<Change>& changed() const { return changed_; }

    LetItSee current() const;
    bool accessibilityTrusted() const { return accessibilityTrusted_; }
    bool accessibilityAsked() const { return accessibilityAsked_; }
    bool screenRecordingAsked() const { return screenRecordingAsked_; }
    // Whether the row offers its settings button when it is off: only once nothing is left to ask.
    bool rowOpensSettings() const;
    static TimeInterval grantDelay(std::size_t rowIndex) { return kRowGrantStagger * rowIndex; }
    const std::optional<std::string>& startError() const { return startError_; }
    void clearStartError();
    // The step showed, or the application came to the front again: reads trust and re-probes
    // screen capture.
    void shown();
    void refreshAccessibilityTrust();
    // The step's forward button while something is left to ask.
    void ask(LetItSeePermission permission);
    void openSettings(LetItSeePermission permission);

  private:
    void notify() const { changed_.emit(Change::state); }

    Environment env_;
    std::optional<std::string> startError_;
    bool screenRecordingAsked_ = false;
    bool accessibilityTrusted_ = false;
    bool accessibilityAsked_ = false;
    Signal<Change> changed_;
    std::vector<Subscription> subscriptions_;
    Lifetime lifetime_;  // last: dies first
};

}  // namespace lumivex::onboarding
