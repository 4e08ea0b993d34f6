#include "lumivex/present/rules/FocusSchedules.h"
#include "lumivex/model/Intent.h"

#include <algorithm>

namespace lumivex::rules {

FocusSchedules::FocusSchedules(Environment environment)
    : env_(std::move(environment)), weekdays_(WeekdayNames::forLocale(env_.locale)) {}

std::vector<FocusSchedules::ScheduleRow> FocusSchedules::rows() const {
    const Date now = env_.loop.now();
    std::vector<ScheduleRow> rows;
    for (const auto& window : env_.shownMode().schedule) {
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

bool FocusSchedules::canAdd() const {
    return env_.shownMode().schedule.size() < kMaxScheduleWindows;
}

const ScheduleWindow* FocusSchedules::window(const Uuid& windowID) const {
    for (const auto& w : env_.shownMode().schedule) {
        if (w.id == windowID) return &w;
    }
    return nullptr;
}

void FocusSchedules::add() {
    if (!canAdd()) return;
    const GuardMode& shown = env_.shownMode();
    auto list = shown.schedule;
    list.push_back(newScheduleWindow());
    env_.intent.setSchedule(std::move(list), std::string(shown.id));
}

void FocusSchedules::remove(const Uuid& windowID) {
    feedback_.reset();
    const GuardMode& shown = env_.shownMode();
    auto list = shown.schedule;
    std::erase_if(list, [&](const ScheduleWindow& w) { return w.id == windowID; });
    env_.intent.setSchedule(std::move(list), std::string(shown.id));
    emitChanged();
}

void FocusSchedules::apply(const ScheduleWindow& edited, const ScheduleWindow& original) {
    if (edited == original) return;  // a field left without a change
    if (auto refusal = Intent::scheduleEdit(edited, original, env_.loop.now(), env_.calendar,
                                            env_.localizer)) {
        feedback_ = std::move(refusal);
        emitChanged();
        return;
    }
    feedback_.reset();
    const GuardMode& shown = env_.shownMode();
    auto list = shown.schedule;
    for (auto& w : list) {
        if (w.id == edited.id) w = edited;
    }
    env_.intent.setSchedule(std::move(list), std::string(shown.id));
    emitChanged();
}

void FocusSchedules::setStart(const Uuid& windowID, TimeOfDay time) {
    const ScheduleWindow* original = window(windowID);
    if (!original) return;
    ScheduleWindow edited = *original;
    edited.start = minutesAfterMidnight(time);
    apply(edited, ScheduleWindow(*original));
}

void FocusSchedules::setEnd(const Uuid& windowID, TimeOfDay time) {
    const ScheduleWindow* original = window(windowID);
    if (!original) return;
    ScheduleWindow edited = *original;
    edited.end = minutesAfterMidnight(time);
    apply(edited, ScheduleWindow(*original));
}

void FocusSchedules::toggleDay(const Uuid& windowID, int weekday) {
    const ScheduleWindow* original = window(windowID);
    if (!original) return;
    auto days = toggledDays(*original, weekday);
    if (!days) return;  // the last day of a window stays on
    ScheduleWindow edited = *original;
    edited.days = std::move(*days);
    apply(edited, ScheduleWindow(*original));
}

FormNote FocusSchedules::note() const {
    if (feedback_) return {*feedback_, true};
    const std::string first =
        env_.shownMode().schedule.empty()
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

}  // namespace lumivex::rules
