#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/model/TargetRule.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/rules/ExactRuleForm.h"
#include "lumivex/present/rules/FormNote.h"
#include "lumivex/present/rules/RunningAppChoice.h"

namespace lumivex {
class Intent;
}  // namespace lumivex

namespace lumivex::alwayson {

// Editing Always on: its categories with their waiting turn-offs, its exact sites and apps, what
// was typed and the line of a refused add. Rules' Always on detail and the onboarding's Always on
// step both edit through it, in the same words. Category and rule changes go
// straight to `Intent`, whose changes each host hears itself; `changed` tells of the editor's own
// state (the typed texts and the feedback). No change made here touches a running Focus. Main
// loop only.
class AlwaysOnEditor {
  public:
    struct Environment {
        Intent& intent;
        const Localizer& localizer;
        const Calendar& calendar;
        // The running applications on offer, and how to read them again.
        std::function<const std::vector<rules::RunningAppChoice>&()> runningApps;
        std::function<void()> refreshRunningApps;
    };

    struct CategoryRow {
        std::string category;     // the stored name
        std::string displayName;  // localised
        bool on = false;
        // "Turns off at 10:30 AM. It stays on until then." while a turn-off is pending.
        std::optional<std::string> pendingLine;
        bool operator==(const CategoryRow&) const = default;
    };

    explicit AlwaysOnEditor(Environment environment);
    AlwaysOnEditor(const AlwaysOnEditor&) = delete;
    AlwaysOnEditor& operator=(const AlwaysOnEditor&) = delete;

    // Told after the editor's own state changed.
    const Signal<Change>& changed() const { return changed_; }

    // ---- Categories ----
    std::vector<CategoryRow> categoryRows() const;
    // On at once; off at once within five minutes of switching it on, else an hour later.
    void setCategory(std::string_view category, bool on);
    // Cancels a pending turn-off.
    void keepItOn(std::string_view category);
    // The guidance above the categories.
    std::string categoriesNote() const { return categoriesGuidance(env_.localizer); }
    static std::string categoriesGuidance(const Localizer& localizer);

    // ---- Sites ----
    std::vector<std::string> domains() const;
    const std::string& typedDomain() const { return form_.typedDomain(); }
    void setTypedDomain(std::string text);
    bool canAddDomain() const { return form_.canAddDomain(); }
    // Adds the typed site, blanks at either end left out; the typed text goes once it is added.
    // Also run by Return in the site field, whatever it holds.
    TargetRuleMutation addDomain();
    void removeDomain(std::string_view domain);
    // Rules' footnote under the sites: the line of a refused add, else the standing note.
    std::optional<rules::FormNote> sitesNote() const;

    // ---- Apps ----
    const std::vector<AppTargetRule>& apps() const;
    const std::string& typedBundleIdentifier() const { return form_.typedBundleIdentifier(); }
    const std::string& typedAppLabel() const { return form_.typedAppLabel(); }
    void setTypedBundleIdentifier(std::string text);
    void setTypedAppLabel(std::string text);
    void addTypedApp();
    // Adds a running app, then reads the running apps again.
    TargetRuleMutation addRunningApp(const rules::RunningAppChoice& choice);
    void removeApp(std::string_view bundleIdentifier);
    const std::vector<rules::RunningAppChoice>& runningApps() const { return env_.runningApps(); }
    bool runningAppMenuEnabled() const { return !env_.runningApps().empty(); }
    // The running apps that have no Always on app rule yet.
    std::vector<rules::RunningAppChoice> availableRunningApps() const;
    // Rules' footnote under the apps: the line of a refused add, if any.
    std::optional<rules::FormNote> appsNote() const;

    // ---- Feedback ----
    const std::optional<std::string>& siteFeedback() const { return form_.siteFeedback(); }
    const std::optional<std::string>& appFeedback() const { return form_.appFeedback(); }
    // Whether the last add was of an app: its line stands under the apps.
    bool lastAddWasApp() const { return form_.lastAddWasApp(); }
    // The line of the latest add, of a site or of an app.
    const std::optional<std::string>& lastFeedback() const { return form_.lastFeedback(); }
    void clearFeedback();

  private:
    void emitChanged() const { changed_.emit(Change::state); }

    Environment env_;
    rules::ExactRuleForm form_;
    Signal<Change> changed_;
};

}  // namespace lumivex::alwayson
