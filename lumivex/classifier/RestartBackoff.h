#pragma once

#include <algorithm>
#include <vector>

namespace lumivex {

// The pauses before each restart of the accurate tier, and how many starts failed in a row.
struct RestartBackoff {
    std::vector<double> delays;  // seconds
    int consecutiveFailures = 0;

    // 10, 30, 90 and 270 s, then 600 s for every further failure.
    static RestartBackoff standard() { return {{10, 30, 90, 270, 600}, 0}; }

    // The pause before the next restart: the entry for the failure count, the last one beyond it.
    double nextDelay() const {
        if (delays.empty()) return 0;
        const auto index = std::min<std::size_t>(
            static_cast<std::size_t>(std::max(consecutiveFailures, 0)), delays.size() - 1);
        return delays[index];
    }

    bool operator==(const RestartBackoff&) const = default;
};

}  // namespace lumivex
