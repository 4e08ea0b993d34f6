#pragma once

#include <cstdint>

namespace lumivex {

// How the person answered: Leave, continue, wrong call, and stayed (dismissed or ignored).
struct ReviewAnswerCounts {
    std::int64_t left = 0;
    std::int64_t continuedIntentionally = 0;
    std::int64_t wrongCall = 0;
    std::int64_t stayed = 0;
    bool operator==(const ReviewAnswerCounts&) const = default;
};

// Notices shown and the answers given, over one range of days.
struct ReviewNoticeSplit {
    std::int64_t notices = 0;
    ReviewAnswerCounts answers;
    bool operator==(const ReviewNoticeSplit&) const = default;
};

}  // namespace lumivex
