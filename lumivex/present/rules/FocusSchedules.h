#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/model/GuardMode.h"
#include "lumivex/model/ScheduleWindow.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/rules/FormNote.h"
#include "lumivex/present/rules/ScheduleEditing.h"

namespace lumivex {
class Intent;
}  // namespace lumivex

namespace lumivex::rules {

// The "Runs automatically" section of a Focus's form: its schedule windows with their times and
// days, and the line saying why an edit was refused. Edits go to the Focus the form shows and
// are never reported as a rules change. Main loop only.
class FocusSchedules {
  public:
    struct Environment {
        Intent& intent;
        MainLoop& loop;
        const Localizer& localizer;
        const Calendar& calendar;
        std::string locale;  // ICU locale of the weekday names
        // The Focus the form shows.
        std::function<const GuardMode&()> shownMode;
    };

    struct DayButton {
        int weekday = 1;  // 1 = Sunday … 7
        std::string symbol;
        std::string fullName;
        bool on = false;
        bool operator==(const DayButton&) const = default;
    };

    struct ScheduleRow {
        ScheduleWindow window;
        TimeOfDay from;
        TimeOfDay to;
        bool open = false;  // open at the moment the row was read
        std::array<DayButton, 7> days;
        bool operator==(const ScheduleRow&) const = default;
    };

    explicit FocusSchedules(Environment environment);
    FocusSchedules(const FocusSchedules&) = delete;
    FocusSchedules& operator=(const FocusSchedules&) = delete;

    // Told after the section's own state changed (the refusal line); changes of the schedule
    // itself reach the pane through `Intent`.
    const Signal<Change>& changed() const { return changed_; }

    std::vector<ScheduleRow> rows() const;
    bool canAdd() const;
    void add();
    void remove(const Uuid& windowID);
    void setStart(const Uuid& windowID, TimeOfDay time);
    void setEnd(const Uuid& windowID, TimeOfDay time);
    void toggleDay(const Uuid& windowID, int weekday);
    FormNote note() const;
    const std::optional<std::string>& feedback() const { return feedback_; }

  private:
    void apply(const ScheduleWindow& edited, const ScheduleWindow& original);
    const ScheduleWindow* window(const Uuid& windowID) const;
    void emitChanged() const { changed_.emit(Change::state); }

    Environment env_;
    WeekdayNames weekdays_;
    std::optional<std::string> feedback_;
    Signal<Change> changed_;
};

}  // namespace lumivex::rules
