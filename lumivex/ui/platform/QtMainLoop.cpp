#include "lumivex/ui/platform/QtMainLoop.h"

#include <QThread>
#include <algorithm>
#include <cmath>
#include <limits>

namespace lumivex::ui {

namespace {
// Wall-clock tasks are looked at again at least this often.
constexpr double kWallRecheck = 1.0;
}  // namespace

QtMainLoop::QtMainLoop(const Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { service(); });
}

QtMainLoop::~QtMainLoop() {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_) e.state->cancelled = true;
    entries_.clear();
}

TaskHandle QtMainLoop::schedule(bool wall, double deadline, TimeInterval interval,
                                TimeInterval tolerance, Task task) {
    auto state = std::make_shared<TaskHandle::State>();
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(
            Entry{sequence_++, wall, deadline, interval, tolerance, std::move(task), state});
    }
    requestArm();
    return TaskHandle(state);
}

void QtMainLoop::post(Task task) {
    schedule(false, clock_.elapsed(), 0, 0, std::move(task));
}

TaskHandle QtMainLoop::postAfter(TimeInterval delay, Task task) {
    const double d = std::isfinite(delay) ? std::max(0.0, delay) : 0.0;
    return schedule(false, clock_.elapsed() + d, 0, 0, std::move(task));
}

TaskHandle QtMainLoop::postAt(Date when, Task task) {
    return schedule(true, when.unixSeconds(), 0, 0, std::move(task));
}

TaskHandle QtMainLoop::repeat(TimeInterval interval, TimeInterval tolerance, Task task) {
    const TimeInterval period = interval > 0 ? interval : 1e-3;
    const TimeInterval slack = tolerance > 0 ? std::min(tolerance, period) : 0;
    return schedule(false, clock_.elapsed() + period, period, slack, std::move(task));
}

double QtMainLoop::monotonicDeadline(const Entry& e, double wallOffset) const {
    return e.wall ? e.deadline - wallOffset : e.deadline;
}

std::optional<double> QtMainLoop::wakeTimeLocked() const {
    const double mono = clock_.elapsed();
    const double wallOffset = clock_.now().unixSeconds() - mono;
    // The latest moment that still serves every task in time: each may run up to its tolerance
    // late. Waking at the last deadline before it serves as many tasks as possible in one
    // wake-up; a task alone runs at its deadline.
    double latest = std::numeric_limits<double>::infinity();
    bool anyWall = false;
    for (const auto& e : entries_) {
        if (e.state->cancelled) continue;
        latest = std::min(latest, monotonicDeadline(e, wallOffset) + e.tolerance);
        anyWall = anyWall || e.wall;
    }
    if (!std::isfinite(latest)) return std::nullopt;
    double wake = -std::numeric_limits<double>::infinity();
    for (const auto& e : entries_) {
        if (e.state->cancelled) continue;
        const double due = monotonicDeadline(e, wallOffset);
        if (due <= latest) wake = std::max(wake, due);
    }
    if (anyWall) wake = std::min(wake, mono + kWallRecheck);
    return wake;
}

TimeInterval QtMainLoop::nextWakeIn() const {
    std::lock_guard lock(mutex_);
    const auto wake = wakeTimeLocked();
    if (!wake) return -1.0;
    return std::max(0.0, *wake - clock_.elapsed());
}

std::size_t QtMainLoop::pendingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [](const Entry& e) { return !e.state->cancelled; }));
}

void QtMainLoop::requestArm() {
    if (QThread::currentThread() == thread()) {
        arm();
        return;
    }
    if (armRequested_.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            armRequested_ = false;
            arm();
        },
        Qt::QueuedConnection);
}

void QtMainLoop::recheck() {
    arm();
}

void QtMainLoop::arm() {
    double wait;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [](const Entry& e) { return e.state->cancelled.load(); });
        const auto wake = wakeTimeLocked();
        if (!wake) {
            timer_.stop();
            return;
        }
        wait = std::max(0.0, *wake - clock_.elapsed());
    }
    // Whole milliseconds, rounded up so the timer never fires before the task is due.
    const double ms = std::ceil(wait * 1000.0);
    timer_.start(
        static_cast<int>(std::min(ms, static_cast<double>(std::numeric_limits<int>::max()))));
}

void QtMainLoop::service() {
    std::uint64_t limit;
    {
        std::lock_guard lock(mutex_);
        limit = sequence_;  // tasks scheduled while serving wait for the next pass
    }
    for (;;) {
        Task task;
        std::shared_ptr<TaskHandle::State> state;
        bool oneShot = false;
        {
            std::lock_guard lock(mutex_);
            const double mono = clock_.elapsed();
            const double wallOffset = clock_.now().unixSeconds() - mono;
            auto best = entries_.end();
            double bestDue = 0;
            for (auto it = entries_.begin(); it != entries_.end(); ++it) {
                if (it->state->cancelled || it->sequence >= limit) continue;
                const double due = monotonicDeadline(*it, wallOffset);
                if (due > mono) continue;
                if (best == entries_.end() || due < bestDue ||
                    (due == bestDue && it->sequence < best->sequence)) {
                    best = it;
                    bestDue = due;
                }
            }
            if (best == entries_.end()) break;
            state = best->state;
            if (best->interval > 0) {
                task = best->task;
                // Keep the period without drift; after a long stall start again from now
                // rather than firing the missed periods back to back.
                best->deadline += best->interval;
                if (best->deadline <= mono) best->deadline = mono + best->interval;
                best->sequence = sequence_++;
            } else {
                task = std::move(best->task);
                entries_.erase(best);
                oneShot = true;
            }
        }
        if (!state->cancelled && task) task();
        if (oneShot) state->finished = true;
    }
    arm();
}

}  // namespace lumivex::ui
