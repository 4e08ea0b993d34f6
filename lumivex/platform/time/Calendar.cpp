#include "lumivex/platform/time/Calendar.h"

#include <date/tz.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace lumivex {

namespace {
using Seconds = std::chrono::seconds;

date::sys_seconds toSys(Date d) {
    return date::sys_seconds{Seconds{static_cast<long long>(std::floor(d.unixSeconds()))}};
}
Date fromSys(date::sys_seconds s) {
    return Date::fromUnix(static_cast<double>(s.time_since_epoch().count()));
}

// The zone the session asks for through TZ ("Europe/Berlin" or ":Europe/Berlin"), as the C
// library and Qt read it; none when TZ is unset or names no zone of the database (a POSIX rule
// such as "CET-1" is left to the system zone).
const date::time_zone* zoneFromEnvironment() {
    const char* tz = std::getenv("TZ");
    if (!tz) return nullptr;
    std::string_view name(tz);
    if (!name.empty() && name.front() == ':') name.remove_prefix(1);
    if (name.empty() || name.size() > 128) return nullptr;
    try {
        return date::locate_zone(name);
    } catch (const std::exception&) {
        return nullptr;
    }
}

const date::time_zone* findZone(const std::string& name) {
    try {
        if (name.empty()) {
            // date's current zone reads /etc/localtime only; the rest of the app (Qt's clock,
            // the C library) follows TZ, so the calendar does too.
            if (const auto* zone = zoneFromEnvironment()) return zone;
            return date::current_zone();
        }
        return date::locate_zone(name);
    } catch (const std::exception&) {
        try {
            return date::locate_zone("UTC");
        } catch (const std::exception&) {
            return nullptr;
        }
    }
}

// The instant of a local time; in a gap it is the moment the clocks jumped (so the time moves
// forward), in an overlap the earlier of the two.
// The span of the zone's rules around `sys` in which its offset holds, as `time_zone::get_info`
// gives it. The last span asked for is kept per thread: the days of one session fall in the same
// span for months, and the search of the zone's transitions is then not made again.
struct OffsetSpan {
    date::sys_seconds begin;
    date::sys_seconds end;
    std::chrono::seconds offset;
};

OffsetSpan offsetSpan(const date::time_zone* zone, date::sys_seconds sys) {
    struct Last {
        const date::time_zone* zone = nullptr;
        OffsetSpan span;
    };
    thread_local Last last;
    if (last.zone != zone || sys < last.span.begin || sys >= last.span.end) {
        const auto info = zone->get_info(sys);
        last = {zone, {info.begin, info.end, info.offset}};
    }
    return last.span;
}

date::sys_seconds resolve(const date::time_zone* zone, date::local_seconds local) {
    if (!zone) return date::sys_seconds{local.time_since_epoch()};
    const auto info = zone->get_info(local);
    switch (info.result) {
        case date::local_info::unique:
        case date::local_info::ambiguous:
            return date::sys_seconds{local.time_since_epoch() - info.first.offset};
        case date::local_info::nonexistent:
        default:
            return info.second.begin;
    }
}
}  // namespace

Calendar::Calendar(const std::string& zoneName) {
    setTimeZone(zoneName);
}

void Calendar::setTimeZone(const std::string& zoneName) {
    zone_ = findZone(zoneName);
    zoneName_ = zone_ ? std::string(zone_->name()) : "UTC";
}

Calendar::DateComponents Calendar::components(Date d) const {
    const auto sys = toSys(d);
    const auto local = zone_ ? zone_->to_local(sys) : date::local_seconds{sys.time_since_epoch()};
    const auto day = date::floor<date::days>(local);
    const date::year_month_day ymd{day};
    const date::hh_mm_ss<Seconds> hms{local - day};
    DateComponents c;
    c.year = static_cast<int>(ymd.year());
    c.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    c.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    c.hour = static_cast<int>(hms.hours().count());
    c.minute = static_cast<int>(hms.minutes().count());
    c.second = static_cast<int>(hms.seconds().count());
    c.weekday = static_cast<int>(date::weekday{day}.c_encoding()) + 1;
    return c;
}

long Calendar::secondsFromGMT(Date d) const {
    if (!zone_) return 0;
    return static_cast<long>(zone_->get_info(toSys(d)).offset.count());
}

Date Calendar::startOfDay(Date d) const {
    const auto sys = toSys(d);
    if (!zone_) return fromSys(date::floor<date::days>(sys));
    // One look at the zone's rules answers nearly every time (this runs on every tick): when the
    // offset in force at `d` has held since two days before the local midnight it gives, that
    // midnight was neither skipped nor repeated, and it is the day's start. Else the midnight is
    // resolved in full.
    const auto info = offsetSpan(zone_, sys);
    const date::local_seconds local{(sys + info.offset).time_since_epoch()};
    const auto midnight = date::floor<date::days>(local);
    const date::sys_seconds start{midnight.time_since_epoch() - info.offset};
    if (start >= info.begin + date::days{2}) return fromSys(start);
    return fromSys(resolve(zone_, midnight));
}

Date Calendar::addingDays(Date d, int days) const {
    const auto sys = toSys(d);
    const double fraction = d.unixSeconds() - std::floor(d.unixSeconds());
    const auto local = zone_ ? zone_->to_local(sys) : date::local_seconds{sys.time_since_epoch()};
    return fromSys(resolve(zone_, local + date::days{days})) + fraction;
}

Date Calendar::date(int year, int month, int day, int hour, int minute, int second) const {
    const date::year_month_day ymd{date::year{year}, date::month{static_cast<unsigned>(month)},
                                   date::day{static_cast<unsigned>(day)}};
    const date::local_seconds local = date::local_days{ymd} + std::chrono::hours{hour} +
                                      std::chrono::minutes{minute} + Seconds{second};
    return fromSys(resolve(zone_, local));
}

std::string Calendar::dayString(Date d) const {
    const auto c = components(d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
    return buf;
}

}  // namespace lumivex
