#include "lumivex/history/AggregateRebuild.h"

#include <algorithm>
#include <unordered_map>

#include "lumivex/history/BetaEventStore.h"

namespace lumivex {

namespace {

// A row's key, pointing at the scope of the event that first had it.
struct AggregateKey {
    double day;
    BetaEventKind kind;
    const std::optional<EventScope>* scope;
    std::optional<BetaEventOutcome> outcome;
    bool operator==(const AggregateKey& o) const {
        return day == o.day && kind == o.kind && outcome == o.outcome && *scope == *o.scope;
    }
};

struct AggregateKeyHash {
    std::size_t operator()(const AggregateKey& k) const noexcept {
        std::size_t h = std::hash<double>{}(k.day);
        h = h * 31 + static_cast<std::size_t>(k.kind);
        h = h * 31 + std::hash<std::optional<EventScope>>{}(*k.scope);
        h = h * 31 + (k.outcome ? static_cast<std::size_t>(*k.outcome) + 1 : 0);
        return h;
    }
};

}  // namespace

std::vector<const BetaEvent*> holdFilteredTimeline(const std::vector<BetaEvent>& events) {
    constexpr TimeInterval kResummonWindow = 600;
    std::vector<const BetaEvent*> order;
    order.reserve(events.size());
    for (const auto& e : events) order.push_back(&e);
    const auto earlier = [](const BetaEvent* a, const BetaEvent* b) { return a->at < b->at; };
    if (!std::is_sorted(order.begin(), order.end(), earlier))
        std::stable_sort(order.begin(), order.end(), earlier);

    std::unordered_map<std::optional<EventScope>, Date> lastKept;
    std::vector<const BetaEvent*> kept;
    kept.reserve(order.size());
    for (const BetaEvent* event : order) {
        if (event->kind == BetaEventKind::ambientHoldAnswered) {
            lastKept.erase(event->scope);
        } else if (event->kind == BetaEventKind::ambientHoldPresented) {
            const auto it = lastKept.find(event->scope);
            if (it != lastKept.end() && event->at - it->second < kResummonWindow) continue;
            lastKept[event->scope] = event->at;
        }
        kept.push_back(event);
    }
    return kept;
}

std::vector<BetaDailyAggregate> summarizeEvents(const std::vector<const BetaEvent*>& events,
                                                const Calendar& calendar) {
    std::vector<BetaDailyAggregate> rows;
    std::unordered_map<AggregateKey, std::size_t, AggregateKeyHash> index;
    // Events come in time order: keep the current day's bounds instead of asking the calendar
    // for every event.
    std::optional<Date> dayStart;
    Date dayEnd;
    for (const BetaEvent* event : events) {
        if (!dayStart || event->at < *dayStart || event->at >= dayEnd) {
            dayStart = calendar.startOfDay(event->at);
            dayEnd = calendar.startOfDay(calendar.addingDays(*dayStart, 1));
            if (dayEnd <= event->at)
                dayEnd = event->at + 1;  // never trust an odd calendar to move on
        }
        const AggregateKey key{dayStart->unixSeconds(), event->kind, &event->scope, event->outcome};
        const auto [it, inserted] = index.try_emplace(key, rows.size());
        if (inserted) {
            rows.push_back(
                BetaDailyAggregate{*dayStart, event->kind, event->scope, event->outcome, 1});
        } else {
            ++rows[it->second].count;
        }
    }
    return rows;
}

std::vector<BetaDailyAggregate> rebuildInWindowAggregates(
    const std::vector<BetaEvent>& events, const std::vector<BetaDailyAggregate>& stored,
    const Calendar& calendar, Date now) {
    const Date windowStart = calendar.startOfDay(now - BetaEventStore::kEventRetention);

    auto inWindow = holdFilteredTimeline(events);
    // Ordered by time, and the start of a day never goes back as time goes on: the events on
    // windowStart's day or earlier form a prefix.
    const auto firstLater = std::partition_point(
        inWindow.begin(), inWindow.end(),
        [&](const BetaEvent* e) { return calendar.startOfDay(e->at) <= windowStart; });
    inWindow.erase(inWindow.begin(), firstLater);

    std::vector<BetaDailyAggregate> rebuilt;
    for (const auto& row : stored) {
        if (row.day <= windowStart) rebuilt.push_back(row);
    }
    auto summarized = summarizeEvents(inWindow, calendar);
    rebuilt.insert(rebuilt.end(), std::make_move_iterator(summarized.begin()),
                   std::make_move_iterator(summarized.end()));
    return rebuilt;
}

}  // namespace lumivex
