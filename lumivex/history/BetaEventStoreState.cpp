// Daily counts and scoped-state rows: kept in user defaults, loaded element by element.
#include <algorithm>
#include <unordered_map>

#include "lumivex/history/BetaEventStore.h"

namespace lumivex {

namespace {

// Reads a JSON array stored as data, element by element: a bad element costs only itself.
// `bad` counts the elements that did not decode; none when the value is no array at all.
template <class Row>
std::optional<std::vector<Row>> decodeRows(std::string_view bytes, std::size_t& bad) {
    const auto value = json::parse(bytes);
    if (!value || !value->is_array()) return std::nullopt;
    std::vector<Row> rows;
    rows.reserve(value->size());
    for (const auto& element : *value) {
        if (auto row = Row::fromJson(element)) {
            rows.push_back(std::move(*row));
        } else {
            ++bad;
        }
    }
    return rows;
}

template <class Row>
std::string encodeRows(const std::vector<Row>& rows) {
    Json array = Json::array();
    for (const auto& row : rows) array.push_back(row.toJson());
    return json::dump(array);
}

struct AggregateKey {
    double day;
    BetaEventKind kind;
    std::optional<EventScope> scope;
    std::optional<BetaEventOutcome> outcome;
    bool operator==(const AggregateKey&) const = default;
};

struct AggregateKeyHash {
    std::size_t operator()(const AggregateKey& k) const noexcept {
        std::size_t h = std::hash<double>{}(k.day);
        h = h * 31 + static_cast<std::size_t>(k.kind);
        h = h * 31 + std::hash<std::optional<EventScope>>{}(k.scope);
        h = h * 31 + (k.outcome ? static_cast<std::size_t>(*k.outcome) + 1 : 0);
        return h;
    }
};

}  // namespace

// ---- Daily aggregates ----

void BetaEventStore::loadAggregates() {
    const auto bytes = preferences_.data(kAggregateKey);
    if (!bytes) return;
    std::size_t bad = 0;
    auto rows = decodeRows<BetaDailyAggregate>(*bytes, bad);
    if (rows) publish(dailyAggregates_, std::move(*rows));
    if (!rows || bad > 0) {
        const std::string what = rows ? std::to_string(bad) + " unreadable daily summaries skipped"
                                      : "the stored daily summaries are not a list";
        warnLoad(historyWarnings::kSummariesNotRead, Error{EINVAL, what});
    }
}

void BetaEventStore::incrementAggregate(const BetaEvent& event) {
    const Date day = calendar_.startOfDay(event.at);
    auto rows = dailyAggregates_.get();
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const BetaDailyAggregate& a) {
        return a.hasKey(day, event.kind, event.scope, event.outcome);
    });
    if (it != rows.end()) {
        ++it->count;
    } else {
        rows.push_back(BetaDailyAggregate{day, event.kind, event.scope, event.outcome, 1});
    }
    publish(dailyAggregates_, std::move(rows));
    saveAggregates();
}

void BetaEventStore::saveAggregates() {
    preferences_.setData(kAggregateKey, encodeRows(dailyAggregates_.get()));
    if (auto error = preferences_.lastWriteError())
        warnPersistence(historyWarnings::kSummariesNotSaved, *error);
}

std::vector<BetaDailyAggregate> BetaEventStore::summarize(
    const std::vector<BetaEvent>& events) const {
    std::vector<BetaDailyAggregate> rows;
    std::unordered_map<AggregateKey, std::size_t, AggregateKeyHash> index;
    // Events come mostly in time order: remember the last day's bounds instead of asking the
    // calendar for every event.
    std::optional<Date> dayStart;
    Date dayEnd;
    for (const auto& event : events) {
        if (!dayStart || event.at < *dayStart || event.at >= dayEnd) {
            dayStart = calendar_.startOfDay(event.at);
            dayEnd = calendar_.addingDays(*dayStart, 1);
            if (dayEnd <= event.at) dayEnd = event.at + 1;  // never loop on an odd calendar
        }
        const AggregateKey key{dayStart->unixSeconds(), event.kind, event.scope, event.outcome};
        const auto [it, inserted] = index.try_emplace(key, rows.size());
        if (inserted) {
            rows.push_back(
                BetaDailyAggregate{*dayStart, event.kind, event.scope, event.outcome, 1});
        } else {
            ++rows[it->second].count;
        }
    }
    return rows;
}

void BetaEventStore::deriveInWindowAggregatesFromEventLog() {
    const Date windowStart = calendar_.startOfDay(now() - kEventRetention);

    auto inWindow = withoutHoldResummons(events_);
    // Ordered by time, and the start of a day never goes back as time goes on: the events on
    // windowStart's day or earlier form a prefix.
    const auto firstLater = std::partition_point(
        inWindow.begin(), inWindow.end(),
        [&](const BetaEvent& e) { return calendar_.startOfDay(e.at) <= windowStart; });
    inWindow.erase(inWindow.begin(), firstLater);

    std::vector<BetaDailyAggregate> rebuilt;
    for (const auto& row : dailyAggregates_.get()) {
        if (row.day <= windowStart) rebuilt.push_back(row);
    }
    auto summarized = summarize(inWindow);
    rebuilt.insert(rebuilt.end(), std::make_move_iterator(summarized.begin()),
                   std::make_move_iterator(summarized.end()));

    if (rebuilt != dailyAggregates_.get()) {
        publish(dailyAggregates_, std::move(rebuilt));
        saveAggregates();
    }
}

// ---- Scoped state ----

void BetaEventStore::loadScopedStates() {
    const auto bytes = preferences_.data(kScopedStateKey);
    if (!bytes) return;
    std::size_t bad = 0;
    auto rows = decodeRows<StoredScopedState>(*bytes, bad);
    if (rows) scopedStates_ = std::move(*rows);
    if (!rows || bad > 0) {
        const std::string what = rows ? std::to_string(bad) + " unreadable rows skipped"
                                      : "the stored rows are not a list";
        warnLoad(historyWarnings::kPendingNotRead, Error{EINVAL, what});
    }
}

std::vector<StoredScopedState> BetaEventStore::scopedStates(
    std::optional<StoredScopedState::Kind> kind) const {
    if (!kind) return scopedStates_;
    std::vector<StoredScopedState> out;
    for (const auto& row : scopedStates_) {
        if (row.kind == *kind) out.push_back(row);
    }
    return out;
}

void BetaEventStore::saveScopedState(const StoredScopedState& row) {
    StoredScopedState saved = row;  // `row` may be one of the rows about to be removed
    std::erase_if(scopedStates_, [&](const StoredScopedState& r) { return r.id == saved.id; });
    scopedStates_.push_back(std::move(saved));
    saveScopedStates();
}

bool BetaEventStore::removeScopedState(const Uuid& id) {
    if (std::erase_if(scopedStates_, [&](const StoredScopedState& r) { return r.id == id; }) == 0)
        return false;
    saveScopedStates();
    return true;
}

void BetaEventStore::saveScopedStates() {
    preferences_.setData(kScopedStateKey, encodeRows(scopedStates_));
    if (auto error = preferences_.lastWriteError())
        warnPersistence(historyWarnings::kPendingNotSaved, *error);
}

}  // namespace lumivex
