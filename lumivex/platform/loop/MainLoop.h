#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "lumivex/platform/time/Clock.h"

namespace lumivex {

// A handle on a scheduled task. Cancelling is idempotent; a cancelled task never runs.
// Dropping the handle does not cancel: owners keep the handle and cancel explicitly.
class TaskHandle {
  public:
    struct State {
        std::atomic<bool> cancelled{false};
        std::atomic<bool> finished{false};
    };

    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

    void cancel() {
        if (state_) state_->cancelled = true;
    }
    // True while the task is scheduled: neither cancelled nor (for one-shot tasks) run.
    bool isActive() const { return state_ && !state_->cancelled && !state_->finished; }
    explicit operator bool() const { return isActive(); }

  private:
    std::shared_ptr<State> state_;
};

// The main run loop. All model, store and engine state lives on it. `post` may be called from
// any thread; everything else is called on the loop itself.
class MainLoop {
  public:
    using Task = std::function<void()>;
    virtual ~MainLoop() = default;

    // Runs `task` on the loop later, never before returning, even with nothing else queued.
    virtual void post(Task task) = 0;
    // Runs `task` once after `delay` seconds of monotonic time.
    virtual TaskHandle postAfter(TimeInterval delay, Task task) = 0;
    // Runs `task` once when the wall clock reaches `when` (checked again after a clock jump).
    virtual TaskHandle postAt(Date when, Task task) = 0;
    // Runs `task` every `interval` seconds; `tolerance` is how late the system may fire it.
    virtual TaskHandle repeat(TimeInterval interval, TimeInterval tolerance, Task task) = 0;

    virtual const Clock& clock() const = 0;
    Date now() const { return clock().now(); }
};

}  // namespace lumivex
