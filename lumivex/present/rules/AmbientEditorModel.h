#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/model/Intent.h"
#include "lumivex/platform/Calendar.h"
#include "lumivex/platform/Localizer.h"
#include "lumivex/present/rules/FormNote.h"
#include "lumivex/present/rules/RunningAppChoice.h"

namespace lumivex::rules {

// The Always on editor: its categories with their pending turn-offs, and its exact sites and
// apps. Its typed texts and feedback start empty each time the Always on detail is shown. No
// change made here touches a running Focus, so it never reports a rules change.
class AmbientEditorModel {
  public:
    struct Environment {
        Intent& intent;
        const Localizer& localizer;
        const Calendar& calendar;
        // The running applications the Rules pane holds, and how to refill them.
        std::function<const std::vector<RunningAppChoice>&()> runningApps;
        std::function<void()> refreshRunningApps;
        // Told after a change of the editor's own state.
        std::function<void()> changed;
    };

    struct CategoryRow {
        std::string category;     // the stored name
        std::string displayName;  // localised
        bool on = false;
        // "Turns off at 10:30 AM. It stays on until then." while a turn-off is pending.
        std::optional<std::string> pendingLine;
        bool operator==(const CategoryRow&) const = default;
    };

    explicit AmbientEditorModel(Environment environment);

    // ---- Categories ----
    std::vector<CategoryRow> categoryRows() const;
    // On at once; off at once within five minutes of switching it on, else an hour later.
    void setCategory(std::string_view category, bool on);
    // Cancels a pending turn-off.
    void keepItOn(std::string_view category);
    std::string categoriesNote() const;

    // ---- Sites ----
    std::vector<std::string> domains() const;
    const std::string& typedDomain() const { return domain_; }
    void setTypedDomain(std::string text);
    bool canAddDomain() const;
    // Also run by Return in the site field, which is never disabled.
    void addDomain();
    void removeDomain(std::string_view domain);
    // The feedback of the last add, else the standing footnote; always present.
    std::optional<FormNote> sitesNote() const;

    // ---- Apps ----
    const std::vector<AppTargetRule>& apps() const;
    const std::string& typedBundleIdentifier() const { return bundleIdentifier_; }
    const std::string& typedAppLabel() const { return appLabel_; }
    void setTypedBundleIdentifier(std::string text);
    void setTypedAppLabel(std::string text);
    void addTypedApp();
    void addRunningApp(const RunningAppChoice& choice);
    void removeApp(std::string_view bundleIdentifier);
    const std::vector<RunningAppChoice>& runningApps() const { return env_.runningApps(); }
    bool runningAppMenuEnabled() const { return !env_.runningApps().empty(); }
    std::optional<FormNote> appsNote() const;

    const std::optional<std::string>& siteFeedback() const { return siteFeedback_; }
    const std::optional<std::string>& appFeedback() const { return appFeedback_; }

  private:
    void changed() const;

    Environment env_;
    std::string domain_;
    std::string bundleIdentifier_;
    std::string appLabel_;
    std::optional<std::string> siteFeedback_;
    std::optional<std::string> appFeedback_;
};

// Whether an entry field has something to add: blanks and tabs at either end do not count.
bool hasTypedText(std::string_view text);

}  // namespace lumivex::rules
