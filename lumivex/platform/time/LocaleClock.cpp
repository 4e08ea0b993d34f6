#include "lumivex/platform/time/LocaleClock.h"

#include <cctype>
#include <cstdlib>

#include "lumivex/platform/time/Calendar.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

bool uses24HourClock(const Localizer& localizer) {
    // 13:05 in UTC: a 24-hour clock writes the hour as 13, a 12-hour one as 1.
    const std::string time =
        localizer.shortTime(Date::fromUnix(13 * 3600 + 5 * 60), Calendar::utc());
    return time.find("13") != std::string::npos;
}

std::string environmentLocale() {
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string locale(value);
        // "de_DE.UTF-8@euro" → "de_DE"
        locale = locale.substr(0, locale.find_first_of(".@"));
        if (locale.empty() || locale == "C" || locale == "POSIX" || locale.size() > 32) break;
        bool plain = true;
        for (const char c : locale) {
            plain &= std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
        }
        if (plain) return locale;
        break;
    }
    return "en_US";
}

}  // namespace lumivex
