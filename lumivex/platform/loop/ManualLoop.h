#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "lumivex/platform/loop/MainLoop.h"

namespace lumivex {

// The run loop of tests and the simulator: time is virtual and moves only when told to.
// Tasks due at the same moment run in the order they were scheduled.
class ManualLoop final : public MainLoop {
  public:
    explicit ManualLoop(Date start = Date::fromUnix(1'800'000'000));

    void post(Task task) override;
    TaskHandle postAfter(TimeInterval delay, Task task) override;
    TaskHandle postAt(Date when, Task task) override;
    TaskHandle repeat(TimeInterval interval, TimeInterval tolerance, Task task) override;
    const Clock& clock() const override { return clock_; }
    VirtualClock& virtualClock() { return clock_; }

    // Runs every task that is due now, including those the tasks themselves post for now.
    // Returns how many ran.
    std::size_t runUntilIdle();
    // Moves time forward by `seconds`, running every task that falls due on the way, each at its
    // own moment.
    void advance(TimeInterval seconds);
    void advanceTo(Date when);
    // Moves only the wall clock (a clock change, or time the machine spent asleep); wall-clock
    // tasks that fall due run, monotonic ones keep their place.
    void jumpWall(TimeInterval seconds);

    // A task that keeps posting work for the same moment is a bug in the test, not a hang to sit
    // out: more than this many tasks at one moment of virtual time throw std::runtime_error
    // at once (10,000 unless set).
    void setRunawayLimit(std::size_t tasksAtOneMoment) { instantLimit_ = tasksAtOneMoment; }

    // Tasks waiting, cancelled ones left out.
    std::size_t pendingCount() const;
    // Seconds until the next task is due, or a negative number when nothing waits.
    TimeInterval nextDueIn() const;

  private:
    struct Entry {
        std::uint64_t sequence;
        bool wall;              // deadline is a wall-clock date rather than monotonic seconds
        double deadline;        // monotonic seconds, or unix seconds when `wall`
        TimeInterval interval;  // > 0 for repeating tasks
        Task task;
        std::shared_ptr<TaskHandle::State> state;
    };

    TaskHandle schedule(bool wall, double deadline, TimeInterval interval, Task task);
    double monotonicDeadline(const Entry& e) const;
    // Index of the earliest entry due at or before the monotonic time `limit`, or -1.
    std::ptrdiff_t nextDue(double limit);
    void runEntry(std::size_t index);
    void countTask(std::size_t& count, double& instant, std::size_t& atInstant) const;

    VirtualClock clock_;
    mutable std::mutex mutex_;  // guards entries_ and sequence_ against posts from other threads
    std::vector<Entry> entries_;
    std::uint64_t sequence_ = 0;
    std::size_t instantLimit_ = 10'000;
};

}  // namespace lumivex
