#pragma once

#include <optional>
#include <string>

#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// One running grant or hold as the chip, the tray and Home show it: a fixed start and length
// from which every reader computes the time left when it draws.
struct NotchCountdown {
    // How the time left is written: "9:42" for grants, "14 min" for holds.
    enum class Granularity { seconds, minutes };

    std::string label;     // "Continuing" or "Holding", already localised
    std::string subject;   // the target's display name
    std::string category;  // the target's presentation label, unchanged
    TimeInterval total = 0;
    TimeInterval observed = 0;  // seconds already used up at `at`
    Date at;
    Granularity granularity = Granularity::seconds;

    bool operator==(const NotchCountdown&) const = default;

    // The time left at `now`, rounded up to a whole second, never negative; an instant before
    // `at` counts as `at`.
    std::int64_t secondsLeft(Date now) const;
    // "9:42" (minutes not split into hours) or "14 min" (minutes rounded up).
    std::string time(Date now, const Localizer& localizer) const;
    // "Continuing Adult · 9:42", "Holding Adult · 14 min".
    std::string line(Date now, const Localizer& localizer) const;

    // Whether going from `from` to `to` starts a new countdown for the chip's expanded display:
    // another state or another target, not the same one issued again.
    static bool restartsDwell(const std::optional<NotchCountdown>& from,
                              const std::optional<NotchCountdown>& to);
};

}  // namespace lumivex
