#pragma once

#include <string>

#include "lumivex/platform/time/Date.h"

namespace date {
class time_zone;
}

namespace lumivex {

// The Gregorian calendar in one time zone. Follows daylight-saving days: adding a day keeps the
// time of day, and a day's start is its first instant even where local midnight does not exist.
class Calendar {
  public:
    struct DateComponents {
        int year = 0;
        int month = 0;  // 1…12
        int day = 0;    // 1…31
        int hour = 0;
        int minute = 0;
        int second = 0;
        int weekday = 0;  // 1 = Sunday … 7 = Saturday
    };

    // An IANA zone name ("Europe/Berlin"); empty for the system's current zone. An unknown name
    // falls back to UTC.
    explicit Calendar(const std::string& zoneName = "");
    static Calendar utc() { return Calendar("UTC"); }

    void setTimeZone(const std::string& zoneName);
    const std::string& timeZoneName() const { return zoneName_; }

    DateComponents components(Date d) const;
    int weekday(Date d) const { return components(d).weekday; }
    int hour(Date d) const { return components(d).hour; }
    int minute(Date d) const { return components(d).minute; }
    // Seconds east of UTC at `d`.
    long secondsFromGMT(Date d) const;

    Date startOfDay(Date d) const;
    Date addingDays(Date d, int days) const;
    // The instant of a local date and time; a time skipped by a clock change moves forward.
    Date date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const;
    bool isSameDay(Date a, Date b) const { return startOfDay(a) == startOfDay(b); }
    // Local "yyyy-MM-dd".
    std::string dayString(Date d) const;

  private:
    const date::time_zone* zone_ = nullptr;
    std::string zoneName_;
};

}  // namespace lumivex
