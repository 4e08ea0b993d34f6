// The label of one day in Review, in the locale's own arrangement.
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

#include "lumivex/history/BetaEventStore.h"

namespace lumivex {

std::string BetaEventStore::reviewDayLabel(Date d, const Calendar& calendar,
                                           const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status) || !generator) return calendar.dayString(d);
    // Full weekday, abbreviated month, day of the month in plain digits.
    const icu::UnicodeString pattern =
        generator->getBestPattern(icu::UnicodeString("EEEEMMMd"), status);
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

}  // namespace lumivex
