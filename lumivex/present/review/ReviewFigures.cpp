#include "lumivex/present/review/ReviewFigures.h"

#include "lumivex/platform/time/LocaleClock.h"

#include <algorithm>
#include <array>

#include "lumivex/model/Intent.h"
#include "lumivex/present/review/ReviewQueries.h"

namespace lumivex::review {

namespace {

using Args = std::vector<FormatArg>;

}  // namespace

Date rangeStart(ReviewRange range, Date now, const Calendar& calendar) {
    return calendar.addingDays(calendar.startOfDay(now), startOffset(range));
}

Date priorRangeStart(ReviewRange range, Date now, const Calendar& calendar) {
    return calendar.addingDays(rangeStart(range, now, calendar), priorOffset(range));
}

std::vector<Date> dayRange(ReviewRange range, Date now, const Calendar& calendar) {
    const Date today = calendar.startOfDay(now);
    std::vector<Date> out;
    out.reserve(static_cast<std::size_t>(days(range)));
    for (int k = 1 - days(range); k <= 0; ++k) out.push_back(calendar.addingDays(today, k));
    return out;
}

std::vector<DayBar> dayBars(std::span<const BetaDailyAggregate> aggregates,
                            std::span<const Date> days) {
    // One pass: each count lands on the last day it is not before, which is the difference of
    // the running totals "since this day" and "since the next day".
    std::vector<DayBar> bars;
    bars.reserve(days.size());
    for (Date d : days) bars.push_back({d, 0, 0, 0});
    if (days.empty()) return bars;
    for (const auto& aggregate : aggregates) {
        const auto after = std::upper_bound(days.begin(), days.end(), aggregate.day);
        if (after == days.begin()) continue;
        auto& bar = bars[static_cast<std::size_t>(after - days.begin() - 1)];
        if (noticeKinds().contains(aggregate.kind)) {
            bar.total += aggregate.count;
        } else if (answerKinds().contains(aggregate.kind) && aggregate.outcome) {
            if (*aggregate.outcome == BetaEventOutcome::leftTarget) bar.left += aggregate.count;
            if (*aggregate.outcome == BetaEventOutcome::continuedIntentionally)
                bar.continued += aggregate.count;
        }
    }
    for (auto& bar : bars) {
        bar.total = std::max<std::int64_t>(0, bar.total);
        bar.left = std::max<std::int64_t>(0, bar.left);
        bar.continued = std::max<std::int64_t>(0, bar.continued);
    }
    return bars;
}

std::optional<std::size_t> busiestBar(std::span<const DayBar> bars) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (!best || bars[i].total > bars[*best].total) best = i;
    }
    return best;
}

std::optional<std::string> comparisonLine(std::int64_t current, std::int64_t prior, int rangeDays,
                                          const Localizer& localizer) {
    if (prior == 0) return std::nullopt;
    if (current == prior) {
        return localizer.plural(
            "%lld notices \xE2\x80\x94 same as the %lld days before.",
            "Review headline. Plural on the first number (notices in range); the second is the "
            "range in days.",
            current, Args{current, std::int64_t{rangeDays}});
    }
    if (current > prior) {
        return localizer.plural(
            "%lld notices \xE2\x80\x94 %lld more than the %lld days before.",
            "Review headline. Plural on the first number (notices in range); then how many more, "
            "then the range in days.",
            current, Args{current, current - prior, std::int64_t{rangeDays}});
    }
    return localizer.plural(
        "%lld notices \xE2\x80\x94 %lld fewer than the %lld days before.",
        "Review headline. Plural on the first number (notices in range); then how many fewer, "
        "then the range in days.",
        current, Args{current, prior - current, std::int64_t{rangeDays}});
}

std::optional<std::string> daysInsight(std::span<const DayBar> bars, Date startOfToday,
                                       const DayLabel& dayLabel, const Localizer& localizer) {
    const auto withNotices =
        std::count_if(bars.begin(), bars.end(), [](const DayBar& b) { return b.total >= 1; });
    if (withNotices < 2) return std::nullopt;
    const auto busiest = busiestBar(bars);
    if (!busiest || bars[*busiest].total == 0) return std::nullopt;
    std::optional<std::size_t> quietest;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (bars[i].total < 1 || bars[i].day == startOfToday) continue;
        if (!quietest || bars[i].total < bars[*quietest].total) quietest = i;
    }
    if (!quietest || bars[*quietest].day == bars[*busiest].day) return std::nullopt;
    return localizer.format(
        "Busiest: %@ (%lld) \xC2\xB7 quietest full day: %@.",
        "Review, under the day chart: the busiest date and its notices, then "
        "the quietest full day.",
        Args{dayLabel(bars[*busiest].day), bars[*busiest].total, dayLabel(bars[*quietest].day)});
}

