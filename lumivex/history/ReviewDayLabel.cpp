// The label of one day in Review, in the locale's own arrangement.
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

#include "lumivex/history/BetaEventStore.h"

namespace lumivex {

namespace {

// `d` written by the locale's best pattern for an ICU date skeleton, in the calendar's zone; the
// plain "yyyy-MM-dd" when ICU cannot serve the locale.
std::string formatDay(Date d, const Calendar& calendar, const std::string& locale,
                      const char* skeleton) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status) || !generator) return calendar.dayString(d);
    const icu::UnicodeString pattern =
        generator->getBestPattern(icu::UnicodeString(skeleton), status);
    if (U_FAILURE(status)) return calendar.dayString(d);
    icu::SimpleDateFormat format(pattern, icuLocale, status);
    if (U_FAILURE(status)) return calendar.dayString(d);
    format.adoptTimeZone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZoneName())));
    icu::UnicodeString out;
    format.format(static_cast<UDate>(d.unixSeconds() * 1000.0), out);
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
