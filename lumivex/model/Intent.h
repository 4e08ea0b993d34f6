#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/model/Category.h"
#include "lumivex/model/FocusStructure.h"
#include "lumivex/model/GuardMode.h"
#include "lumivex/model/ScheduleWindow.h"
#include "lumivex/model/TargetRuleSet.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/text/Uuid.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/platform/time/Clock.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// What the person has chosen to guard: the Focus modes with the selected one, the Always on
// categories and exact rules with their delayed turn-offs, and the memory of an entered schedule
// window. Made once over the app's user defaults; every edit writes its own keys at once.
// Observers are told before each change. Main thread only.
class Intent {
  public:
    using CategorySet = std::set<std::string, std::less<>>;
    using CategoryDates = std::map<std::string, Date, std::less<>>;
    using PolicyMap = std::map<std::string, CategoryPolicy, std::less<>>;

    // The answer of `judge` for the active mode.
    struct Verdict {
        enum class Kind { allow, interrupt };
        Kind kind = Kind::allow;
        std::string label;  // "Blocked app", "Blocked site" or the category; empty for allow

        static Verdict allow() { return {}; }
        static Verdict interrupt(std::string label) { return {Kind::interrupt, std::move(label)}; }
        bool interrupts() const { return kind == Kind::interrupt; }
        bool operator==(const Verdict&) const = default;
    };

    // The user-default keys this store owns.
    struct Keys {
        static constexpr std::string_view guardModes = "guardModes.v1";
        static constexpr std::string_view activeGuardModeID = "activeGuardModeID";
        static constexpr std::string_view targetRulesMoved = "targetRulesMovedIntoModes.v1";
        static constexpr std::string_view ambientCategories = "ambientCategories.v1";
        static constexpr std::string_view ambientRules = "ambientRules.v1";
        static constexpr std::string_view ambientPendingOff = "ambientPendingOff.v1";
        static constexpr std::string_view ambientArmedAt = "ambientArmedAt.v1";
        static constexpr std::string_view baseGuardModeID = "baseGuardModeID";
        // Read only, from older installations.
        static constexpr std::string_view legacyCategoryPolicy = "categoryPolicy";
        static constexpr std::string_view legacyDomainRules = "targetDomainRulesV2";
        static constexpr std::string_view legacyAppRules = "targetAppRulesV1";
        static constexpr std::string_view legacyCustomDomains = "customDomains";
        static constexpr std::string_view legacyDeclarations = "recentDeclarations";
    };

    static constexpr std::size_t kMaxModes = 10;
    // A category turned off within this long after it was turned on leaves at once.
    static constexpr TimeInterval kAmbientUndoWindow = 300;
    // Otherwise its turn-off takes effect this long after it was asked for.
    static constexpr TimeInterval kAmbientTurnOffDelay = 3600;

    // Loads and migrates what is stored. `clock` gives the arming and turn-off times of Always on;
    // `localizer` names the built-in modes and unnamed new ones.
    Intent(UserDefaults& defaults, const Clock& clock, const Localizer& localizer);
    Intent(const Intent&) = delete;
    Intent& operator=(const Intent&) = delete;

    static const std::array<std::string_view, 8>& categoryVocabulary() {
        return kCategoryVocabulary;
    }
    // Work (with the given policies), Deep Focus, Learning and Surf, names localised.
    static std::vector<GuardMode> builtInModes(const PolicyMap& work, const Localizer& localizer);
    // The language the app's own texts are set in: the localizer's, or "en".
    static std::string appLanguage(const Localizer& localizer);

    // ---- Modes ----
    const std::vector<GuardMode>& modes() const { return modes_.get(); }
    const std::string& activeModeID() const { return activeModeID_.get(); }
    // The mode named by `activeModeID`, or the first mode when none has that id.
    const GuardMode& activeMode() const;
    // The first mode with that id. The pointer is good until the next change of the modes.
    const GuardMode* mode(std::string_view id) const;
    // Modes used most recently first; never-used ones after them, in list order.
    std::vector<GuardMode> recentModes() const;
    bool legacyDeclarationsPresent() const { return legacyDeclarationsPresent_.get(); }
    // Removes the older declaration text from the defaults; the flag turns false.
    void deleteLegacyDeclarations();
    const std::optional<Uuid>& enteredScheduleWindowID() const { return enteredScheduleWindowID_; }
    void setEnteredScheduleWindowID(std::optional<Uuid> id) { enteredScheduleWindowID_ = id; }

