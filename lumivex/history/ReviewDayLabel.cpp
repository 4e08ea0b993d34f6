// The label of one day in Review, in the locale's own arrangement.
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "lumivex/history/BetaEventStore.h"

namespace lumivex {

namespace {

// `d` written by the locale's best pattern for an ICU date skeleton, in the calendar's zone; the
// plain "yyyy-MM-dd" when ICU cannot serve the locale. Building a pattern generator costs far more
// than formatting, so the last formatter of each skeleton is kept per thread.
std::string formatDay(Date d, const Calendar& calendar, const std::string& locale,
                      const char* skeleton) {
    struct Kept {
        std::string locale;
        std::string skeleton;
        std::string zone;
        std::unique_ptr<icu::SimpleDateFormat> format;
    };
    thread_local std::vector<Kept> kept;
    auto it = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) {
        return k.locale == locale && k.skeleton == skeleton;
    });
    if (it == kept.end()) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale icuLocale(locale.c_str());
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(icuLocale, status));
        if (U_FAILURE(status) || !generator) return calendar.dayString(d);
        const icu::UnicodeString pattern =
            generator->getBestPattern(icu::UnicodeString(skeleton), status);
        if (U_FAILURE(status)) return calendar.dayString(d);
        auto format = std::make_unique<icu::SimpleDateFormat>(pattern, icuLocale, status);
        if (U_FAILURE(status)) return calendar.dayString(d);
        if (kept.size() >= 8) kept.erase(kept.begin());
        kept.push_back({locale, skeleton, {}, std::move(format)});
        it = std::prev(kept.end());
    }
    if (it->zone != calendar.timeZoneName()) {
        it->format->adoptTimeZone(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZoneName())));
        it->zone = calendar.timeZoneName();
    }
    icu::UnicodeString out;
    it->format->format(static_cast<UDate>(d.unixSeconds() * 1000.0), out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

}  // namespace

std::string BetaEventStore::reviewDayLabel(Date d, const Calendar& calendar,
                                           const std::string& locale) {
    // Full weekday, abbreviated month, day of the month in plain digits.
    return formatDay(d, calendar, locale, "EEEEMMMd");
}

std::string BetaEventStore::reviewShortDayLabel(Date d, const Calendar& calendar,
                                                const std::string& locale) {
    // Abbreviated month and day of the month.
    return formatDay(d, calendar, locale, "MMMd");
}

}  // namespace lumivex
