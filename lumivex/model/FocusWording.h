#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "lumivex/model/AppState.h"
#include "lumivex/model/FocusCycleState.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// The words that say where a Focus stands, shared by Home, the menu-bar panel, the notch chip,
// Rules, the moon caption and Review so that one state reads the same everywhere. The views build
// one from the engine's published state each time they draw. Every text is computed from the
// fields, the arguments and the localizer alone; nothing changes. Times of day are the locale's
// short time in the calendar's time zone.
struct FocusWording {
    // Joins the parts of one line in every language: blank, middle dot, blank.
    static constexpr std::string_view kSeparator = " \xC2\xB7 ";

    struct Readout {
        std::string head;
        std::string tail;  // begins with the separator unless empty
        bool operator==(const Readout&) const = default;
    };

    AppState state = AppState::idle;
    // Where a structured Focus stands; none for one stretch and when no Focus runs.
    std::optional<FocusCycleState> cycle;
    std::optional<Date> pausedUntil;  // none for a pause without an end
    std::optional<Date> guardStartedAt;
    std::optional<Date> guardEndsAt;  // none for a Focus without an end
    std::string name;                 // the running Focus's name
    std::string alwaysOn;             // the Always on line

    // Home's status line.
    std::string restLine(const Localizer& localizer, const Calendar& calendar) const;
    // The Focus's name with its block, rest or wait.
    std::string runningLabel(const Localizer& localizer) const;
    // Home's Focus readout at `now`; none with neither a cycle nor a start.
    std::optional<Readout> focusReadout(Date now, const Localizer& localizer,
                                        const Calendar& calendar) const;
    // The end column of Home's readout.
    std::string readoutEnds(const Localizer& localizer, const Calendar& calendar) const;
    // The end of the current block or rest; none at an edge. The last block runs to the Focus's
    // end when that is later.
    std::optional<Date> intervalEnd(const FocusCycleState& state) const;
    // Time left until the Focus's end when it has one after the start, else time since the start.
    std::string clockText(Date at, Date startedAt) const;

    // "9:42" under an hour, "1:02:05" from an hour on; whole seconds rounded half away from zero.
    // Not localised. Negative and non-finite values read as 0.
    static std::string clock(double seconds);
    // How much of the moon is lit, in words.
    static std::string litFraction(std::int64_t lit, std::int64_t total,
                                   const Localizer& localizer);
    // "Always on · Adult, Gambling" in vocabulary order, or the exact-rule or nothing-chosen line.
    static std::string alwaysOnLine(const std::set<std::string, std::less<>>& categories,
                                    std::int64_t exactRules, const Localizer& localizer);
    static std::string categoryCount(std::int64_t count, const Localizer& localizer);
    // "2 categories · 1 app", or "Nothing interrupts yet".
    static std::string ruleSummary(std::int64_t categories, std::int64_t sites, std::int64_t apps,
                                   const Localizer& localizer);
};

}  // namespace lumivex