std::string dayChartLabel(std::span<const DayBar> bars, std::int64_t total,
                          const DayLabel& dayLabel, const Localizer& localizer) {
    const auto busiest = busiestBar(bars);
    if (busiest && bars[*busiest].total > 0) {
        return localizer.format(
            "Notices per day, %lld total, peak %@ %lld",
            "VoiceOver label of Review's day chart. %2$@ is the busiest date, then its notices.",
            Args{total, dayLabel(bars[*busiest].day), bars[*busiest].total});
    }
    return localizer.format("Notices per day, %lld total", "VoiceOver label of Review's day chart.",
                            Args{total});
}

std::string statsLabel(std::int64_t total, std::int64_t timesLeft, const Localizer& localizer) {
    return localizer.format("%lld notices in range, %lld times left",
                            "VoiceOver label of Review's headline numbers.",
                            Args{total, timesLeft});
}

std::vector<OutcomeSegment> outcomeSegments(const ReviewNoticeSplit& split,
                                            const Localizer& localizer) {
    using Ink = OutcomeSegment::Ink;
    std::vector<OutcomeSegment> out = {
        {"left", localizer.text("Left", "Review legend: notices the person left."),
         split.answers.left, Ink::left},
        {"continued",
         localizer.text("Continued deliberately",
                        "Review legend: notices the person continued past."),
         split.answers.continuedIntentionally, Ink::continued},
        {"wrong", localizer.text("Wrong call", "Review legend: notices the person called wrong."),
         split.answers.wrongCall, Ink::none},
        {"stayed",
         localizer.text("Stayed", "Review legend: notices after which the person stayed."),
         split.answers.stayed, Ink::none},
    };
    const std::int64_t unanswered =
        std::max<std::int64_t>(0, split.notices - answered(split.answers));
    if (unanswered > 0) {
        out.push_back({"noAnswer",
                       localizer.text("No answer", "Review legend: notices nobody answered."),
                       unanswered, Ink::none});
    }
    return out;
}

std::string listSeparator(const Localizer& localizer) {
    return localizer.text(", ",
                          "Separator between the items of a Review accessibility label. Chinese "
                          "and Japanese use \xE3\x80\x81 with no space.");
}

namespace {

template <class Row, class Describe>
std::string joined(std::span<const Row> rows, const Localizer& localizer, Describe describe) {
    const std::string separator = listSeparator(localizer);
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) out += separator;
        out += describe(rows[i]);
    }
    return out;
}

}  // namespace

std::string outcomeLabel(std::span<const OutcomeSegment> segments, const Localizer& localizer) {
    const std::string list = joined(segments, localizer, [](const OutcomeSegment& s) {
        return s.label + " " + std::to_string(s.count);
    });
    return localizer.format("Outcome split: %@",
                            "VoiceOver label of Review's legend: each answer and its count.",
                            Args{list});
}

std::vector<HourBin> hourBins(std::span<const BetaEvent> events, Date now,
                              const Calendar& calendar) {
    constexpr TimeInterval kThirtyDays = 2'592'000;
    std::array<std::int64_t, 12> sums{};
    for (const auto& row : weekdayHourCounts(events, noticeKinds(), now - kThirtyDays, calendar)) {
        if (row.hourBin >= 0 && row.hourBin < 12)
            sums[static_cast<std::size_t>(row.hourBin)] += row.count;
    }
    std::vector<HourBin> bins;
    bins.reserve(12);
    for (int i = 0; i < 12; ++i) {
        bins.push_back({i, std::to_string(2 * i), 2 * i, sums[static_cast<std::size_t>(i)]});
    }
    return bins;
}

std::string hourOfDay(int hour, const Localizer& localizer) {
    if (uses24HourClock(localizer)) {
        return localizer.format("%lld:00", "Review: a whole hour on the 24-hour clock (0 to 24).",
                                Args{std::int64_t{hour}});
    }
    const int h = hour % 24;
    const std::int64_t shown = h % 12 == 0 ? 12 : h % 12;
    if (h < 12) {
        return localizer.format(
            "%lld AM",
            "Review's hour ring on a 12-hour clock: an hour before noon. %lld is 12 or 6.",
            Args{shown});
    }
    return localizer.format(
        "%lld PM", "Review's hour ring on a 12-hour clock: an hour after noon. %lld is 12 or 6.",
        Args{shown});
}

std::array<std::string, 4> hourRingNumerals(const Localizer& localizer) {
    if (uses24HourClock(localizer)) return {"0", "6", "12", "18"};
    const char* am = "Review's hour ring on a 12-hour clock: an hour before noon. %lld is 12 or 6.";
    const char* pm = "Review's hour ring on a 12-hour clock: an hour after noon. %lld is 12 or 6.";
    return {localizer.format("%lld AM", am, Args{std::int64_t{12}}),
            localizer.format("%lld AM", am, Args{std::int64_t{6}}),
            localizer.format("%lld PM", pm, Args{std::int64_t{12}}),
            localizer.format("%lld PM", pm, Args{std::int64_t{6}})};
}

