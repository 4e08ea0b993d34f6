#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/model/GuardMode.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/ports/Workspace.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/rules/ExactRuleForm.h"
#include "lumivex/present/rules/FormNote.h"
#include "lumivex/present/rules/RuleFeedback.h"
#include "lumivex/present/rules/RunningAppChoice.h"

namespace lumivex {
class Intent;
}  // namespace lumivex

namespace lumivex::rules {

// The Sites and Apps sections of a Focus's form: its exact rules, what was typed and the line of
// the last refused add (through the form every exact rule is added with), and the running
// applications the app menus offer (the Always on editor offers the same list). Edits go to the
// Focus the form shows. Main loop only.
class FocusExactRules {
  public:
    struct Environment {
        Intent& intent;
        Workspace& workspace;
        const Localizer& localizer;
        std::string locale;  // ICU locale of the running apps' name order
        // The Focus the form shows.
        std::function<const GuardMode&()> shownMode;
        // An edit of this Focus's sites or apps went through.
        std::function<void(const std::string& modeID)> onEdited;
    };

    explicit FocusExactRules(Environment environment);
    FocusExactRules(const FocusExactRules&) = delete;
    FocusExactRules& operator=(const FocusExactRules&) = delete;

    // Told after the sections' own state changed (typed texts, feedback, running apps); changes
    // of the rules themselves reach the pane through `Intent`.
    const Signal<Change>& changed() const { return changed_; }

    // ---- Sites ----
    std::vector<std::string> domains() const { return env_.shownMode().rules.domains(); }
    const std::string& typedDomain() const { return form_.typedDomain(); }
    void setTypedDomain(std::string text);
    bool canAddDomain() const { return form_.canAddDomain(); }
    void addDomain();
    void removeDomain(std::string_view domain);
    std::optional<FormNote> sitesNote() const;

    // ---- Apps ----
    std::vector<AppTargetRule> apps() const { return env_.shownMode().rules.apps(); }
    const std::string& typedBundleIdentifier() const { return form_.typedBundleIdentifier(); }
    const std::string& typedAppLabel() const { return form_.typedAppLabel(); }
    void setTypedBundleIdentifier(std::string text);
    void setTypedAppLabel(std::string text);
    void addTypedApp();
    void addRunningApp(const RunningAppChoice& choice);
    void removeApp(std::string_view bundleIdentifier);
    std::optional<FormNote> appsNote() const;
    const std::vector<RunningAppChoice>& runningApps() const { return runningApps_; }
    bool runningAppMenuEnabled() const { return !runningApps_.empty(); }
    void refreshRunningApps();

    const std::optional<std::string>& siteFeedback() const { return form_.siteFeedback(); }
    const std::optional<std::string>& appFeedback() const { return form_.appFeedback(); }
    // Whether the last add was of an app: its line stands under the apps.
    bool lastAddWasApp() const { return form_.lastAddWasApp(); }

  private:
    void added(TargetRuleMutation result, const std::string& modeID);
    void emitChanged() const { changed_.emit(Change::state); }

    Environment env_;
    // Adds to the Focus shown at the moment of the add.
    ExactRuleForm form_;
    std::vector<RunningAppChoice> runningApps_;
    Signal<Change> changed_;
};

}  // namespace lumivex::rules
