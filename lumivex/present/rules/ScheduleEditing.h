#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "lumivex/model/ScheduleWindow.h"

namespace lumivex::rules {

// At most this many windows can be made in the editor (the model itself sets no limit).
inline constexpr std::size_t kMaxScheduleWindows = 4;
inline constexpr std::int64_t kMinutesPerDay = 1440;

// A time of day as a time field shows and edits it.
struct TimeOfDay {
    int hour = 0;    // 0…23
    int minute = 0;  // 0…59
    bool operator==(const TimeOfDay&) const = default;
};

// The time a field shows for a stored number of minutes after midnight: an end of 1440 (or any
// number past the day) shows the hour 0, so 1440 reads 00:00; negative numbers read 00:00.
TimeOfDay timeOfDay(std::int64_t minutes);
// The minutes a field stores for the time picked in it: 0…1439, so 00:00 is 0, never 1440.
std::int64_t minutesAfterMidnight(TimeOfDay time);

// A new window: every day, 23:00 to the end of the day, with a fresh id.
ScheduleWindow newScheduleWindow();

// The days after pressing `weekday` (1 = Sunday … 7): the day leaves the set when the window
// runs on it, else joins it; all seven days are stored as the empty set. None when the press
// would leave the window with no day at all, which is refused.
std::optional<std::set<int>> toggledDays(const ScheduleWindow& window, int weekday);

// The locale's weekday names, Sunday first.
struct WeekdayNames {
    std::array<std::string, 7> veryShort;  // "S", "M", …
    std::array<std::string, 7> full;       // "Sunday", …

    static WeekdayNames forLocale(std::string_view locale);
};

}  // namespace lumivex::rules
