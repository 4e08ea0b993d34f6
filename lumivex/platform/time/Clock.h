#pragma once

#include "lumivex/platform/time/Date.h"

namespace lumivex {

// Wall time for what is shown and stored; monotonic time for durations, ages and budgets.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
    // Seconds on a monotonic clock with an arbitrary origin; never jumps with the wall clock.
    virtual TimeInterval elapsed() const = 0;
};

class SystemClock final : public Clock {
  public:
    Date now() const override;
    TimeInterval elapsed() const override;
    static const SystemClock& shared();
};

// A clock whose time only moves when told to. Wall and monotonic time move together unless the
// wall clock is jumped on its own (a clock change, or time spent asleep).
class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(Date start = Date::fromUnix(1'800'000'000)) : wallBase_(start) {}
    Date now() const override { return wallBase_ + elapsed_ + wallJump_; }
    TimeInterval elapsed() const override { return elapsed_; }

    void advance(TimeInterval seconds) { elapsed_ += seconds; }
    void jumpWall(TimeInterval seconds) { wallJump_ += seconds; }
    void setElapsed(TimeInterval seconds) { elapsed_ = seconds; }

  private:
    Date wallBase_;
    TimeInterval elapsed_ = 0;
    TimeInterval wallJump_ = 0;
};

}  // namespace lumivex
