#include "lumivex/platform/loop/ManualLoop.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace lumivex {

namespace {
// However far time is moved, no call runs more tasks than this.
constexpr std::size_t kRunawayLimit = 1'000'000;
}  // namespace

void ManualLoop::countTask(std::size_t& count, double& instant, std::size_t& atInstant) const {
    if (++count > kRunawayLimit) throw std::runtime_error("ManualLoop: runaway task loop");
    const double now = clock_.elapsed();
    if (now != instant) {
        instant = now;
        atInstant = 0;
    }
    if (++atInstant > instantLimit_) {
        throw std::runtime_error(
            "ManualLoop: runaway task loop (tasks keep falling due at one moment)");
    }
}

ManualLoop::ManualLoop(Date start) : clock_(start) {}

TaskHandle ManualLoop::schedule(bool wall, double deadline, TimeInterval interval, Task task) {
    auto state = std::make_shared<TaskHandle::State>();
    std::lock_guard lock(mutex_);
    entries_.push_back(Entry{sequence_++, wall, deadline, interval, std::move(task), state});
    return TaskHandle(state);
}

void ManualLoop::post(Task task) {
    schedule(false, clock_.elapsed(), 0, std::move(task));
}

TaskHandle ManualLoop::postAfter(TimeInterval delay, Task task) {
    return schedule(false, clock_.elapsed() + std::max(0.0, delay), 0, std::move(task));
}

TaskHandle ManualLoop::postAt(Date when, Task task) {
    return schedule(true, when.unixSeconds(), 0, std::move(task));
}

TaskHandle ManualLoop::repeat(TimeInterval interval, TimeInterval /*tolerance*/, Task task) {
    const TimeInterval period = interval > 0 ? interval : 1e-3;
    return schedule(false, clock_.elapsed() + period, period, std::move(task));
}

double ManualLoop::monotonicDeadline(const Entry& e) const {
    if (!e.wall) return e.deadline;
    return e.deadline - (clock_.now().unixSeconds() - clock_.elapsed());
}

std::ptrdiff_t ManualLoop::nextDue(double limit) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [](const Entry& e) { return e.state->cancelled.load(); });
    std::ptrdiff_t best = -1;
    double bestDeadline = std::numeric_limits<double>::infinity();
    std::uint64_t bestSequence = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const double d = monotonicDeadline(entries_[i]);
        if (d > limit) continue;
        if (best < 0 || d < bestDeadline ||
            (d == bestDeadline && entries_[i].sequence < bestSequence)) {
            best = static_cast<std::ptrdiff_t>(i);
            bestDeadline = d;
            bestSequence = entries_[i].sequence;
        }
    }
    return best;
}

void ManualLoop::runEntry(std::size_t index) {
    Task task;
    std::shared_ptr<TaskHandle::State> state;
    bool repeats = false;
    {
        std::lock_guard lock(mutex_);
        Entry& e = entries_[index];
        const double due = monotonicDeadline(e);
        if (due > clock_.elapsed()) clock_.setElapsed(due);
        state = e.state;
        repeats = e.interval > 0;
        if (repeats) {
            task = e.task;  // the entry stays for its next period
            e.deadline += e.interval;
            e.sequence = sequence_++;
        } else {
            task = std::move(e.task);
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
    if (state->cancelled) return;
    if (task) task();
    // A task run once left the entries before it ran, and no entry takes its state again.
    if (!repeats) {
        state->finished = true;
        return;
    }
    std::lock_guard lock(mutex_);
    const bool repeating = std::any_of(entries_.begin(), entries_.end(),
                                       [&](const Entry& e) { return e.state == state; });
    if (!repeating) state->finished = true;
}

std::size_t ManualLoop::runUntilIdle() {
    std::size_t count = 0, atInstant = 0;
    double instant = clock_.elapsed();
    for (;;) {
        const auto index = nextDue(clock_.elapsed());
        if (index < 0) return count;
        runEntry(static_cast<std::size_t>(index));
        countTask(count, instant, atInstant);
    }
}

void ManualLoop::advance(TimeInterval seconds) {
    const double target = clock_.elapsed() + std::max(0.0, seconds);
    std::size_t count = 0, atInstant = 0;
    double instant = clock_.elapsed();
    for (;;) {
        const auto index = nextDue(target);
        if (index < 0) break;
        runEntry(static_cast<std::size_t>(index));
        countTask(count, instant, atInstant);
    }
    clock_.setElapsed(target);
    runUntilIdle();
}

void ManualLoop::advanceTo(Date when) {
    advance(when - clock_.now());
}

void ManualLoop::jumpWall(TimeInterval seconds) {
    clock_.jumpWall(seconds);
    runUntilIdle();
}

std::size_t ManualLoop::pendingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [](const Entry& e) { return !e.state->cancelled; }));
}

TimeInterval ManualLoop::nextDueIn() const {
    std::lock_guard lock(mutex_);
    double best = std::numeric_limits<double>::infinity();
    for (const auto& e : entries_) {
        if (!e.state->cancelled) best = std::min(best, monotonicDeadline(e));
    }
    return best == std::numeric_limits<double>::infinity() ? -1.0
                                                           : std::max(0.0, best - clock_.elapsed());
}

}  // namespace lumivex
