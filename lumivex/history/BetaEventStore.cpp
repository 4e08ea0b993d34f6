#include "lumivex/history/BetaEventStore.h"

#include <algorithm>
#include <utility>

namespace lumivex {

namespace {

std::uint64_t readGeneration(const UserDefaults& preferences) {
    const auto value = preferences.object(BetaEventStore::kGenerationKey);
    if (!value) return 0;
    if (value->is_number_unsigned()) return value->get<std::uint64_t>();
    if (value->is_number_integer()) return static_cast<std::uint64_t>(value->get<std::int64_t>());
    if (value->is_number_float()) {
        const double d = value->get<double>();
        if (d >= 0 && d < 1.8e19) return static_cast<std::uint64_t>(d);
    }
    return 0;
}

}  // namespace

BetaEventStore::BetaEventStore(Environment environment)
    : fs_(environment.fileSystem),
      preferences_(environment.preferences),
      loop_(environment.loop),
      calendar_(environment.calendar),
      systemLog_(environment.systemLog),
      localizer_(environment.localizer),
      clock_(std::move(environment.clock)),
      retentionScheduler_(std::move(environment.retentionScheduler)),
      log_(environment.fileSystem, defaultEventLogPath(environment.fileSystem)) {
    if (!clock_) clock_ = [&loop = loop_] { return loop.now(); };
    if (!retentionScheduler_) retentionScheduler_ = loopRetentionScheduler(loop_, clock_);

    historyGeneration_ = readGeneration(preferences_);
    loadAggregates();
    loadScopedStates();
    prepareAndLoadEventLog();
    deriveInWindowAggregatesFromEventLog();
    refreshLegacyHistoryPresence();
    enforceRetention();
    scheduleRetentionMaintenance();
}

BetaEventStore::~BetaEventStore() {
    cancelRetentionMaintenance();
}

std::string BetaEventStore::defaultEventLogPath(const FileSystem& fs) {
    return joinPath(joinPath(fs.dataHome(), kAppFolderName), kEventLogName);
}

std::string BetaEventStore::legacyLogPath() const {
    return joinPath(parentPath(log_.path()), kLegacyLogName);
}

BetaEventStore::RetentionScheduler BetaEventStore::loopRetentionScheduler(
    MainLoop& loop, std::function<Date()> clock) {
    return
        [&loop, clock = std::move(clock)](Date deadline, std::function<void()> action) -> Cancel {
            const TimeInterval delay = std::max(1.0, deadline - clock());
            TaskHandle handle = loop.postAfter(delay, std::move(action));
            return [handle]() mutable { handle.cancel(); };
        };
}

Subscription BetaEventStore::onWillChange(std::function<void()> observer) {
    return willChange_.subscribe([observer = std::move(observer)] { observer(); });
}

// ---- Warnings ----

std::string BetaEventStore::text(const HistoryWarning& warning) const {
    return localizer_.text(warning.text, warning.comment);
}

void BetaEventStore::writeSystemLog(const std::string& message, const Error& error) {
    systemLog_.info("lumivex: " + message + " " + error.message);
}

void BetaEventStore::warnPersistence(const HistoryWarning& warning, const Error& error) {
    const std::string message = text(warning);
    writeSystemLog(message, error);
    publish(persistenceWarning_, std::optional<std::string>(message));
    if (!loadWarning_.get() || loadWarning_.get()->empty())
        publish(loadWarning_, std::optional<std::string>(message));
}

void BetaEventStore::warnLoad(const HistoryWarning& warning, const Error& error) {
    const std::string message = text(warning);
    writeSystemLog(message, error);
    publish(loadWarning_, std::optional<std::string>(message));
}

// ---- Recording ----

void BetaEventStore::record(const BetaEventFields& fields,
                            std::optional<std::uint64_t> requiredGeneration) {
    // Checked first: work begun before a deletion must leave no trace at all, retention included.
    if (requiredGeneration && *requiredGeneration != historyGeneration_) return;
    enforceRetention();

    BetaEvent event(Uuid::random(), now(), fields);
    notifyEventsChange();
    events_.push_back(event);
    if (!oldestEventAt_ || event.at < *oldestEventAt_) oldestEventAt_ = event.at;

    incrementAggregate(event);
    if (auto error = appendToEventLog(event)) warnPersistence(historyWarnings::kNotSaved, *error);
    scheduleRetentionMaintenance();
    eventRecorded_.emit(event);
}

void BetaEventStore::recomputeOldestEvent() {
    oldestEventAt_.reset();
    for (const auto& event : events_) {
        if (!oldestEventAt_ || event.at < *oldestEventAt_) oldestEventAt_ = event.at;
    }
}

// ---- The log ----

void BetaEventStore::prepareAndLoadEventLog() {
    const auto info = fs_.info(log_.path());
    if (!info) return;  // first launch: the first append creates folder and file
    memoryHoldsWholeLog_ = false;

    const auto failure = [&]() -> Status {
        if (info->isDirectory) return makeError(BetaStoreIOError::eventLogIsDirectory);
        // A link or a pipe in its place is not read: a pipe would block the loop for good.
        if (!info->isRegular) return makeError(BetaStoreIOError::eventLogUnavailable);
        if (auto e = fs_.setPermissions(log_.path(), 0600)) return e;

        auto content = fs_.mapRead(log_.path());
        if (!content) return content.error();
        auto parsed = EventLogFile::parse(content.value()->bytes());
        content.value().reset();
        notifyEventsChange();
        events_ = std::move(parsed.events);
        oldestEventAt_ = parsed.oldest;
        memoryHoldsWholeLog_ = true;
        if (parsed.discarded > 0) {
            const std::string message =
                localizer_.plural(historyWarnings::kUnreadableRemoved.text,
                                  historyWarnings::kUnreadableRemoved.comment,
                                  static_cast<std::int64_t>(parsed.discarded));
            publish(loadWarning_, std::optional<std::string>(message));
        }

        // Without its line feed the last line would run into the next append.
        if (parsed.missingFinalLineFeed) log_.markIncomplete();
        if (auto e = log_.openAtEnd()) return e;
        if (parsed.discarded > 0 || parsed.missingFinalLineFeed) return rewriteEventLog();
        return std::nullopt;
    }();
    if (failure) warnPersistence(historyWarnings::kUnavailable, *failure);
}

Status BetaEventStore::appendToEventLog(const BetaEvent& event) {
    // After a failed append the file lacks events and may end in a torn line: put the whole list
    // back, unless the file holds history that could not be read into memory.
    if (log_.isStale() || (log_.isIncomplete() && memoryHoldsWholeLog_)) {
        auto error = rewriteEventLog();
        if (!error || log_.isStale()) return error;
        // The rewrite failed: at least put this event on a line of its own.
    }
    return log_.append(eventLine(event));
}

Status BetaEventStore::rewriteEventLog() {
    std::string content;
    content.reserve(events_.size() * 170);
    for (const auto& event : events_) appendEventLine(content, event);
    return log_.rewrite(content);
}

void BetaEventStore::enforceRetention() {
    const Date current = now();
    const Date cutoff = current - kEventRetention;

    bool eventsChanged = false;
    if (oldestEventAt_ && *oldestEventAt_ < cutoff) {
        notifyEventsChange();
        const auto removed =
            std::erase_if(events_, [cutoff](const BetaEvent& e) { return e.at < cutoff; });
        recomputeOldestEvent();
        eventsChanged = removed > 0;
    }

    const Date today = calendar_.startOfDay(current);
    const Date earliest = calendar_.addingDays(today, -(kAggregateDays - 1));
    const auto& rows = dailyAggregates_.get();
    const bool anyOutside = std::any_of(rows.begin(), rows.end(), [&](const BetaDailyAggregate& a) {
        return a.day < earliest || a.day > today;
    });
    if (anyOutside) {
        auto kept = rows;
        std::erase_if(
            kept, [&](const BetaDailyAggregate& a) { return a.day < earliest || a.day > today; });
        publishAggregates(std::move(kept));
        saveAggregates();
    }

    if (eventsChanged) {
        if (auto error = rewriteEventLog())
            warnPersistence(historyWarnings::kExpiredNotRemoved, *error);
    }
}

std::optional<Date> BetaEventStore::nextRetentionDeadline() const {
    std::optional<Date> deadline;
    if (oldestEventAt_) deadline = *oldestEventAt_ + (kEventRetention + 1);
    const auto& rows = dailyAggregates_.get();
    if (!rows.empty()) {
        // Adding days keeps order, so the earliest day gives the earliest expiry.
        const auto earliest = std::min_element(
            rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.day < b.day; });
        const Date expiry = calendar_.addingDays(earliest->day, kAggregateDays);
        if (!deadline || expiry < *deadline) deadline = expiry;
    }
    return deadline;
}

void BetaEventStore::cancelRetentionMaintenance() {
    if (auto cancel = std::exchange(cancelRetention_, nullptr)) cancel();
}

void BetaEventStore::scheduleRetentionMaintenance() {
    cancelRetentionMaintenance();
    const auto deadline = nextRetentionDeadline();
    if (!deadline) return;
    cancelRetention_ = retentionScheduler_(*deadline, lifetime_.guard([this] {
        cancelRetention_ = nullptr;
        enforceRetention();
        scheduleRetentionMaintenance();
    }));
}

void BetaEventStore::refreshLegacyHistoryPresence() {
    const auto info = fs_.info(legacyLogPath());
    publish(legacyHistoryPresent_, info.has_value() && !info->isDirectory);
}

}  // namespace lumivex
