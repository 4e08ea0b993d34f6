#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/model/GuardMode.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/ports/Workspace.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/rules/FocusExactRules.h"
#include "lumivex/present/rules/FocusRest.h"
#include "lumivex/present/rules/FocusSchedules.h"
#include "lumivex/present/rules/FormNote.h"
#include "lumivex/present/rules/IconChoices.h"
#include "lumivex/present/rules/RuleFeedback.h"
#include "lumivex/present/rules/RulesTexts.h"
#include "lumivex/theme/SkyLook.h"

namespace lumivex {
class Intent;
}  // namespace lumivex

namespace lumivex::alwayson {
class AlwaysOnEditor;
}

namespace lumivex::rules {

// The selection id of the Always on row. No Focus has it.
inline constexpr std::string_view kAmbientSelectionID = "__ambient__";

// What the Rules pane shows and does: the sidebar of Always on and the Focus modes, which Focus
// is selected and which row is highlighted, the form of the highlighted Focus (name, symbol and
// categories here; sites and apps, schedules and rest mode in presenters of their own it makes)
// and the Always on editor. It keeps no copy of the
// rules: every change goes through `Intent`, and everything shown is read from it.
//
// Made anew each time the pane opens; its view state lasts while the pane stays open.
class RulesModel {
  public:
    struct Environment {
        Intent& intent;
        Workspace& workspace;
        // Now, the deferred focus request of a rename, and changes of `Intent` told after the fact.
        MainLoop& loop;
        const Localizer& localizer;
        // The person's calendar: schedule windows, weekdays and times of day.
        const Calendar& calendar;
        // Told when Rules changed which Focus is selected, or the categories, sites or apps of the
        // selected Focus; the app then ends a Focus that is running.
        std::function<void()> onRulesChanged;
        // The Focus that is running (the selected one while the engine watches), none otherwise.
        std::optional<std::string> runningModeID;
        // ICU locale for name order and weekday names.
        std::string locale = "en_US";
        // The lit-day moon reading drawn in the Always on header.
        HeroSkyMoonState moon{};
    };

    struct SidebarRow {
        std::string id;  // a Focus id, or the Always on selection id
        std::string glyph;
        std::string name;
        std::string summary;
        bool highlighted = false;
        // Focus rows only: the Always on row keeps an invisible radio-sized place instead.
        bool hasRadio = false;
        bool selected = false;
        bool running = false;
        std::string stateWord;     // "Running", "Selected" or empty
        std::string radioTooltip;  // the state word, or "Use this Focus"
        std::string radioLabel;    // "Use <name>"
        bool canUse = false;       // the context menu's "Use this Focus"
        bool canDelete = false;    // the context menu's "Delete…"
        bool operator==(const SidebarRow&) const = default;
    };

    struct DeletionPrompt {
        std::string modeID;
        std::string title;
        std::string message;
        bool operator==(const DeletionPrompt&) const = default;
    };

    struct CategoryRow {
        std::string category;
        std::string displayName;
        bool on = false;
        bool alwaysOn = false;  // guarded by Always on: shown on and not editable here
        std::optional<std::string> help;
        bool operator==(const CategoryRow&) const = default;
    };

    explicit RulesModel(Environment environment);
    ~RulesModel();
    RulesModel(const RulesModel&) = delete;
    RulesModel& operator=(const RulesModel&) = delete;

    const RulesTexts& texts() const { return texts_; }
    const HeroSkyMoonState& moon() const { return env_.moon; }
    // The hour of the sky's look now, for the moon of the Always on header.
    double skyHour() const;
    Intent& intent() const { return env_.intent; }

    // Told after anything the pane shows may have changed: at once for the pane's own state, on
    // the loop's next turn for changes of `Intent` (several in one turn are told once).
    const Signal<Change>& changed() const { return changed_; }

    // The host tells the pane when a Focus starts or stops running.
    void setRunningModeID(std::optional<std::string> id);
    const std::optional<std::string>& runningModeID() const { return env_.runningModeID; }

