#include <limits>

#include "lumivex/model/Intent.h"

// Schedule switching: a mode's windows select it by themselves, and the mode selected before
// comes back when no window is open any more.

namespace lumivex {

std::optional<Intent::ScheduledMode> Intent::scheduled(Date at, const Calendar& calendar) const {
    for (const auto& m : modes()) {
        if (const ScheduleWindow* window = m.scheduledWindow(at, calendar)) {
            return ScheduledMode{&m, window};
        }
    }
    return std::nullopt;
}

std::int64_t Intent::scheduleLength(const ScheduleWindow& window) {
    // Stored windows may hold any integers; saturate instead of overflowing.
    std::int64_t length = 0;
    if (__builtin_sub_overflow(window.end, window.start, &length)) {
        return window.end > window.start ? std::numeric_limits<std::int64_t>::max()
                                         : std::numeric_limits<std::int64_t>::min();
    }
    if (window.start < window.end) return length;
    std::int64_t wrapped = 0;
    if (__builtin_add_overflow(length, std::int64_t{1440}, &wrapped)) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return wrapped;
}

std::optional<std::string> Intent::scheduleEdit(const ScheduleWindow& edited,
                                                const ScheduleWindow& replacing, Date at,
                                                const Calendar& calendar,
                                                const Localizer& localizer) {
    if (!replacing.contains(at, calendar)) return std::nullopt;
    if (scheduleLength(edited) <= scheduleLength(replacing)) return std::nullopt;
    return localizer.text(
        "This schedule is open right now, so it can be shortened but not extended. Lengthen it "
        "once it has closed.",
        "Rules: why a schedule window that is open now cannot be lengthened.");
}

void Intent::applySchedule(Date at, const Calendar& calendar) {
    if (const auto open = scheduled(at, calendar)) {
        const std::string modeID = open->mode->id;
        const Uuid windowID = open->window->id;
        if (enteredScheduleWindowID_ == windowID) return;
        if (!enteredScheduleWindowID_) {
            // Coming from outside every window. When the window's own mode is already selected
            // (typically a relaunch inside the window, whose selection was stored), the base kept
            // from the way in is still the mode to come back to.
            const bool keepStoredBase =
                activeModeID() == modeID && defaults_.string(Keys::baseGuardModeID).has_value();
            if (!keepStoredBase) defaults_.setString(Keys::baseGuardModeID, activeModeID());
        }
        enteredScheduleWindowID_ = windowID;
        selectMode(modeID, at);
        return;
    }

    if (!enteredScheduleWindowID_) return;
    enteredScheduleWindowID_.reset();
    const std::string base = defaults_.string(Keys::baseGuardModeID).value_or(activeModeID());
    if (!mode(base)) return;  // the base was deleted: the current mode stays selected
    selectMode(base, at);
}

}  // namespace lumivex
