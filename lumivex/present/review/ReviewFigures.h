#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lumivex/history/BetaDailyAggregate.h"
#include "lumivex/history/BetaEvent.h"
#include "lumivex/history/ReviewCounts.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/review/ReviewRange.h"
#include "lumivex/present/review/ReviewSnapshot.h"

namespace lumivex::review {

// The figures and texts of Review, each computed from the history as it stands; ReviewModel
// puts them together and keeps the last result while nothing it depends on changed.

using DayLabel = std::function<std::string(Date)>;

// The first day of the range (`now` when the calendar cannot form it), the first day of the
// span of the same length before it, and the range's days, oldest first with today last.
Date rangeStart(ReviewRange range, Date now, const Calendar& calendar);
Date priorRangeStart(ReviewRange range, Date now, const Calendar& calendar);
std::vector<Date> dayRange(ReviewRange range, Date now, const Calendar& calendar);

// One bar per day of `days` (ascending): that day's notices, Leaves and Continues; the last bar
// also takes anything dated later.
std::vector<DayBar> dayBars(std::span<const BetaDailyAggregate> aggregates,
                            std::span<const Date> days);
// The oldest bar with the largest total; none without bars.
std::optional<std::size_t> busiestBar(std::span<const DayBar> bars);

// "14 notices — 5 more than the 7 days before."; none when the span before had nothing.
std::optional<std::string> comparisonLine(std::int64_t current, std::int64_t prior, int rangeDays,
                                          const Localizer& localizer);
std::optional<std::string> daysInsight(std::span<const DayBar> bars, Date startOfToday,
                                       const DayLabel& dayLabel, const Localizer& localizer);
std::string dayChartLabel(std::span<const DayBar> bars, std::int64_t total,
                          const DayLabel& dayLabel, const Localizer& localizer);
std::string statsLabel(std::int64_t total, std::int64_t timesLeft, const Localizer& localizer);

std::vector<OutcomeSegment> outcomeSegments(const ReviewNoticeSplit& split,
                                            const Localizer& localizer);
std::string outcomeLabel(std::span<const OutcomeSegment> segments, const Localizer& localizer);

// The 12 two-hour bins of the notices of the 30 days before `now`, whatever the range.
std::vector<HourBin> hourBins(std::span<const BetaEvent> events, Date now,
                              const Calendar& calendar);
std::string timeOfDayLabel(int hour, const Localizer& localizer);
// The hour ring's numerals at midnight, 6, noon and 18, on the locale's clock: "0", "6", "12",
// "18" or "12 AM", "6 AM", "12 PM", "6 PM".
std::array<std::string, 4> hourRingNumerals(const Localizer& localizer);
// A whole hour (0 to 24) on the locale's clock, as the ring writes it: "14:00" or "2 PM".
std::string hourOfDay(int hour, const Localizer& localizer);
std::string hourLabel(std::span<const HourBin> bins, std::int64_t total,
                      const Localizer& localizer);
std::optional<std::string> hourInsight(std::span<const HourBin> bins, const Localizer& localizer);

// The range's five categories with most notices, with their names as shown.
std::vector<CategoryRow> topCategories(std::span<const BetaDailyAggregate> aggregates, Date since,
                                       const Calendar& calendar, const Localizer& localizer);
std::string categoryLabel(std::span<const CategoryRow> rows, const Localizer& localizer);

// What happened after a Leave, over every stored day.
std::vector<DefinitionPair> leaveChecks(std::span<const BetaDailyAggregate> aggregates,
                                        const Localizer& localizer);

// The localised ", " that joins the items of an accessibility label.
std::string listSeparator(const Localizer& localizer);

}  // namespace lumivex::review