    // Edits of modes; each does nothing when no mode has the id.
    std::optional<std::string> addMode(std::string_view name, std::string_view icon);
    void renameMode(std::string_view modeID, std::string_view name);
    void setIcon(std::string_view icon, std::string_view modeID);
    bool deleteMode(std::string_view modeID);
    void selectMode(std::string_view modeID, Date at);
    void setPolicy(CategoryPolicy policy, std::string_view category, std::string_view modeID);
    void setRestModeID(std::optional<std::string> restModeID, std::string_view modeID);
    void setSchedule(std::vector<ScheduleWindow> schedule, std::string_view modeID);
    void setStructure(const FocusStructure& structure, std::string_view modeID);
    // Rule edits on the given mode, or on the active mode when none is given.
    TargetRuleMutation addBlockedDomain(std::string_view typed,
                                        std::optional<std::string_view> modeID = std::nullopt);
    TargetRuleMutation addBlockedApp(std::string_view bundleIdentifier,
                                     std::string_view displayLabel,
                                     std::optional<std::string_view> modeID = std::nullopt);
    bool removeBlockedDomain(std::string_view typed,
                             std::optional<std::string_view> modeID = std::nullopt);
    bool removeBlockedApp(std::string_view bundleIdentifier,
                          std::optional<std::string_view> modeID = std::nullopt);
    // Empties every mode's rules and policies and removes the legacy rule keys. Always on stays.
    void deleteAllTargetRules();

    // ---- Always on ----
    const CategorySet& ambientCategories() const { return ambientCategories_.get(); }
    const TargetRuleSet& ambientRules() const { return ambientRules_.get(); }
    const CategoryDates& pendingAmbientOff() const { return pendingAmbientOff_.get(); }
    const CategoryDates& ambientArmedAt() const { return ambientArmedAt_; }

    // On: at once. Off: at once within the undo window after it was turned on, otherwise pending
    // for the turn-off delay. Strings outside the vocabulary are ignored.
    void setAmbient(std::string_view category, bool on);
    void cancelAmbientOff(std::string_view category);
    // Applies every pending turn-off due at `now`; the categories turned off, in no set order.
    std::vector<std::string> applyDueAmbientOffs(Date now);
    TargetRuleMutation addAmbientDomain(std::string_view typed);
    TargetRuleMutation addAmbientApp(std::string_view bundleIdentifier,
                                     std::string_view displayLabel);
    bool removeAmbientDomain(std::string_view typed);
    bool removeAmbientApp(std::string_view bundleIdentifier);

    // ---- Judging ----
    // Interrupt when Always on holds the category; otherwise the entry of the mode with that id, or
    // off when no mode has it.
    CategoryPolicy policy(std::string_view category, std::string_view modeID) const;
    // Against the active mode: its app rule, then its site rule, then the category's policy.
    Verdict judge(std::string_view category, std::string_view domain,
                  const std::optional<std::string>& bundleIdentifier) const;
    // The ladder key of the Always on rule that matches: "site:<id>" before "app:<id>", ids in
    // lower case.
    std::optional<std::string> ambientExactMatch(
        std::string_view domain, const std::optional<std::string>& bundleIdentifier) const;
    // By rule id: Always on first, then each mode in list order. Ids are only unique within one
    // set (modes copied with their rules share them), so the first set that has the id answers.
    std::optional<TargetRuleKind> targetRuleKind(const Uuid& ruleID) const;
    std::optional<std::string> targetRuleName(const Uuid& ruleID) const;

    // ---- Wording ----
    // The label to show for a category or target label: categories localised, the exact-rule
    // labels as "Flagged site" and "Flagged app", anything else unchanged.
    static std::string displayName(std::string_view label, const Localizer& localizer);
    // A category's short name for use inside a sentence ("social"); none for other labels.
    static std::optional<std::string> shortName(std::string_view category,
                                                const Localizer& localizer);
    // "a and b", "a, b, and c" in the localizer's language (the app's language).
    static std::string andList(const std::vector<std::string>& items, const Localizer& localizer);
    // Whole sentences run together into one paragraph.
    static std::string sentences(const std::vector<std::string>& list, const Localizer& localizer);
    // 1 to 8 spelled out in English ("three"); any other number or language in digits.
    static std::string countWord(std::int64_t number, const Localizer& localizer);
    // The Always on line of the current Always on choice.
    std::string alwaysOnLine() const;

