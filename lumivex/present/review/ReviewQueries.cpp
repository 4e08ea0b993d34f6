#include "lumivex/present/review/ReviewQueries.h"

#include <algorithm>
#include <array>
#include <map>

#include "lumivex/history/BetaEventStore.h"

namespace lumivex::review {

const KindSet& noticeKinds() {
    static const KindSet kinds(BetaEventStore::kNoticeKinds.begin(),
                               BetaEventStore::kNoticeKinds.end());
    return kinds;
}

const KindSet& answerKinds() {
    static const KindSet kinds(BetaEventStore::kAnswerKinds.begin(),
                               BetaEventStore::kAnswerKinds.end());
    return kinds;
}

std::vector<DayCount> dailyCounts(std::span<const BetaDailyAggregate> aggregates,
                                  const KindSet& kinds, Date since, const Calendar& calendar) {
    const Date start = calendar.startOfDay(since);
    std::map<Date, std::int64_t> totals;
    for (const auto& aggregate : aggregates) {
        if (!kinds.contains(aggregate.kind) || aggregate.day < start) continue;
        totals[aggregate.day] += aggregate.count;
    }
    std::vector<DayCount> out;
    out.reserve(totals.size());
    for (const auto& [day, total] : totals) out.push_back({day, total});
    return out;
}

std::vector<WeekdayHourCount> weekdayHourCounts(std::span<const BetaEvent> events,
                                                const KindSet& kinds, Date since,
                                                const Calendar& calendar) {
    // Only the events that can count are copied before the hold re-summons are removed.
    std::vector<BetaEvent> candidates;
    for (const auto& event : events) {
        const bool holdAnswer = event.kind == BetaEventKind::ambientHoldAnswered;
        if (kinds.contains(event.kind) || holdAnswer) candidates.push_back(event);
    }
    std::array<std::array<std::int64_t, 12>, 7> grid{};
    for (const auto& event : BetaEventStore::withoutHoldResummons(std::move(candidates))) {
        if (!kinds.contains(event.kind) || event.at < since) continue;
        const auto parts = calendar.components(event.at);
        if (parts.weekday < 1 || parts.weekday > 7 || parts.hour < 0 || parts.hour > 23) continue;
        grid[static_cast<std::size_t>(parts.weekday - 1)]
            [static_cast<std::size_t>(parts.hour / 2)]++;
    }
    std::vector<WeekdayHourCount> out;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        for (int bin = 0; bin < 12; ++bin) {
            const auto n =
                grid[static_cast<std::size_t>(weekday - 1)][static_cast<std::size_t>(bin)];
            if (n > 0) out.push_back({weekday, bin, n});
        }
    }
    return out;
}

std::vector<CategoryCount> categoryCounts(std::span<const BetaDailyAggregate> aggregates,
                                          const KindSet& kinds, Date since,
                                          const Calendar& calendar) {
    const Date start = calendar.startOfDay(since);
    std::map<CoarseCategoryID, std::int64_t> totals;
    for (const auto& aggregate : aggregates) {
        if (!kinds.contains(aggregate.kind) || aggregate.day < start) continue;
        const auto& scope = aggregate.scope;
        if (!scope || scope->kind != EventScope::Kind::category || !scope->identifier) continue;
        const auto id = fromRaw<CoarseCategoryID>(*scope->identifier);
        if (!id) continue;
        totals[*id] += aggregate.count;
    }
    std::vector<CategoryCount> out;
    out.reserve(totals.size());
    for (const auto& [id, total] : totals) out.push_back({id, total});
    std::stable_sort(out.begin(), out.end(), [](const CategoryCount& a, const CategoryCount& b) {
        return a.count > b.count;
    });
    return out;
}

ReviewNoticeSplit noticeSplit(std::span<const BetaDailyAggregate> aggregates, Date since,
                              const Calendar& calendar, std::optional<Date> until) {
    ReviewNoticeSplit split;
    const Date start = calendar.startOfDay(since);
    const std::optional<Date> end =
        until ? std::optional<Date>(calendar.startOfDay(*until)) : std::nullopt;
    for (const auto& aggregate : aggregates) {
        if (aggregate.day < start || (end && !(aggregate.day < *end))) continue;
        if (noticeKinds().contains(aggregate.kind)) {
            split.notices += aggregate.count;
            continue;
        }
        if (!answerKinds().contains(aggregate.kind) || !aggregate.outcome) continue;
        switch (*aggregate.outcome) {
            case BetaEventOutcome::leftTarget:
                split.answers.left += aggregate.count;
                break;
            case BetaEventOutcome::continuedIntentionally:
                split.answers.continuedIntentionally += aggregate.count;
                break;
            case BetaEventOutcome::wrongCall:
                split.answers.wrongCall += aggregate.count;
                break;
            case BetaEventOutcome::dismissed:
            case BetaEventOutcome::ignored:
                split.answers.stayed += aggregate.count;
                break;
            default:
                break;
        }
    }
    return split;
}

std::int64_t count(std::span<const BetaDailyAggregate> aggregates, const KindSet& kinds,
                   const std::optional<OutcomeSet>& outcomes) {
    std::int64_t total = 0;
    for (const auto& aggregate : aggregates) {
        if (!kinds.contains(aggregate.kind)) continue;
        if (outcomes && (!aggregate.outcome || !outcomes->contains(*aggregate.outcome))) continue;
        total += aggregate.count;
    }
    return total;
}

std::int64_t answered(const ReviewAnswerCounts& answers) {
    return answers.left + answers.continuedIntentionally + answers.wrongCall + answers.stayed;
}

std::int64_t rangeTotal(const ReviewNoticeSplit& split) {
    const std::int64_t a = answered(split.answers);
    return a + std::max<std::int64_t>(0, split.notices - a);
}

}  // namespace lumivex::review
