#pragma once

#include <optional>

namespace lumivex::ui {

// The sky's time, common to every sky view of the process, so several views advancing it in
// turn move it by real time, not faster. A gap of more than half a second (a paused window, a
// slow frame) moves it by half a second only.
class SkyClock {
  public:
    static SkyClock& shared();

    double skyTime() const { return skyTime_; }
    // Advances to the media time `now`.
    void tick(double now);
    // Forgets the last tick, so time spent paused is never added.
    void dropLastTick() { lastTick_.reset(); }
    void reset() {
        skyTime_ = 0;
        lastTick_.reset();
    }

  private:
    double skyTime_ = 0;
    std::optional<double> lastTick_;
};

}  // namespace lumivex::ui