std::string timeOfDayLabel(int hour, const Localizer& localizer) {
    constexpr std::string_view comment =
        "Review, a time of day placed mid-sentence in a VoiceOver label (\"peak overnight\").";
    if (hour <= 4) return localizer.text("overnight", comment);
    if (hour <= 11) return localizer.text("morning", comment);
    if (hour <= 16) return localizer.text("afternoon", comment);
    if (hour <= 20) return localizer.text("evening", comment);
    return localizer.text("late evening", comment);
}

namespace {

std::optional<std::size_t> peakBin(std::span<const HourBin> bins) {
    std::optional<std::size_t> peak;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        if (!peak || bins[i].count > bins[*peak].count) peak = i;
    }
    return peak;
}

}  // namespace

std::string hourLabel(std::span<const HourBin> bins, std::int64_t total,
                      const Localizer& localizer) {
    const auto peak = peakBin(bins);
    if (peak && bins[*peak].count > 0) {
        return localizer.format("Notices by hour of day, %lld total, peak %@",
                                "VoiceOver label of Review's hour ring. %@ is a time of day.",
                                Args{total, timeOfDayLabel(bins[*peak].hourStart, localizer)});
    }
    return localizer.format("Notices by hour of day, %lld total",
                            "VoiceOver label of Review's hour ring.", Args{total});
}

std::optional<std::string> hourInsight(std::span<const HourBin> bins, const Localizer& localizer) {
    const auto peak = peakBin(bins);
    if (!peak) return std::nullopt;
    const std::int64_t p = bins[*peak].count;
    if (p < 2) return std::nullopt;
    int low = bins[*peak].hourStart;
    int high = low;
    for (const auto& bin : bins) {
        const int distance = bin.hourStart - bins[*peak].hourStart;
        if (distance != 2 && distance != -2) continue;
        // At least 0.7 of the peak, in whole numbers: 10 × count ≥ 7 × peak.
        if (10 * bin.count < 7 * p) continue;
        low = std::min(low, bin.hourStart);
        high = std::max(high, bin.hourStart);
    }
    // The span stays on one line: no break inside an hour ("4 PM") nor after the dash, so a
    // narrow column never leaves "PM." alone on a line of its own.
    const auto glued = [](std::string hour) {
        for (std::size_t at = hour.find(' '); at != std::string::npos; at = hour.find(' ', at))
            hour.replace(at, 1, "\u00A0");
        return hour;
    };
    return localizer.format(
        "Most notices land around %@\xE2\x80\x93%@.",
        "Review, under the hour ring: a two-to-four-hour span. Each %@ is an hour of the day.",
        Args{glued(hourOfDay(low, localizer)), "\u2060" + glued(hourOfDay(high + 2, localizer))});
}

std::vector<CategoryRow> topCategories(std::span<const BetaDailyAggregate> aggregates, Date since,
                                       const Calendar& calendar, const Localizer& localizer) {
    std::vector<CategoryRow> rows;
    for (const auto& row : categoryCounts(aggregates, noticeKinds(), since, calendar)) {
        if (rows.size() == 5) break;
        const auto name = categoryName(row.category);
        const std::string label = name ? std::string(*name) : std::string("Unknown category");
        rows.push_back({row.category, Intent::displayName(label, localizer), row.count});
    }
    return rows;
}

std::string categoryLabel(std::span<const CategoryRow> rows, const Localizer& localizer) {
    const std::string list = joined(rows, localizer, [](const CategoryRow& r) {
        return r.name + " " + std::to_string(r.count);
    });
    return localizer.format("Notices by category: %@",
                            "VoiceOver label of Review's category list: each category and its "
                            "notices.",
                            Args{list});
}

std::vector<DefinitionPair> leaveChecks(std::span<const BetaDailyAggregate> aggregates,
                                        const Localizer& localizer) {
    constexpr std::string_view comment = "Review, after a leave: a count that follows.";
    return {
        {localizer.text("Leaves checked", comment),
         count(aggregates, {BetaEventKind::outcomeWindowStarted})},
        {localizer.text("Stayed away", comment),
         count(aggregates, {BetaEventKind::outcomeWindowClosed},
               OutcomeSet{BetaEventOutcome::noRecurrenceObserved, BetaEventOutcome::success})},
        {localizer.text("Came back within 10 minutes", comment),
         count(aggregates, {BetaEventKind::sameCategoryRecurredWithin10Minutes})},
        {localizer.text("Check cut short", comment),
         count(aggregates, {BetaEventKind::outcomeWindowClosed},
               OutcomeSet{BetaEventOutcome::inconclusive})},
    };
}

}  // namespace lumivex::review
