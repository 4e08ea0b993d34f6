#include <algorithm>

#include "lumivex/present/rules/RuleFeedback.h"
#include "lumivex/present/rules/RulesModel.h"

// The form of one Focus: categories, sites, apps, schedules and the rest mode. Every edit goes to
// the Focus the form shows; an edit of the selected Focus's categories, sites or apps is reported
// to the app, which ends a Focus that is running. Schedule and rest edits never are.

namespace lumivex::rules {

std::optional<std::string> RulesModel::message(TargetRuleMutation result,
                                               const Localizer& localizer) {
    return focusRuleFeedback(result, localizer);
}

std::vector<RulesModel::CategoryRow> RulesModel::categoryRows() const {
    const std::string id = shownID();
    const auto& ambient = env_.intent.ambientCategories();
    std::vector<CategoryRow> rows;
    rows.reserve(Intent::categoryVocabulary().size());
    for (const auto category : Intent::categoryVocabulary()) {
        CategoryRow row;
        row.category = std::string(category);
        row.displayName = Intent::displayName(category, env_.localizer);
        row.on = env_.intent.policy(category, id) == CategoryPolicy::interrupt;
        row.alwaysOn = ambient.contains(category);
        if (row.alwaysOn) row.help = texts_.alwaysOnCategoryHelp;
        rows.push_back(std::move(row));
    }
    return rows;
}

void RulesModel::setCategory(std::string_view category, bool on) {
    // An Always on category is on in every Focus and changed only under Always on.
    if (env_.intent.ambientCategories().contains(category)) return;
    const std::string id = shownID();
    env_.intent.setPolicy(on ? CategoryPolicy::interrupt : CategoryPolicy::off, category, id);
    if (isSelected(id)) rulesChanged();
}

FormNote RulesModel::categoriesNote() const {
    return {env_.localizer.text(
                "Recognised on this computer. Nothing about the page leaves the device.",
                "Rules, under a Focus's categories."),
            false};
}

void RulesModel::setTypedDomain(std::string text) {
    domain_ = std::move(text);
    emitChanged();
}

void RulesModel::addDomain() {
    const std::string id = shownID();
    const auto result = env_.intent.addBlockedDomain(domain_, std::string_view(id));
    siteFeedback_ = message(result, env_.localizer);
    const bool accepted = isAccepted(result);
    if (accepted) domain_.clear();
    emitChanged();
    if (accepted && isSelected(id)) rulesChanged();
}

void RulesModel::removeDomain(std::string_view domain) {
    const std::string id = shownID();
    if (env_.intent.removeBlockedDomain(domain, std::string_view(id)) && isSelected(id)) {
        rulesChanged();
    }
}

std::optional<FormNote> RulesModel::sitesNote() const {
    if (!siteFeedback_) return std::nullopt;
    return FormNote{*siteFeedback_, true};
}

void RulesModel::setTypedBundleIdentifier(std::string text) {
    bundleIdentifier_ = std::move(text);
    emitChanged();
}

void RulesModel::setTypedAppLabel(std::string text) {
    appLabel_ = std::move(text);
    emitChanged();
}

void RulesModel::applyAppResult(TargetRuleMutation result, bool editsSelected) {
    appFeedback_ = message(result, env_.localizer);
    emitChanged();
    if (isAccepted(result) && editsSelected) rulesChanged();
}

void RulesModel::addTypedApp() {
    const std::string id = shownID();
    const auto result =
        env_.intent.addBlockedApp(bundleIdentifier_, appLabel_, std::string_view(id));
    if (isAccepted(result)) {
        bundleIdentifier_.clear();
        appLabel_.clear();
    }
    applyAppResult(result, isSelected(id));
}

void RulesModel::addRunningApp(const RunningAppChoice& choice) {
    const std::string id = shownID();
    const auto result = env_.intent.addBlockedApp(choice.bundleIdentifier, choice.displayLabel,
                                                  std::string_view(id));
    applyAppResult(result, isSelected(id));
    refreshRunningApps();
}

void RulesModel::removeApp(std::string_view bundleIdentifier) {
    const std::string id = shownID();
    if (env_.intent.removeBlockedApp(bundleIdentifier, std::string_view(id)) && isSelected(id)) {
        rulesChanged();
    }
}

std::optional<FormNote> RulesModel::appsNote() const {
    if (!appFeedback_) return std::nullopt;
    return FormNote{*appFeedback_, true};
}

void RulesModel::refreshRunningApps() {
    auto fresh = RunningAppChoice::running(env_.workspace, env_.locale);
    if (fresh == runningApps_) return;
    runningApps_ = std::move(fresh);
    emitChanged();
}

std::string RulesModel::removeLabel(std::string_view name) const {
    return env_.localizer.format("Remove %@", "Rules: VoiceOver label of a rule's remove button.",
                                 {std::string(name)});
}

// ---- Schedules ----

std::vector<RulesModel::ScheduleRow> RulesModel::scheduleRows() const {
    const Date now = env_.loop.now();
    std::vector<ScheduleRow> rows;
    for (const auto& window : shownMode().schedule) {
        ScheduleRow row;
        row.window = window;
        row.from = timeOfDay(window.start);
        row.to = timeOfDay(window.end);
        row.open = window.contains(now, env_.calendar);
        for (int day = 1; day <= 7; ++day) {
            auto& button = row.days[static_cast<std::size_t>(day - 1)];
            button.weekday = day;
            button.symbol = weekdays_.veryShort[static_cast<std::size_t>(day - 1)];
            button.fullName = weekdays_.full[static_cast<std::size_t>(day - 1)];
            button.on = window.runsOn(day);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

const ScheduleWindow* RulesModel::window(const Uuid& windowID) const {
    for (const auto& w : shownMode().schedule) {
        if (w.id == windowID) return &w;
    }
    return nullptr;
}

void RulesModel::addSchedule() {
    if (!canAddSchedule()) return;
    auto list = shownMode().schedule;
    list.push_back(newScheduleWindow());
    env_.intent.setSchedule(std::move(list), shownID());
}

void RulesModel::removeSchedule(const Uuid& windowID) {
    scheduleFeedback_.reset();
    auto list = shownMode().schedule;
    std::erase_if(list, [&](const ScheduleWindow& w) { return w.id == windowID; });
    env_.intent.setSchedule(std::move(list), shownID());
    emitChanged();
}

void RulesModel::applyScheduleEdit(const ScheduleWindow& edited, const ScheduleWindow& original) {
    if (edited == original) return;  // a field left without a change
    if (auto refusal = Intent::scheduleEdit(edited, original, env_.loop.now(), env_.calendar,
                                            env_.localizer)) {
        scheduleFeedback_ = std::move(refusal);
        emitChanged();
        return;
    }
    scheduleFeedback_.reset();
    auto list = shownMode().schedule;
    for (auto& w : list) {
        if (w.id == edited.id) w = edited;
    }
    env_.intent.setSchedule(std::move(list), shownID());
    emitChanged();
}

void RulesModel::setStart(const Uuid& windowID, TimeOfDay time) {
    const ScheduleWindow* original = window(windowID);
    if (!original) return;
    ScheduleWindow edited = *original;
    edited.start = minutesAfterMidnight(time);
    applyScheduleEdit(edited, ScheduleWindow(*original));
}

void RulesModel::setEnd(const Uuid& windowID, TimeOfDay time) {
    const ScheduleWindow* original = window(windowID);
    if (!original) return;
    ScheduleWindow edited = *original;
    edited.end = minutesAfterMidnight(time);
    applyScheduleEdit(edited, ScheduleWindow(*original));
}

void RulesModel::toggleDay(const Uuid& windowID, int weekday) {
    const ScheduleWindow* original = window(windowID);
    if (!original) return;
    auto days = toggledDays(*original, weekday);
    if (!days) return;  // the last day of a window stays on
    ScheduleWindow edited = *original;
    edited.days = std::move(*days);
    applyScheduleEdit(edited, ScheduleWindow(*original));
}

FormNote RulesModel::scheduleNote() const {
    if (scheduleFeedback_) return {*scheduleFeedback_, true};
    const std::string first =
        shownMode().schedule.empty()
            ? env_.localizer.text(
                  "This Focus runs only when you pick it. Give it a schedule and Focus switches "
                  "to it on its own \u2014 a deliberate hour for something you would rather not "
                  "decide about in the moment.",
                  "Rules, under Runs automatically: a Focus without a schedule.")
            : env_.localizer.text(
                  "Focus switches to this Focus inside the schedule and back to your chosen Focus "
                  "after. A schedule that is open right now can be shortened; lengthen it once it "
                  "has closed.",
                  "Rules, under Runs automatically: a Focus with a schedule.");
    const std::string second = env_.localizer.text(
        "A timed Focus cut short by a quit or crash comes back on its own until its time is up.",
        "Rules, under Runs automatically: a Focus with an end time survives a quit or crash.");
    return {Intent::sentences({first, second}, env_.localizer), false};
}

// ---- Rest mode ----

std::vector<RulesModel::RestChoice> RulesModel::restChoices() const {
    const std::string edited = shownID();
    std::vector<RestChoice> choices{{std::string(), texts_.restNothing}};
    for (const auto& mode : env_.intent.modes()) {
        if (mode.id != edited) choices.push_back({mode.id, mode.name});
    }
    return choices;
}

std::string RulesModel::restSelection() const {
    const GuardMode& shown = shownMode();
    if (!shown.restModeID || *shown.restModeID == shown.id) return {};
    // A rest Focus deleted since: nothing runs during rests, so that is what the picker shows.
    if (!env_.intent.mode(*shown.restModeID)) return {};
    return *shown.restModeID;
}

void RulesModel::chooseRest(std::string_view tag) {
    std::optional<std::string> value;
    if (!tag.empty()) value = std::string(tag);
    env_.intent.setRestModeID(std::move(value), shownID());
}

std::string RulesModel::restNote() const {
    return env_.localizer.text(
        "While this Focus rests, its own rules pause. Choose another Focus here and that "
        "one\u2019s "
        "rules run instead, for the rest only.",
        "Rules, under the rest mode picker.");
}

}  // namespace lumivex::rules
