#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace lumivex::testing {

// A child process in a process group of its own; the whole group is ended when this goes away.
class Child {
  public:
    Child(pid_t pid) : pid_(pid) {}
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    pid_t pid() const { return pid_; }
    // Ends the group now (SIGTERM, then SIGKILL after a deadline) and reaps the child.
    void stop();

  private:
    pid_t pid_;
};

// Starts `argv` with exactly `environment`; `keepFd` (when not -1) stays open in the child, and
// its standard error goes to `errorFd` when that is given.
std::unique_ptr<Child> spawn(const std::vector<std::string>& argv,
                             const std::vector<std::string>& environment, int keepFd = -1,
                             int errorFd = -1);

// Ends every process group `spawn` started that has not been ended yet, at once: for a test
// process on its way out without unwinding. Runs by itself when the process calls exit().
void endAllChildren();

// Waits until `done` holds, calling `step` (when given) between looks; false at the deadline.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline,
               const std::function<void()>& step = {});

// A desktop of our own in a temporary folder: a session bus (with no services to activate),
// optionally the accessibility bus launcher on it and a virtual X server. This process's own
// bus variables point at it while it lives.
class PrivateDesktop {
  public:
    PrivateDesktop();
    ~PrivateDesktop();

    // Each returns false with the reason in `why()`.
    bool startSessionBus();
    bool startAccessibilityBus();
    void stopAccessibilityBus();
    bool startDisplay();

    const std::string& folder() const { return folder_.path; }
    const std::string& sessionAddress() const { return sessionAddress_; }
    const std::string& display() const { return display_; }
    const std::string& why() const { return why_; }
    // The environment for a program on this desktop.
    std::vector<std::string> environment() const;

  private:
    TempFolder folder_{"lumivex-atspi"};  // removed after the processes below have ended
    std::string sessionAddress_;
    std::string display_;
    std::string why_;
    std::unique_ptr<Child> sessionBus_;
    std::unique_ptr<Child> launcher_;
    std::unique_ptr<Child> xserver_;
};

}  // namespace lumivex::testing
