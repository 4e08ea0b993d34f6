#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/history/EventScope.h"
#include "lumivex/platform/time/Date.h"
#include "lumivex/present/review/ReviewRange.h"

namespace lumivex::review {

// One day's bar: that day's notices and the Leaves and Continues among the answers.
struct DayBar {
    Date day;
    std::int64_t total = 0;
    std::int64_t left = 0;
    std::int64_t continued = 0;
    bool operator==(const DayBar&) const = default;
};

// One entry of the legend of how notices were answered.
struct OutcomeSegment {
    enum class Ink { left, continued, none };
    std::string id;
    std::string label;
    std::int64_t count = 0;
    Ink ink = Ink::none;
    bool operator==(const OutcomeSegment&) const = default;
};

// Notices in one two-hour bin of the day, over the last 30 days.
struct HourBin {
    int id = 0;         // 0 … 11
    std::string label;  // the start hour, "0" … "22"
    int hourStart = 0;  // 0, 2 … 22
    std::int64_t count = 0;
    bool operator==(const HourBin&) const = default;
};

struct CategoryRow {
    CoarseCategoryID category = CoarseCategoryID::unknown;
    std::string name;  // as shown: "Flagged site" for blockedSite
    std::int64_t count = 0;
    bool operator==(const CategoryRow&) const = default;
};

// A label and a count, as in "Stayed away 4".
struct DefinitionPair {
    std::string label;
    std::int64_t count = 0;
    bool operator==(const DefinitionPair&) const = default;
};

// A text placed over one bar of the day chart.
struct BarLabel {
    std::size_t bar = 0;
    std::string text;
    bool operator==(const BarLabel&) const = default;
};

// Page one: nights and outcomes.
struct ReviewDaysPage {
    std::vector<DayBar> bars;  // oldest first, today last
    std::int64_t rangeTotal = 0;
    std::int64_t timesLeft = 0;
    std::string statsLabel;                 // "14 notices in range, 3 times left"
    std::optional<std::string> comparison;  // against the span of days before
    std::optional<std::string> daysInsight;
    std::string chartLabel;
    std::vector<BarLabel> countLabels;  // over the bars that carry their total
    std::vector<BarLabel> dateLabels;   // under every stride-th bar
    std::int64_t peak = 0;              // the busiest bar's total; the grid makes the ceiling
    std::vector<OutcomeSegment> segments;
    std::string outcomeLabel;
    bool operator==(const ReviewDaysPage&) const = default;
};

// Page two: when and categories.
struct ReviewHoursPage {
    std::vector<HourBin> hours;  // always 12
    std::int64_t hourTotal = 0;
    bool showsPattern = false;  // false: "Not enough notices yet to show a pattern."
    std::string hourLabel;
    std::optional<std::string> hourInsight;
    std::vector<CategoryRow> categories;  // at most five, largest first
    std::string categoryLabel;
    std::vector<DefinitionPair> leaveChecks;  // four rows, over every stored day
    bool operator==(const ReviewHoursPage&) const = default;
};

// Everything Review shows for one range at one moment.
struct ReviewSnapshot {
    ReviewRange range = ReviewRange::thirty;
    bool hasHistory = false;
    Date rangeStart;
    Date priorRangeStart;
    std::vector<Date> dayRange;  // oldest first, today last
    std::optional<std::string> warning;
    // The 30 nights before today for the sky's strip: bit i + 30 for the night i days from
    // today (i = −30 … −1), set when that day has a record, and when it is lit.
    std::uint32_t nightsCounted = 0;
    std::uint32_t nightsMarked = 0;
    ReviewDaysPage days;    // with history only
    ReviewHoursPage hours;  // with history only
    bool operator==(const ReviewSnapshot&) const = default;
};

}  // namespace lumivex::review
