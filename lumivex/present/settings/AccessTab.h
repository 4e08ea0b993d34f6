#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/observation/PermissionCoordinator.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/onboarding/LetItSee.h"

namespace lumivex {

// Settings › Access: the two system permissions the observation sources rely on, the on-device
// model, and each browser's automation state with its actions. The states belong to the
// permission coordinator; the tab reads them and asks it to act. Main loop only.
class AccessTab {
  public:
    // The permission rows are onboarding's, with this tab's texts.
    using Permission = onboarding::LetItSeePermission;
    using Row = onboarding::LetItSeeRow;
    enum class BrowserControl { none, request, granted, retryAndOpen };
    struct BrowserRow {
        PermissionBrowser browser;
        std::string name;
        std::string description;
        BrowserControl control = BrowserControl::none;
        std::string stateText;  // "Not allowed" or "Not checked" beside Retry and Open Settings
    };
    struct Services {
        PermissionCoordinator& coordinator;
        MainLoop& loop;
        std::function<bool()> accessibilityTrusted;
        // Opens the desktop's accessibility settings; false when it could not.
        std::function<bool()> openAccessibilitySettings;
        // Told when a request or re-check started here completes.
        std::function<void()> onChange;
        // The accurate on-device model: none while it runs, else why it does not (not installed,
        // failed its check). Unset: the model is taken as included.
        std::function<std::optional<std::string>()> accurateModelProblem = {};
        // The browsers this desktop has, by name. Unset: the coordinator's browsers are listed.
        std::function<std::vector<std::string>()> desktopBrowsers = {};
        // While the bus is on: what it does not reach (a browser that is not on it), said in
        // place of the Accessibility row's line; none when it reaches everything in front.
        std::function<std::optional<std::string>()> accessibilityGap = {};
    };
    // The on-device model's row: what the model is, and whether it is here.
    struct ModelRow {
        std::string title;
        std::string detail;
        std::string status;  // "Included" or "Not installed"
        bool included = false;
        bool operator==(const ModelRow&) const = default;
    };

    AccessTab(Services services, const Localizer& localizer);

    const Signal<Change>& changed() const { return changed_; }

    // When the tab is shown and whenever the application becomes active: trust is read again and
    // Screen Recording re-checked.
    void refresh();
    // Only trust again (the desktop said it changed).
    void trustChanged();

    std::vector<Row> permissionRows() const;
    void openSettings(Permission permission);
    const std::optional<std::string>& settingsFailure() const { return settingsFailure_; }
    // The footnote under the permission rows: the failure, or the sentence about audio.
    std::string permissionNote() const;

    ModelRow modelRow() const;

    // One row per browser: those this desktop has (each with how it is read here), or the
    // coordinator's browsers with their automation states.
    std::vector<BrowserRow> browserRows() const;
    // The heading over them: "Browsers" for this desktop's, "Browser automation" for the
    // coordinator's.
    std::string browsersHeading() const;
    void request(PermissionBrowser browser);
    void retry(PermissionBrowser browser);
    void openBrowserSettings(PermissionBrowser browser);
    // The footnote under the browser rows; none when there is nothing to say.
    std::optional<std::string> browserNote() const;

    static std::string permissionDescription(const PermissionState& state,
                                             const Localizer& localizer);
    // The names of the known browsers (identifier → name) that `installed` finds, each once, in
    // alphabetical order.
    static std::vector<std::string> installedBrowserNames(
        const std::map<std::string, std::string, std::less<>>& browsers,
        const std::function<bool(std::string_view identifier)>& installed);

  private:
    PermissionState browserState(PermissionBrowser browser) const;
    void completed();

    Services services_;
    const Localizer& localizer_;
    bool accessibilityTrusted_ = false;
    std::optional<std::string> settingsFailure_;
    Signal<Change> changed_;
    Subscription snapshotSubscription_;
    Lifetime lifetime_;  // last: dies first
};

}  // namespace lumivex
