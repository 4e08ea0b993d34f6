#pragma once

#include <cstdint>
#include <optional>
#include <set>

#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/text/Uuid.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// A window of the week during which a mode becomes the selected mode by itself. `start` and `end`
// are minutes after midnight; a start at or after the end runs overnight into the next day, and a
// start equal to the end lasts 24 hours. `days` names the weekdays the window opens on (1 = Sunday
// … 7 = Saturday); empty means every day.
struct ScheduleWindow {
    Uuid id;
    std::set<int> days;
    std::int64_t start = 0;
    std::int64_t end = 0;

    bool runsOn(int weekday) const { return days.empty() || days.contains(weekday); }
    // Start inclusive, end exclusive, seconds ignored.
    bool contains(Date date, const Calendar& calendar) const;

    // {"id", "days": [integers], "start", "end"}; every key required.
    Json toJson() const;
    static std::optional<ScheduleWindow> fromJson(const Json& value);

    bool operator==(const ScheduleWindow&) const = default;
};

}  // namespace lumivex
