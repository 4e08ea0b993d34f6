#pragma once

#include <atomic>

#include "lumivex/platform/time/Clock.h"

namespace lumivex::app {

// The application's clock: the system's, moved forward by an offset that only the test build
// lets a test set (LUMIVEX_TEST_CLOCK_OFFSET at start, then the hooks of TestHooks.h). Wall and
// monotonic time move together, so timers due within the skipped time fire at once.
class AppClock final : public Clock {
  public:
    AppClock();
    Date now() const override { return SystemClock::shared().now() + offset_.load(); }
    TimeInterval elapsed() const override {
        return SystemClock::shared().elapsed() + offset_.load();
    }
    TimeInterval offset() const { return offset_.load(); }
    void advance(TimeInterval seconds) { offset_ = offset_.load() + seconds; }

  private:
    std::atomic<double> offset_{0};
};

}  // namespace lumivex::app
