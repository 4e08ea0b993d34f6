#pragma once

#include <functional>

#include "lumivex/platform/loop/Signal.h"

namespace lumivex {

// The software-update service: whether a check can start now, the automatic-check setting it
// keeps itself, a check the person asks for, and a hook before it relaunches the app.
class Updater {
  public:
    virtual ~Updater() = default;
    virtual const Published<bool>& canCheckForUpdates() const = 0;
    virtual const Published<bool>& automaticallyChecks() const = 0;
    virtual void setAutomaticallyChecks(bool on) = 0;
    virtual void checkForUpdates() = 0;
    // Called before the service relaunches the application after an update.
    std::function<void()> willRelaunch;
};

// This platform has no update service: nothing can be checked and nothing is stored.
class NullUpdater final : public Updater {
  public:
    const Published<bool>& canCheckForUpdates() const override { return off_; }
    const Published<bool>& automaticallyChecks() const override { return off_; }
    void setAutomaticallyChecks(bool) override {}
    void checkForUpdates() override {}

  private:
    Published<bool> off_{false};
};

}  // namespace lumivex
