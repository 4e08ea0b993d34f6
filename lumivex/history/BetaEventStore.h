#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/history/BetaDailyAggregate.h"
#include "lumivex/history/BetaEvent.h"
#include "lumivex/history/EventLogFile.h"
#include "lumivex/history/HistoryWarnings.h"
#include "lumivex/history/ReviewCounts.h"
#include "lumivex/history/StoredScopedState.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"

namespace lumivex {

// The event history kept on this machine: the JSON-lines log of the last 30 days, the daily
// counts of the last 90 days and the scoped-state rows the engine resumes from, all in user
// defaults apart from the log. One store lives for the whole run, on the main loop.
//
// Storage failures never reach callers: they become health warnings (`persistenceWarning`,
// `loadWarning`) and a system-log line, and the store goes on from memory.
class BetaEventStore {
  public:
    using Cancel = std::function<void()>;
    // Schedules `action` for `deadline`; the returned function cancels it.
    using RetentionScheduler = std::function<Cancel(Date deadline, std::function<void()> action)>;
    using DeletionHook = std::function<void(const std::set<StoredScopedState::Kind>&)>;

    struct Environment {
        FileSystem& fileSystem;
        UserDefaults& preferences;
        MainLoop& loop;
        // The user's calendar; the owner keeps it following time-zone changes.
        const Calendar& calendar;
        SystemLog& systemLog;
        const Localizer& localizer;
        // Wall clock for event times; the loop's clock when empty.
        std::function<Date()> clock = {};
        // A one-shot timer on the loop when empty.
        RetentionScheduler retentionScheduler = {};
    };

    static constexpr std::string_view kAggregateKey = "betaEventDailyAggregates.v1";
    static constexpr std::string_view kScopedStateKey = "betaScopedState.v1";
    static constexpr std::string_view kGenerationKey = "betaHistoryGeneration.v1";
    static constexpr std::string_view kEventLogName = "beta-events.jsonl";
    static constexpr std::string_view kLegacyLogName = "events.jsonl";
    static constexpr std::string_view kAppFolderName = "lumivex";
    // Events live 30 days of 86,400 seconds; daily counts live for today and the 89 days before.
    static constexpr TimeInterval kEventRetention = 2'592'000;
    static constexpr int kAggregateDays = 90;

    static constexpr std::array<BetaEventKind, 4> kAnswerKinds = {
        BetaEventKind::ambientHoldAnswered, BetaEventKind::leftTarget,
        BetaEventKind::continuedIntentionally, BetaEventKind::wrongCallReported};
    static constexpr std::array<BetaEventKind, 5> kNoticeKinds = {
        BetaEventKind::ambientHoldPresented, BetaEventKind::doorRaisedOnFirstContact,
        BetaEventKind::doorRaisedAfterLeave, BetaEventKind::doorRaisedOnBudget,
        BetaEventKind::doorRaisedOnScatter};

    // Loads everything, rebuilds the last 30 days of counts from the log, looks for the old log,
    // runs retention and schedules the next run.
    explicit BetaEventStore(Environment environment);
    ~BetaEventStore();
    BetaEventStore(const BetaEventStore&) = delete;
    BetaEventStore& operator=(const BetaEventStore&) = delete;

    // <data home>/lumivex/beta-events.jsonl
    static std::string defaultEventLogPath(const FileSystem& fs);
    // A one-shot timer on `loop` firing after the deadline less `clock`'s now, never sooner than
    // one second.
    static RetentionScheduler loopRetentionScheduler(MainLoop& loop, std::function<Date()> clock);

    // ---- Recording ----

    // Records one event at the clock's time. With `requiredGeneration` given and no longer the
    // current history generation (the history was deleted since), nothing at all happens.
    void record(const BetaEventFields& fields,
                std::optional<std::uint64_t> requiredGeneration = std::nullopt);

    // ---- State ----

    // Oldest first, in log order; observers are told before it changes.
    const std::vector<BetaEvent>& events() const { return events_; }
    const Published<std::vector<BetaDailyAggregate>>& dailyAggregates() const {
        return dailyAggregates_;
    }
    const Published<std::optional<std::string>>& loadWarning() const { return loadWarning_; }
    const Published<std::optional<std::string>>& persistenceWarning() const {
        return persistenceWarning_;
    }
    const Published<bool>& legacyHistoryPresent() const { return legacyHistoryPresent_; }
    std::uint64_t historyGeneration() const { return historyGeneration_; }
    const std::string& eventLogPath() const { return log_.path(); }
    std::string legacyLogPath() const;
    UserDefaults& preferences() const { return preferences_; }
    // Told before any of the above changes.
    [[nodiscard]] Subscription onWillChange(std::function<void()> observer);
    // Told each event after it is recorded (and written, or a warning published).
    const Signal<BetaEvent>& eventRecorded() const { return eventRecorded_; }

    // ---- Scoped state ----

    // Rows of one kind in stored order; every row without a kind.
    std::vector<StoredScopedState> scopedStates(
        std::optional<StoredScopedState::Kind> kind = std::nullopt) const;
    // Replaces any row with the same id by `row`, placed at the end, and saves.
    void saveScopedState(const StoredScopedState& row);
    // Removes every row with `id`; saves and returns true when there was one.
    bool removeScopedState(const Uuid& id);
    // The rows themselves, for owners that edit several and then call `saveScopedStates`.
    std::vector<StoredScopedState>& persistedScopedStates() { return scopedStates_; }
    void saveScopedStates();

