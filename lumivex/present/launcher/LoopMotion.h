#pragma once

#include <functional>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/theme/Motion.h"

namespace lumivex::launcher {

// One motion timed on the main loop: its eased progress runs from 0 to 1 over a timing, and the
// owner is told on every frame while it runs and once more when it reaches its end. Starting it
// again starts over; an instant timing ends at once. Main loop only.
class LoopMotion {
  public:
    static constexpr TimeInterval kFrame = 1.0 / 60;

    explicit LoopMotion(MainLoop& loop) : loop_(loop) {}
    LoopMotion(const LoopMotion&) = delete;
    LoopMotion& operator=(const LoopMotion&) = delete;
    ~LoopMotion() { stop(); }

    void start(Theme::Timing timing, std::function<void()> frame);
    // Jumps to the end without telling.
    void stop();
    bool running() const { return running_; }
    // The eased progress; 1 once it has ended.
    double progress() const;

  private:
    void finish();

    MainLoop& loop_;
    Theme::Timing timing_;
    TimeInterval startedAt_ = 0;
    std::function<void()> frame_;
    bool running_ = false;
    TaskHandle frames_;
    TaskHandle end_;
};

}  // namespace lumivex::launcher
