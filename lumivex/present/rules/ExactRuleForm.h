#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lumivex/model/TargetRule.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/rules/RunningAppChoice.h"

namespace lumivex::rules {

// The words of a set's own refusals: what a Focus or Always on says of a rule it already has and
// of its limit. What was wrong with the typed text itself is said the same way everywhere.
struct ExactRuleWording {
    // `name` is the typed site or the app's name.
    std::function<std::string(TargetRuleKind, const std::string& name)> duplicate;
    std::function<std::string(TargetRuleKind)> limitReached;
};

// The form that adds exact site and app rules to one set (a Focus's, or Always on): the typed
// site, app name and app id, and the line saying why the last add was refused. Rules' Focus form,
// Rules' Always on editor and the onboarding's Always on step all add through it. One line at a
// time: an add of a site takes away a line left under the apps, and the other way round, so no
// stale refusal stays under a section the person has left. Main loop only.
class ExactRuleForm {
  public:
    struct Target {
        std::function<TargetRuleMutation(std::string_view typed)> addDomain;
        std::function<TargetRuleMutation(std::string_view bundleIdentifier,
                                         std::string_view displayLabel)>
            addApp;
    };

    ExactRuleForm(Target target, ExactRuleWording wording, const Localizer& localizer);

    // ---- Typed texts; each setter says whether the text changed ----
    const std::string& typedDomain() const { return domain_; }
    bool setTypedDomain(std::string text);
    bool canAddDomain() const;
    const std::string& typedBundleIdentifier() const { return bundleIdentifier_; }
    const std::string& typedAppLabel() const { return appLabel_; }
    bool setTypedBundleIdentifier(std::string text);
    bool setTypedAppLabel(std::string text);

    // ---- Adds ----
    // The typed site, blanks at either end left out; the typed text goes once it is added. Also
    // run by Return in the site field, whatever it holds.
    TargetRuleMutation addDomain();
    // The typed name and id; both go once the app is added, both stay after a refusal.
    TargetRuleMutation addTypedApp();
    // A running app, by its id and name.
    TargetRuleMutation addApp(const RunningAppChoice& choice);

    // ---- Feedback ----
    const std::optional<std::string>& siteFeedback() const { return siteFeedback_; }
    const std::optional<std::string>& appFeedback() const { return appFeedback_; }
    // Whether the last add was of an app (its line, if any, stands under the apps).
    bool lastAddWasApp() const { return lastAddWasApp_; }
    // The line of the latest add, of a site or of an app.
    const std::optional<std::string>& lastFeedback() const {
        return lastAddWasApp_ ? appFeedback_ : siteFeedback_;
    }
    // True when there was a line to take away.
    bool clearFeedback();

  private:
    std::optional<std::string> siteLine(TargetRuleMutation result, const std::string& typed) const;
    std::optional<std::string> appLine(TargetRuleMutation result, std::string_view bundleIdentifier,
                                       const std::string& label) const;

    Target target_;
    ExactRuleWording wording_;
    const Localizer& localizer_;
    std::string domain_;
    std::string bundleIdentifier_;
    std::string appLabel_;
    std::optional<std::string> siteFeedback_;
    std::optional<std::string> appFeedback_;
    bool lastAddWasApp_ = false;
};

// Why a typed site is not a site: empty, too long, a character a site cannot hold, no dot, dots
// out of place. The sample domain of the site fields is named where it helps.
std::string siteRefusal(std::string_view typed, const Localizer& localizer);
// Why an app cannot be added as typed: its name empty or too long, its id empty, too long, with a
// character an id cannot hold or dots out of place.
std::string appRefusal(std::string_view bundleIdentifier, std::string_view displayLabel,
                       const Localizer& localizer);

// The sample site the site fields show and the refusals name.
inline constexpr std::string_view kSampleDomain = "example.com";

}  // namespace lumivex::rules
