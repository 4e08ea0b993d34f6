#include "lumivex/present/countdown/NotchCountdown.h"

#include <cmath>
#include <cstdio>

namespace lumivex {

std::int64_t NotchCountdown::secondsLeft(Date now) const {
    const TimeInterval elapsed = std::max(0.0, now - at);
    const TimeInterval left = std::max(0.0, total - observed - elapsed);
    if (!std::isfinite(left)) return 0;
    // A countdown shows its full length during its first second.
    return static_cast<std::int64_t>(std::ceil(left));
}

std::string NotchCountdown::time(Date now, const Localizer& localizer) const {
    const std::int64_t left = secondsLeft(now);
    if (granularity == Granularity::seconds) {
        char text[48];
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(left / 60),
                      static_cast<long long>(left % 60));
        return text;
    }
    const std::int64_t minutes = (left + 59) / 60;
    return localizer.plural("%lld min",
                            "A length in whole minutes, as in \"Rest 5 min\" and \"Holding Adult · "
                            "14 min\".",
                            minutes);
}

std::string NotchCountdown::line(Date now, const Localizer& localizer) const {
    return localizer.format("%@ %@ · %@",
                            "A countdown line: the state (\"Holding\", \"Continuing\"), the "
                            "category and the time left (\"14 min\", \"9:42\"). Reorder with "
                            "%1$@, %2$@ and %3$@ when the language needs it.",
                            {label, subject, time(now, localizer)});
}

bool NotchCountdown::restartsDwell(const std::optional<NotchCountdown>& from,
                                   const std::optional<NotchCountdown>& to) {
    if (!to) return false;
    if (!from) return true;
    if (from->label != to->label) return true;
    return from->category != to->category;
}

}  // namespace lumivex
