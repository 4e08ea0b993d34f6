#include "lumivex/model/ScheduleWindow.h"

namespace lumivex {

namespace {
// A JSON integer (a number without a fraction) that fits a weekday's int.
std::optional<int> dayNumber(const Json& value) {
    const Json wrapper = Json::object({{"day", value}});
    const auto n = json::integer(wrapper, "day");
    if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
    return static_cast<int>(*n);
}
}  // namespace

bool ScheduleWindow::contains(Date date, const Calendar& calendar) const {
    const auto parts = calendar.components(date);
    if (parts.weekday < 1 || parts.weekday > 7) return false;
    const std::int64_t t = parts.hour * 60 + parts.minute;
    if (start < end) return start <= t && t < end && runsOn(parts.weekday);
    if (t >= start) return runsOn(parts.weekday);
    if (t < end) return runsOn(parts.weekday == 1 ? 7 : parts.weekday - 1);
    return false;
}

Json ScheduleWindow::toJson() const {
    Json dayList = Json::array();
    for (const int day : days) dayList.push_back(day);
    return Json{
        {"id", json::uuid(id)}, {"days", std::move(dayList)}, {"start", start}, {"end", end}};
}

std::optional<ScheduleWindow> ScheduleWindow::fromJson(const Json& value) {
    if (!value.is_object() || !value.contains("id") || !value.contains("days")) return std::nullopt;
    const auto id = json::uuid(value.at("id"));
    const auto start = json::integer(value, "start");
    const auto end = json::integer(value, "end");
    const Json& dayList = value.at("days");
    if (!id || !start || !end || !dayList.is_array()) return std::nullopt;
    ScheduleWindow window{*id, {}, *start, *end};
    for (const auto& day : dayList) {
        const auto n = dayNumber(day);
        if (!n) return std::nullopt;
        window.days.insert(*n);
    }
    return window;
}

}  // namespace lumivex
