#include "lumivex/present/rules/ScheduleEditing.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace lumivex::rules {

TimeOfDay timeOfDay(std::int64_t minutes) {
    if (minutes < 0) return {};
    const int hour = minutes >= kMinutesPerDay ? 0 : static_cast<int>(minutes / 60);
    return {hour, static_cast<int>(minutes % 60)};
}

std::int64_t minutesAfterMidnight(TimeOfDay time) {
    const auto clamp = [](int v, int high) { return v < 0 ? 0 : (v > high ? high : v); };
    return std::int64_t{clamp(time.hour, 23)} * 60 + clamp(time.minute, 59);
}

ScheduleWindow newScheduleWindow() {
    ScheduleWindow window;
    window.id = Uuid::random();
    window.start = 1380;
    window.end = kMinutesPerDay;
    return window;
}

std::optional<std::set<int>> toggledDays(const ScheduleWindow& window, int weekday) {
    if (weekday < 1 || weekday > 7) return std::nullopt;
    std::set<int> days = window.days;
    if (days.empty()) days = {1, 2, 3, 4, 5, 6, 7};
    if (!days.erase(weekday)) days.insert(weekday);
    if (days.empty()) return std::nullopt;
    if (days.size() == 7) days.clear();
    return days;
}

WeekdayNames WeekdayNames::forLocale(std::string_view locale) {
    WeekdayNames names{
        {"S", "M", "T", "W", "T", "F", "S"},
        {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}};
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icu::Locale(std::string(locale).c_str()), status);
    if (U_FAILURE(status)) return names;
    const auto fill = [&](std::array<std::string, 7>& into,
                          icu::DateFormatSymbols::DtWidthType width) {
        std::int32_t count = 0;
        const icu::UnicodeString* list =
            symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, width);
        // ICU's list starts with an empty entry, then Sunday.
        if (!list || count < 8) return;
        for (int day = 1; day <= 7; ++day) {
            std::string text;
            list[day].toUTF8String(text);
            if (!text.empty()) into[static_cast<std::size_t>(day - 1)] = std::move(text);
        }
    };
    fill(names.veryShort, icu::DateFormatSymbols::NARROW);
    fill(names.full, icu::DateFormatSymbols::WIDE);
    return names;
}

}  // namespace lumivex::rules
