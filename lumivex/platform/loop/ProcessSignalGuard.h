#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace lumivex {

// Lets the app clean up (stop its child processes) when it is told to end by SIGTERM, SIGINT or
// SIGHUP, instead of vanishing at once.
class SignalGuard {
  public:
    using Handler = std::function<void(int signal)>;
    virtual ~SignalGuard() = default;
    // Installs the guard once; later calls change nothing and return false. When a guarded
    // signal arrives, `handler` runs with its number on the guard's own thread, and then the
    // process ends through that signal's default action, so whoever waits for it sees it
    // killed by that signal, as it would have been without the guard.
    virtual bool install(Handler handler) = 0;
    // The guarded signals, SIGTERM, SIGINT and SIGHUP in this order; empty until installed.
    virtual std::vector<int> guardedSignals() const = 0;
};

// A self-pipe: the signal handler only writes the signal's number to a pipe, and a thread of
// the guard's own reads it and does the rest outside signal context. Signals are process-wide,
// so there is one guard per process.
class PosixSignalGuard final : public SignalGuard {
  public:
    static PosixSignalGuard& shared();
    bool install(Handler handler) override;
    std::vector<int> guardedSignals() const override;

  private:
    PosixSignalGuard() = default;
    mutable std::mutex mutex_;
    std::vector<int> signals_;
};

}  // namespace lumivex
