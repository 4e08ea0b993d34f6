#include "lumivex/history/AggregateRebuild.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "lumivex/history/BetaEventStore.h"

namespace lumivex {

namespace {

// A quick hash of a scope: its kind and its identifier's length, first and last eight bytes. Rule
// ids and category names differ there, and equality still compares them whole.
struct ScopeHash {
    std::size_t operator()(const std::optional<EventScope>& scope) const noexcept {
        if (!scope) return 0x51ed27;
        std::size_t h = (static_cast<std::size_t>(scope->kind) + 1) * 0x9e3779b97f4a7c15ull;
        if (const auto& id = scope->identifier) {
            std::uint64_t head = 0;
            std::uint64_t tail = 0;
            std::memcpy(&head, id->data(), std::min<std::size_t>(id->size(), 8));
            if (id->size() > 8) std::memcpy(&tail, id->data() + id->size() - 8, 8);
            h ^= (id->size() + 1) * 0xc2b2ae3d27d4eb4full;
            h = (h ^ head) * 0xff51afd7ed558ccdull;
            h = (h ^ tail) * 0xc4ceb9fe1a85ec53ull;
        }
        return h ^ (h >> 29);
    }
};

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

std::size_t hashKey(const AggregateKey& k) {
    std::uint64_t day = 0;
    if (k.day != 0) std::memcpy(&day, &k.day, sizeof day);  // 0 and -0 are the same day
    std::size_t h = (day ^ (day >> 32)) * 0x9e3779b97f4a7c15ull;
    h = (h ^ static_cast<std::size_t>(k.kind)) * 0xff51afd7ed558ccdull;
    h ^= ScopeHash{}(*k.scope);
    h = (h ^ (k.outcome ? static_cast<std::size_t>(*k.outcome) + 1 : 0)) * 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 32);
}

// Row numbers by key in one open-addressed table: an event finds its row with a probe or two in
// a few hundred kilobytes, where a node map would chase a pointer per bucket.
class RowIndex {
  public:
    // The row of `key`, adding `next` when the key is new; true when it was added.
    std::pair<std::size_t, bool> findOrAdd(const AggregateKey& key, std::size_t next) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        const std::size_t hash = hashKey(key);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.row == kEmpty) {
                slot = {key, hash, next};
                ++used_;
                return {next, true};
            }
            if (slot.hash == hash && slot.key == key) return {slot.row, false};
        }
    }

  private:
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
    struct Slot {
        AggregateKey key{};
        std::size_t hash = 0;
        std::size_t row = kEmpty;
    };

    void grow() {
        std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2));
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.row == kEmpty) continue;
            std::size_t i = slot.hash & mask;
            while (slots_[i].row != kEmpty) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

}  // namespace

std::vector<const BetaEvent*> holdFilteredTimeline(const std::vector<BetaEvent>& events) {
    constexpr TimeInterval kResummonWindow = 600;
    std::unordered_map<std::optional<EventScope>, Date, ScopeHash> lastKept;
    std::vector<const BetaEvent*> kept;
    kept.reserve(events.size());
    const auto keep = [&](const BetaEvent* event) {
        if (event->kind == BetaEventKind::ambientHoldAnswered) {
            lastKept.erase(event->scope);
        } else if (event->kind == BetaEventKind::ambientHoldPresented) {
            const auto it = lastKept.find(event->scope);
            if (it != lastKept.end() && event->at - it->second < kResummonWindow) return;
            lastKept[event->scope] = event->at;
        }
        kept.push_back(event);
    };
    // The log is nearly always in time order already: filter in the same pass, and sort only
    // when an event turns out to be earlier than the one before it.
    const auto earlier = [](const BetaEvent* a, const BetaEvent* b) { return a->at < b->at; };
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i > 0 && earlier(&events[i], &events[i - 1])) {
            std::vector<const BetaEvent*> order;
            order.reserve(events.size());
            for (const auto& e : events) order.push_back(&e);
            std::stable_sort(order.begin(), order.end(), earlier);
            lastKept.clear();
            kept.clear();
            for (const BetaEvent* event : order) keep(event);
            return kept;
        }
        keep(&events[i]);
    }
    return kept;
}

std::vector<BetaDailyAggregate> summarizeEvents(const std::vector<const BetaEvent*>& events,
                                                const Calendar& calendar) {
    std::vector<BetaDailyAggregate> rows;
    RowIndex index;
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
        const auto [row, inserted] = index.findOrAdd(key, rows.size());
        if (inserted) {
            rows.push_back(
                BetaDailyAggregate{*dayStart, event->kind, event->scope, event->outcome, 1});
        } else {
            ++rows[row].count;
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
