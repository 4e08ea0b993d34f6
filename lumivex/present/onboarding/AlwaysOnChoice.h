#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/ports/Workspace.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/alwayson/AlwaysOnEditor.h"
#include "lumivex/present/rules/RunningAppChoice.h"

namespace lumivex {
class Intent;
}  // namespace lumivex

namespace lumivex::onboarding {

// The Always on step: the category chips with a waiting turn-off and the way to keep it on, the
// Always on line, and the exact app and site rules behind a disclosure with the feedback of the
// last add. Edits through the Always on editor Rules uses, in the onboarding's words. Main loop
// only.
class AlwaysOnChoice {
  public:
    static constexpr std::string_view kSampleDomain = rules::kSampleDomain;

    struct Environment {
        Intent& intent;
        Workspace& workspace;
        MainLoop& loop;
        const Localizer& localizer;
        const Calendar& calendar;
        // An exact rule was added.
        std::function<void()> onRuleAdded;
    };

    struct Chip {
        std::string category;  // the stored name
        std::string title;     // localised
        std::string icon;
        bool on = false;
        std::string accessibilityValue;  // "Notice" or "Off"
        // While its turn-off waits: "Turns off at 10:30 AM. It stays on until then."
        std::optional<std::string> pendingLine;
        bool operator==(const Chip&) const = default;
    };

    struct RuleRow {
        std::string key;    // the bundle identifier or the domain
        std::string label;  // the app's name or the domain, shown as plain text
        std::string removeLabel;
        bool operator==(const RuleRow&) const = default;
    };

    struct Texts {
        std::string chipHint, disclosureLabel, appsHeading, appsLine, remove, appMenu, appMenuHint,
            refresh, sitesHeading, sitesLine, siteFieldLabel, add, noSites, keepItOn, changeLater,
            changeLaterHelp;
    };

    explicit AlwaysOnChoice(Environment environment);
    AlwaysOnChoice(const AlwaysOnChoice&) = delete;
    AlwaysOnChoice& operator=(const AlwaysOnChoice&) = delete;

    // Told after anything the step shows changed; changes of Always on made elsewhere once they
    // are in place.
    const Signal<Change>& changed() const { return changed_; }
    const Texts& texts() const { return texts_; }

    // ---- Categories ----
    std::vector<Chip> chips() const;
    void tapChip(std::string_view category);
    // Cancels a category's pending turn-off.
    void keepOn(std::string_view category);
    std::string alwaysOnLine() const;

    // ---- Exact rules ----
    int exactRuleCount() const;
    // "Optional" or "2 added".
    std::string disclosureCount() const;
    bool showsPrecisionControls() const { return showsPrecisionControls_; }
    void setShowsPrecisionControls(bool shown);

    const std::vector<rules::RunningAppChoice>& runningApps() const { return runningApps_; }
    // The running apps that have no Always on app rule yet.
    std::vector<rules::RunningAppChoice> availableRunningApps() const;
    void refreshRunningApps();
    void addRunningApp(const rules::RunningAppChoice& choice);
    // Under the app menu while it offers nothing; none while it offers something.
    std::optional<std::string> appsEmptyNote() const;

    std::vector<RuleRow> appRows() const;
    std::vector<RuleRow> siteRows() const;
    void removeApp(std::string_view bundleIdentifier);
    void removeDomain(std::string_view domain);

    const std::string& domainInput() const { return editor_.typedDomain(); }
    void setDomainInput(std::string text) { editor_.setTypedDomain(std::move(text)); }
    bool canAddDomain() const { return editor_.canAddDomain(); }
    // Also run by Return in the site field, whatever it holds.
    void addDomain();
    // The line of the last refused add; a chip or a removal clears it. It stands under the
    // section the add was made in: the apps' when `feedbackUnderApps`, else the sites'.
    const std::optional<std::string>& targetFeedback() const { return editor_.lastFeedback(); }
    bool feedbackUnderApps() const { return editor_.lastAddWasApp(); }

  private:
    void notify() const { changed_.emit(Change::state); }

    Environment env_;
    Texts texts_;
    std::vector<rules::RunningAppChoice> runningApps_;
    alwayson::AlwaysOnEditor editor_;
    bool showsPrecisionControls_ = false;
    Signal<Change> changed_;
    std::vector<Subscription> subscriptions_;
    Lifetime lifetime_;  // last: dies first
};

}  // namespace lumivex::onboarding
