// Daily counts and scoped-state rows: kept in user defaults, loaded element by element.
#include <algorithm>

#include "lumivex/history/AggregateRebuild.h"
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

}  // namespace

// ---- Daily aggregates ----

void BetaEventStore::loadAggregates() {
    const auto bytes = preferences_.data(kAggregateKey);
    if (!bytes) return;
    std::size_t bad = 0;
    auto rows = decodeRows<BetaDailyAggregate>(*bytes, bad);
    if (rows) publishAggregates(std::move(*rows));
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
    publishAggregates(std::move(rows));
    saveAggregates();
}

void BetaEventStore::saveAggregates() {
    const auto& rows = dailyAggregates_.get();
    std::string bytes = "[";
    bytes.reserve(rows.size() * 120 + 2);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) bytes += ',';
        rows[i].appendJson(bytes);
    }
    bytes += ']';
    preferences_.setData(kAggregateKey, bytes);
    if (auto error = preferences_.lastWriteError())
        warnPersistence(historyWarnings::kSummariesNotSaved, *error);
}

void BetaEventStore::deriveInWindowAggregatesFromEventLog() {
    auto rebuilt = rebuildInWindowAggregates(events_, dailyAggregates_.get(), calendar_, now());
    if (rebuilt != dailyAggregates_.get()) {
        publishAggregates(std::move(rebuilt));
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
    // Written straight to text: a latched door saves its row on every sample at the open door.
    std::string bytes = "[";
    bytes.reserve(scopedStates_.size() * 220 + 2);
    for (std::size_t i = 0; i < scopedStates_.size(); ++i) {
        if (i > 0) bytes += ',';
        scopedStates_[i].appendJson(bytes);
    }
    bytes += ']';
    preferences_.setData(kScopedStateKey, bytes);
    if (auto error = preferences_.lastWriteError())
        warnPersistence(historyWarnings::kPendingNotSaved, *error);
}

}  // namespace lumivex
