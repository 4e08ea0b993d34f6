#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "lumivex/history/BetaDailyAggregate.h"
#include "lumivex/history/BetaEvent.h"
#include "lumivex/history/EventScope.h"
#include "lumivex/history/ReviewCounts.h"
#include "lumivex/platform/time/Calendar.h"

namespace lumivex::review {

// The read-only queries Review runs over the event history. Each is one pass over the daily
// counts (or the raw events) plus a sort of its small result; none writes anything.

using KindSet = std::set<BetaEventKind>;
using OutcomeSet = std::set<BetaEventOutcome>;

struct DayCount {
    Date day;
    std::int64_t count = 0;
    bool operator==(const DayCount&) const = default;
};

struct WeekdayHourCount {
    int weekday = 1;  // 1 = Sunday … 7 = Saturday
    int hourBin = 0;  // hour / 2: 0 … 11
    std::int64_t count = 0;
    bool operator==(const WeekdayHourCount&) const = default;
};

struct CategoryCount {
    CoarseCategoryID category = CoarseCategoryID::unknown;
    std::int64_t count = 0;
    bool operator==(const CategoryCount&) const = default;
};

// The kinds that count as a notice and as an answer to one.
const KindSet& noticeKinds();
const KindSet& answerKinds();

// Per-day sums of the counts of `kinds` from the start of the day of `since`, oldest day first;
// days without a count are absent.
std::vector<DayCount> dailyCounts(std::span<const BetaDailyAggregate> aggregates,
                                  const KindSet& kinds, Date since, const Calendar& calendar);

// Counts of `kinds` by weekday and two-hour bin, from the instant `since` on, over the raw
// events without repeated hold notices. Rows in no defined order.
std::vector<WeekdayHourCount> weekdayHourCounts(std::span<const BetaEvent> events,
                                                const KindSet& kinds, Date since,
                                                const Calendar& calendar);

// Per-category sums of `kinds` from the start of the day of `since`, largest first (equal
// counts in no promised order). Only aggregates whose scope names a category id count.
std::vector<CategoryCount> categoryCounts(std::span<const BetaDailyAggregate> aggregates,
                                          const KindSet& kinds, Date since,
                                          const Calendar& calendar);

// Notices and answers from the start of the day of `since`; with `until` given, only the days
// before the start of the day of `until`.
ReviewNoticeSplit noticeSplit(std::span<const BetaDailyAggregate> aggregates, Date since,
                              const Calendar& calendar, std::optional<Date> until = std::nullopt);

// Sum over every stored count of `kinds`; with `outcomes` given, only counts whose outcome is
// one of them.
std::int64_t count(std::span<const BetaDailyAggregate> aggregates, const KindSet& kinds,
                   const std::optional<OutcomeSet>& outcomes = std::nullopt);

// What Review shows as "notices in range": every answer, plus the notices nobody answered. It
// equals the larger of notices and answers.
std::int64_t rangeTotal(const ReviewNoticeSplit& split);
std::int64_t answered(const ReviewAnswerCounts& answers);

}  // namespace lumivex::review
