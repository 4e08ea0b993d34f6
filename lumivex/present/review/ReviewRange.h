#pragma once

#include <array>
#include <optional>
#include <string>

#include "lumivex/platform/text/Localizer.h"

namespace lumivex::review {

// The span of days Review looks at. Raw values are the number of days.
enum class ReviewRange { seven = 7, thirty = 30, ninety = 90 };

inline constexpr std::array<ReviewRange, 3> kAllReviewRanges = {
    ReviewRange::seven, ReviewRange::thirty, ReviewRange::ninety};

inline constexpr int days(ReviewRange range) {
    return static_cast<int>(range);
}
// Days from today to the first day of the range (−6, −29, −89).
inline constexpr int startOffset(ReviewRange range) {
    return 1 - days(range);
}
// Days from the range's first day to the first day of the span before it.
inline constexpr int priorOffset(ReviewRange range) {
    return -days(range);
}
// Every how many bars the day chart writes a date.
inline constexpr int dateLabelStride(ReviewRange range) {
    switch (range) {
        case ReviewRange::seven:
            return 1;
        case ReviewRange::thirty:
            return 5;
        case ReviewRange::ninety:
            return 14;
    }
    return 1;
}

// 7, 30 or 90 make a range; any other number none.
inline std::optional<ReviewRange> reviewRangeFromRaw(int raw) {
    for (auto range : kAllReviewRanges) {
        if (days(range) == raw) return range;
    }
    return std::nullopt;
}

// "30 days".
std::string label(ReviewRange range, const Localizer& localizer);

}  // namespace lumivex::review
