#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/desktop/HealthWording.h"
#include "lumivex/observation/PermissionCoordinator.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/onboarding/LetItSee.h"

namespace lumivex {

// Settings › Access: the two permissions the observation sources rely on, the on-device model, and
// the browsers this desktop has, each with how its page is read. The permission states belong to
// the permission coordinator; the tab reads them and asks it to act. Main loop only.
class AccessTab {
  public:
    // The permission rows are onboarding's, with this tab's texts.
    using Permission = onboarding::LetItSeePermission;
    using Row = onboarding::LetItSeeRow;
    struct BrowserRow {
        std::string name;
        std::string description;
        bool operator==(const BrowserRow&) const = default;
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
        // The browsers this desktop has, by name. Unset: none.
        std::function<std::vector<std::string>()> desktopBrowsers = {};
        // While the bus is on: the browser in front whose pages it does not give (the browser is
        // not on it, or its pages are not), said in place of the Accessibility row's line and,
        // as the step that fixes it, in that browser's row; none when the bus reaches everything
        // in front.
        std::function<std::optional<BrowserGap>()> browserGap = {};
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

    // One row per browser this desktop has, each with how its page is read here (for the browser
    // whose pages the bus does not give, the step that fixes it); one row that says so when it
    // has none.
    std::vector<BrowserRow> browserRows() const;
    // The heading over them: "Browsers".
    std::string browsersHeading() const;

    // The names of the known browsers (identifier → name) that `installed` finds, each once, in
    // alphabetical order.
    static std::vector<std::string> installedBrowserNames(
        const std::map<std::string, std::string, std::less<>>& browsers,
        const std::function<bool(std::string_view identifier)>& installed);

  private:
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