    // ---- Queries ----

    // Sum of the counts of `kind` on the day of `on`, over every scope and outcome.
    std::int64_t aggregateCount(BetaEventKind kind, Date on) const;
    // Counts per outcome of the aggregates of `kinds` from the start of the day of `since`;
    // aggregates without an outcome are left out.
    std::map<BetaEventOutcome, std::int64_t> outcomeCounts(std::span<const BetaEventKind> kinds,
                                                           Date since) const;
    ReviewAnswerCounts answerCounts(Date since) const;
    // "Sunday, Dec 13" in United States English: full weekday, short month, day of month.
    static std::string reviewDayLabel(Date d, const Calendar& calendar,
                                      const std::string& locale = "en_US");
    // "Dec 13" in United States English: short month, day of month.
    static std::string reviewShortDayLabel(Date d, const Calendar& calendar,
                                           const std::string& locale = "en_US");
    // Ordered by time, with a hold notice dropped when one for the same scope was kept less than
    // 600 seconds before it (an answer for that scope starts afresh).
    static std::vector<BetaEvent> withoutHoldResummons(std::vector<BetaEvent> events);
    // Records the day's guardArmedDay event unless today has one or `requiring` is outdated.
    bool recordGuardArmedDayIfNeeded(std::optional<std::uint64_t> requiring = std::nullopt);

    // ---- Deletion ----

    // Forgets the whole history (events, counts, rows, warnings, the moon's marks), bumps the
    // generation, tells the hooks and removes the log. False, with a warning, when the file could
    // not be removed; it is then emptied if it can be, and the next write replaces it whole.
    bool deleteInterventionHistory();
    // Told, with every row kind, when the history is deleted: after user defaults are cleared and
    // before the log file is removed.
    [[nodiscard]] Subscription addDeletionHook(DeletionHook hook);
    // Moves "events.jsonl" beside the log to the Trash; true when none is left.
    bool moveLegacyHistoryToTrash();

  private:
    Date now() const { return clock_(); }
    std::string text(const HistoryWarning& warning) const;
    void warnPersistence(const HistoryWarning& warning, const Error& error);
    void warnLoad(const HistoryWarning& warning, const Error& error);
    void writeSystemLog(const std::string& message, const Error& error);
    template <class T>
    void publish(Published<T>& property, T value) {
        willChange_.emit();
        property.set(std::move(value));
    }
    void notifyEventsChange() { willChange_.emit(); }
    // Publishes new daily counts and forgets the day known to be counted as guarded.
    void publishAggregates(std::vector<BetaDailyAggregate> rows) {
        publish(dailyAggregates_, std::move(rows));
        armedDay_.reset();
    }
    void recomputeOldestEvent();

    // The log.
    void prepareAndLoadEventLog();
    Status appendToEventLog(const BetaEvent& event);
    Status rewriteEventLog();
    void enforceRetention();
    std::optional<Date> nextRetentionDeadline() const;
    void scheduleRetentionMaintenance();
    void cancelRetentionMaintenance();
    void refreshLegacyHistoryPresence();

    // Counts and rows.
    void loadAggregates();
    void incrementAggregate(const BetaEvent& event);
    void saveAggregates();
    void deriveInWindowAggregatesFromEventLog();
    void loadScopedStates();

    FileSystem& fs_;
    UserDefaults& preferences_;
    MainLoop& loop_;
    const Calendar& calendar_;
    SystemLog& systemLog_;
    const Localizer& localizer_;
    std::function<Date()> clock_;
    RetentionScheduler retentionScheduler_;

    EventLogFile log_;
    std::vector<BetaEvent> events_;
    // The earliest event time, so that retention skips its walk while nothing can have expired.
    std::optional<Date> oldestEventAt_;
    Published<std::vector<BetaDailyAggregate>> dailyAggregates_;
    // A day whose guardArmedDay count is known not to be zero: its first instant, the next day's
    // and the calendar's zone they were taken in. Every change of the counts forgets it, so while
    // it is kept a time within the day needs no look at the calendar or the counts.
    struct ArmedDay {
        Date start;
        Date end;
        std::string zone;
    };
    std::optional<ArmedDay> armedDay_;
    Published<std::optional<std::string>> loadWarning_;
    Published<std::optional<std::string>> persistenceWarning_;
    Published<bool> legacyHistoryPresent_;
    std::vector<StoredScopedState> scopedStates_;
    std::map<std::uint64_t, DeletionHook> deletionHooks_;
    std::uint64_t nextHookToken_ = 0;
    std::uint64_t historyGeneration_ = 0;
    // False while the log on disk holds lines that could not be loaded: then it is never
    // rebuilt from memory to mend a failed append.
    bool memoryHoldsWholeLog_ = true;
    Cancel cancelRetention_;
    Signal<> willChange_;
    Signal<BetaEvent> eventRecorded_;

    Lifetime lifetime_;  // last: dies first, so pending callbacks see the store gone
};

}  // namespace lumivex
