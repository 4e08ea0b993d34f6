#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "lumivex/platform/loop/MainLoop.h"

namespace lumivex {

// A run loop on real time for programs without a GUI event loop: `run()` serves tasks on the
// calling thread until `quit()`. Wall-clock tasks are checked at least once a second, so a clock
// change or a sleep is noticed.
class RealMainLoop final : public MainLoop {
  public:
    void post(Task task) override;
    TaskHandle postAfter(TimeInterval delay, Task task) override;
    TaskHandle postAt(Date when, Task task) override;
    TaskHandle repeat(TimeInterval interval, TimeInterval tolerance, Task task) override;
    const Clock& clock() const override { return SystemClock::shared(); }

    void run();
    void quit();

  private:
    struct Entry {
        std::uint64_t sequence;
        bool wall;
        double deadline;
        TimeInterval interval;
        Task task;
        std::shared_ptr<TaskHandle::State> state;
    };
    TaskHandle schedule(bool wall, double deadline, TimeInterval interval, Task task);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Entry> entries_;
    std::uint64_t sequence_ = 0;
    bool quit_ = false;
};

}  // namespace lumivex
