#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "lumivex/platform/loop/MainLoop.h"

namespace lumivex::ui {

// The main run loop on Qt's event loop. Tasks wait in one ordered list served by one timer, so
// tasks due at the same moment run first-in first-out whatever their kind. Wall-clock tasks are
// looked at again at least once a second, so a clock change or a sleep is noticed. A repeating
// task's tolerance lets the loop serve it together with a later task in one wake-up.
// Create it on the thread that runs the Qt event loop; `post` may be called from any thread.
class QtMainLoop final : public QObject, public MainLoop {
  public:
    explicit QtMainLoop(const Clock& clock = SystemClock::shared(), QObject* parent = nullptr);
    ~QtMainLoop() override;

    void post(Task task) override;
    TaskHandle postAfter(TimeInterval delay, Task task) override;
    TaskHandle postAt(Date when, Task task) override;
    TaskHandle repeat(TimeInterval interval, TimeInterval tolerance, Task task) override;
    const Clock& clock() const override { return clock_; }

    // Reads the clock again and re-arms the timer: after a wake from sleep, or when a test has
    // moved its virtual clock.
    void recheck();
    // Seconds until the loop wakes to run the next task (0 when one is due), negative when
    // nothing waits.
    TimeInterval nextWakeIn() const;
    std::size_t pendingCount() const;

  private:
    struct Entry {
        std::uint64_t sequence;
        bool wall;              // deadline is a wall-clock date rather than monotonic seconds
        double deadline;        // monotonic seconds, or unix seconds when `wall`
        TimeInterval interval;  // > 0 for repeating tasks
        TimeInterval tolerance;
        Task task;
        std::shared_ptr<TaskHandle::State> state;
    };

    TaskHandle schedule(bool wall, double deadline, TimeInterval interval, TimeInterval tolerance,
                        Task task);
    double monotonicDeadline(const Entry& e, double wallOffset) const;
    // Monotonic time at which the loop should next wake; none when nothing waits. Caller locks.
    std::optional<double> wakeTimeLocked() const;
    void requestArm();
    void arm();
    void service();

    const Clock& clock_;
    QTimer timer_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::uint64_t sequence_ = 0;
    std::atomic<bool> armRequested_{false};
};

}  // namespace lumivex::ui
