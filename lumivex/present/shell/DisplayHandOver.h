#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumivex/engine/policy/GrantStreakClock.h"
#include "lumivex/platform/storage/Result.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// A running Focus as it stood when the display went away.
struct CarriedFocus {
    Date startedAt;
    std::optional<Date> endsAt;  // its planned end, held or armed
    bool typedTask = false;      // the current typed task is this Focus's
    // A pause the person took: when it began and when it ends.
    std::optional<Date> pausedAt;
    std::optional<Date> pausedUntil;

    bool operator==(const CarriedFocus&) const = default;
};

// The main window as the person left it: its place (the frame's top left), the size of its
// content, and whether it was maximised and shown at all.
struct CarriedWindow {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    bool shown = true;

    bool operator==(const CarriedWindow&) const = default;
};

// What the app hands across its own start for the display (the process starts itself again in
// place and waits for the display to come back): a start for the display is no quit, and the
// person finds everything as they had it. Grants, holds and doors carry as after any relaunch
// (the engine's rows); the running Focus, the window and the day's Continues of each door (which
// live in memory alone, so that a relaunch after a quit starts them from zero) carry here. The text
// travels in the new start's environment alone, so nothing of it is left behind for a later launch.
// The new start reads it as outside input: it must come from this very process and no later than
// now, and every value is checked before anything uses it.
struct DisplayHandOver {
    // The longest text read: the longest hand-over there can be fits, and stays well within what
    // one string of a new process's environment may hold (128 KiB).
    static constexpr std::size_t kLongest = 32 * 1024;
    // How far the writing may seem to lie ahead of the reading (a clock set a little back).
    static constexpr double kClockSlack = 60;
    // The largest coordinate or side of a window taken.
    static constexpr int kLargestSide = 32767;
    // The most doors whose Continues are carried: those with the most grants of the day.
    static constexpr std::size_t kMostDoors = 64;
    // The longest ladder key (in bytes) and the highest count of a door taken.
    static constexpr std::size_t kLongestKey = 128;
    static constexpr std::int64_t kHighestCount = 100'000;

    std::int64_t process = 0;  // the process that wrote it
    Date writtenAt;
    std::optional<CarriedFocus> focus;
    std::optional<CarriedWindow> window;
    // Each door's Continues, by its ladder key. Written are only the doors whose day's window is
    // open at the writing and whose clock checks out, kMostDoors at most.
    ContinueClocks continues;

    std::string write() const;
    // The hand-over `text` holds, when process `process` wrote it no later than `now` and every
    // value in it checks out; otherwise an error saying why it was refused.
    static Result<DisplayHandOver> read(std::string_view text, std::int64_t process, Date now);

    bool operator==(const DisplayHandOver&) const = default;
};

}  // namespace lumivex
