#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "lumivex/model/WorkCommitment.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// The running Focus's start and planned end, and the one-shot that ends the Focus at that end.
// The end is armed on the wall clock (a Focus ends at its time even after a system sleep) and a
// callback that comes early by the lifecycle's clock arms again for the rest. While the focus
// cycle waits at a block's edge the end is held: disarmed, with its time and action kept.
// Main loop only.
class WorkGuardLifecycle {
  public:
    using Action = std::function<void()>;

    // `clock` is the lifecycle's notion of now; the loop's wall clock when empty.
    explicit WorkGuardLifecycle(MainLoop& loop, std::function<Date()> clock = {});
    ~WorkGuardLifecycle();
    WorkGuardLifecycle(const WorkGuardLifecycle&) = delete;
    WorkGuardLifecycle& operator=(const WorkGuardLifecycle&) = delete;

    const Published<std::optional<Date>>& endsAt() const { return endsAt_; }
    const Published<std::optional<Date>>& startedAt() const { return startedAt_; }

    // Starts timing the Focus the command starts and arms its end, when it has one.
    void scheduleEnd(const CommitmentCommand& command, Action onEnd);
    // Disarms the end, keeping its time and action; nothing without a planned end.
    void holdEnd();
    // Moves the planned end and arms it again (a held end too); nothing without a planned end.
    void rescheduleEnd(Date to);
    // Disarms and forgets everything.
    void cancel();
    // Looks at the armed end again (after a wake from sleep): one already due fires now.
    void recheck();

    bool armed() const { return scheduled_.isActive(); }
    bool held() const { return endsAt_.get() && endAction_ && !scheduled_.isActive(); }

  private:
    void scheduleCurrentGeneration(std::uint64_t generation);
    void scheduledCallback(std::uint64_t expectedGeneration, Date deadline);
    void cancelToken();
    Date now() const { return clock_ ? clock_() : loop_.now(); }

    MainLoop& loop_;
    std::function<Date()> clock_;
    Published<std::optional<Date>> endsAt_;
    Published<std::optional<Date>> startedAt_;
    std::uint64_t generation_ = 0;
    TaskHandle scheduled_;
    Action endAction_;
    Lifetime lifetime_;  // last: a queued callback finds the lifecycle gone first
};

}  // namespace lumivex
