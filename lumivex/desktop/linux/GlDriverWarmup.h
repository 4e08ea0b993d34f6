#pragma once

#include <memory>

namespace lumivex::x11 {

// Loads the display's GL driver on a thread of its own, while the main thread goes on. A software
// renderer's driver is large (its compiler comes with it) and takes a good while to load and
// start. On a connection of its own, the thread makes one context current on a small off-screen
// surface and lets it go: that loads the driver and pays what every first context pays, and
// nothing is drawn. The driver stays loaded while this lives, so end it once the app's own GL has
// started (its connection then holds the driver). While the driver's libraries load, the C
// library's loader is locked: a thread started or a library loaded on another thread meanwhile
// waits until they are in, so start this once the work it is to run beside is past those.
class GlDriverWarmup {
  public:
    // Starts at once on the display named by DISPLAY; does nothing without one.
    GlDriverWarmup();
    // Waits for the thread if it is still loading, then closes its connection.
    ~GlDriverWarmup();
    // Waits for the thread if it is still loading; the connection stays open (and the driver
    // loaded). Before the first GL context of the app's own: two threads starting contexts at
    // once is what some drivers do not survive.
    void wait();
    // Whether the thread is over (the driver loaded, or no GL here), without waiting.
    bool done() const;
    GlDriverWarmup(const GlDriverWarmup&) = delete;
    GlDriverWarmup& operator=(const GlDriverWarmup&) = delete;

  private:
    struct Work;
    std::unique_ptr<Work> work_;
};

}  // namespace lumivex::x11