    // ---- Sidebar ----
    // The highlighted row: the row picked, else the selected Focus.
    std::string editingID() const;
    const std::optional<std::string>& editingModeID() const { return editingModeID_; }
    bool showsAlwaysOn() const { return editingModeID_ == kAmbientSelectionID; }
    // The Focus the form shows: the highlighted one, else the selected one.
    const GuardMode& shownMode() const;
    SidebarRow alwaysOnRow() const;
    std::vector<SidebarRow> focusRows() const;
    // The list's selection: a row id, or none when the list cleared it.
    void pick(std::optional<std::string> id);
    // Makes the Focus the selected one (its radio, or "Use this Focus").
    void activate(std::string_view modeID);
    bool canAddFocus() const;
    bool canDeleteFocus() const;
    // The add button: a "New Focus" with the "tag" symbol, highlighted, its name field focused.
    void addFocus();
    // Highlights the Focus and puts its name field in focus on the loop's next turn.
    void beginRename(std::string_view modeID);
    // Return on the list.
    void renameHighlighted() { beginRename(editingID()); }

    // ---- Deleting ----
    // The remove button asks about the shown Focus; the context menu about its row's Focus.
    void askToDeleteShown();
    void askToDelete(std::string_view modeID);
    std::optional<DeletionPrompt> deletionPrompt() const;
    void confirmDeletion();
    void cancelDeletion();
    void deleteFocus(std::string_view modeID);
    std::string deletionMessage(const GuardMode& mode) const;

    // ---- Header: symbol and name ----
    std::vector<IconMenuItem> iconMenu() const { return iconMenuItems(env_.localizer); }
    void chooseIcon(std::string_view symbol);
    // The field shows the draft while it has focus, else the shown Focus's name.
    std::string nameFieldText() const;
    const std::string& draftName() const { return draftName_; }
    bool nameFieldFocused() const { return nameFieldFocused_; }
    void setDraftName(std::string text);
    void nameFieldFocusGained();
    void nameFieldFocusLost();
    void nameFieldReturn();
    void nameFieldEscape();
    // While the shown Focus runs: a line saying that changing it ends it.
    std::optional<std::string> runningNotice() const;

    // ---- Categories ----
    std::vector<CategoryRow> categoryRows() const;
    void setCategory(std::string_view category, bool on);
    FormNote categoriesNote() const;

    // "Remove <name>", the label of a rule row's remove button.
    std::string removeLabel(std::string_view name) const;

    // ---- The form's sections with presenters of their own ----
    // Sites and apps of the shown Focus.
    FocusExactRules& exactRules() { return exact_; }
    const FocusExactRules& exactRules() const { return exact_; }
    // Its schedule ("Runs automatically").
    FocusSchedules& schedules() { return schedules_; }
    const FocusSchedules& schedules() const { return schedules_; }
    // Its rest mode.
    FocusRest& rest() { return rest_; }
    const FocusRest& rest() const { return rest_; }

    // ---- Always on ----
    // The Always on editor, while the Always on detail is shown.
    alwayson::AlwaysOnEditor* alwaysOnEditor() { return ambient_.get(); }

  private:
    std::string shownID() const { return shownMode().id; }
    bool isSelected(std::string_view modeID) const;
    std::string summary(const GuardMode& mode) const;
    void rulesChanged() const;
    void commitRename();
    // Follows a change of the highlighted row: an unsaved name goes to its Focus, and the
    // Always on editor starts afresh when its detail comes up.
    void followHighlight();
    void intentWillChange();
    void emitChanged() const { changed_.emit(Change::state); }

    Environment env_;
    RulesTexts texts_;
    FocusExactRules exact_;
    FocusSchedules schedules_;
    FocusRest rest_;
    std::optional<std::string> editingModeID_;
    std::string draftName_;
    bool nameFieldFocused_ = false;
    // The Focus the draft was loaded from when the field took focus; only it receives the draft.
    std::optional<std::string> renameOwner_;
    std::optional<GuardMode> pendingDeletion_;
    std::unique_ptr<alwayson::AlwaysOnEditor> ambient_;
    Subscription ambientSubscription_;
    std::string followedID_;
    bool intentChangePosted_ = false;
    Signal<Change> changed_;
    Subscription intentSubscription_;
    std::vector<Subscription> sectionSubscriptions_;
    Lifetime lifetime_;
};

}  // namespace lumivex::rules