    // ---- Schedules ----
    // A mode with a schedule window open at some moment. The pointers are good until the next
    // change of the modes.
    struct ScheduledMode {
        const GuardMode* mode = nullptr;
        const ScheduleWindow* window = nullptr;
    };
    // The first mode, in list order, with a window containing `at`, and its first such window.
    std::optional<ScheduledMode> scheduled(Date at, const Calendar& calendar) const;
    // Minutes a window lasts: end - start, plus a day when it runs overnight or all day.
    static std::int64_t scheduleLength(const ScheduleWindow& window);
    // The refusal to show when an edit would lengthen a window that is open at `at`; none when
    // the edit may be stored.
    static std::optional<std::string> scheduleEdit(const ScheduleWindow& edited,
                                                   const ScheduleWindow& replacing, Date at,
                                                   const Calendar& calendar,
                                                   const Localizer& localizer);
    // Selects the mode of the window open at `at`, remembering the mode selected before it, and
    // brings that mode back when no window is open any more.
    void applySchedule(Date at, const Calendar& calendar);

    // ---- Observing ----
    // Told before any change of the store.
    [[nodiscard]] Subscription onWillChange(std::function<void()> observer) {
        return willChange_.subscribe(std::move(observer));
    }
    [[nodiscard]] Subscription onModes(
        std::function<void(const std::vector<GuardMode>&)> observer) {
        return modes_.subscribe(std::move(observer));
    }
    [[nodiscard]] Subscription onActiveModeID(std::function<void(const std::string&)> observer) {
        return activeModeID_.subscribe(std::move(observer));
    }
    [[nodiscard]] Subscription onAmbientCategories(
        std::function<void(const CategorySet&)> observer) {
        return ambientCategories_.subscribe(std::move(observer));
    }
    [[nodiscard]] Subscription onAmbientRules(std::function<void(const TargetRuleSet&)> observer) {
        return ambientRules_.subscribe(std::move(observer));
    }
    [[nodiscard]] Subscription onPendingAmbientOff(
        std::function<void(const CategoryDates&)> observer) {
        return pendingAmbientOff_.subscribe(std::move(observer));
    }
    [[nodiscard]] Subscription onLegacyDeclarationsPresent(
        std::function<void(const bool&)> observer) {
        return legacyDeclarationsPresent_.subscribe(std::move(observer));
    }

    // The keys whose stored value could not be read when the store was made, each kept aside under
    // a backup key (see `backupKeyFor`) before anything could be written over it.
    const std::vector<std::string>& unreadableKeys() const { return unreadableKeys_; }
    // The backup keys of a stored key, in the order they are taken: "<key>.backup", then
    // "<key>.backup-2", "-3", … (a copy equal to the value being kept is never duplicated).
    static std::string backupKeyFor(std::string_view key, int n);

  private:
    void loadModes();
    void migrateLegacyRules();
    void loadAmbient();
    PolicyMap legacyPolicies() const;
    // Copies the unreadable value under `key` to its first free backup key.
    void keepUnreadable(std::string_view key);

    template <class T>
    void assign(Published<T>& property, T value) {
        willChange_.emit();
        property.set(std::move(value));
    }
    // The index of the mode with that id, or of the active mode when none is given.
    std::optional<std::size_t> indexOf(std::string_view modeID) const;
    std::optional<std::size_t> targetIndex(std::optional<std::string_view> modeID) const;
    // Applies `edit` to a copy of the mode at `index`, publishes the list and stores it.
    template <class Edit>
    auto editMode(std::size_t index, Edit edit);
    void setActiveModeID(std::string id);

    void applyAmbientOff(const std::string& category);
    void persistModes();
    void persistAmbientCategories();
    void persistPendingOff();
    void persistArmedAt();
    void persistAmbientRules();

    UserDefaults& defaults_;
    const Clock& clock_;
    const Localizer& localizer_;

    Signal<> willChange_;
    Published<std::vector<GuardMode>> modes_;
    Published<CategorySet> ambientCategories_;
    Published<TargetRuleSet> ambientRules_;
    Published<std::string> activeModeID_;
    std::optional<Uuid> enteredScheduleWindowID_;
    Published<bool> legacyDeclarationsPresent_;
    Published<CategoryDates> pendingAmbientOff_;
    CategoryDates ambientArmedAt_;
    std::vector<std::string> unreadableKeys_;
    bool modesNeedWriting_ = false;
};

}  // namespace lumivex
