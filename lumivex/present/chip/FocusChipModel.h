#pragma once

#include <optional>
#include <string>

#include "lumivex/platform/time/Date.h"
#include "lumivex/present/chip/FocusChipSnapshot.h"
#include "lumivex/present/countdown/NotchCountdown.h"

namespace lumivex {

// What the chip draws. The controller owns it and tells its surface after every change.
struct FocusChipModel {
    std::optional<FocusChipSnapshot> snapshot;
    std::optional<NotchCountdown> countdown;
    // From when the current countdown counts as newly shown.
    Date countdownSince;
    // Seconds left in the current work block or rest; 0 while waiting or without a snapshot.
    double remaining = 0;
    Date now;
    std::optional<std::string> announcement;
    std::optional<std::string> primaryChoiceTitle;

    FocusChipModel() = default;
    FocusChipModel(std::optional<FocusChipSnapshot> snapshot_,
                   std::optional<NotchCountdown> countdown_, Date now_,
                   std::optional<std::string> primaryChoiceTitle_)
        : snapshot(std::move(snapshot_)),
          countdown(std::move(countdown_)),
          countdownSince(now_),
          remaining(remainingAt(snapshot, now_)),
          now(now_),
          primaryChoiceTitle(std::move(primaryChoiceTitle_)) {}

    // Seconds from `at` to the end of the snapshot's block or rest, at least 0.
    static double remainingAt(const std::optional<FocusChipSnapshot>& snapshot, Date at) {
        if (!snapshot) return 0;
        const auto end = snapshot->interval.end();
        if (!end) return 0;
        const double left = *end - at;
        return left > 0 ? left : 0;
    }

    bool operator==(const FocusChipModel&) const = default;
};

}  // namespace lumivex
