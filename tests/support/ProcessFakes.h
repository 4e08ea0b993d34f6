#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "lumivex/platform/loop/ProcessSignalGuard.h"
#include "lumivex/platform/ports/ProcessLauncher.h"
#include "lumivex/platform/ports/ProcessTable.h"

namespace lumivex {

// A child that tests end on demand. It ends at once, on the calling thread, when it receives one
// of the signals in `endsOn` (SIGTERM and SIGKILL unless changed).
class FakeChildProcess final : public ChildProcess {
  public:
    FakeChildProcess(pid_t pid, ProcessLauncher::ExitHandler onExit)
        : pid_(pid), onExit_(std::move(onExit)) {}

    pid_t pid() const override { return pid_; }
    bool isRunning() const override;
    bool sendSignal(int signal) override;

    // Ends the child as the system would: marked ended, then the exit handler runs.
    void exit(ProcessExit how);
    void setEndsOn(std::set<int> signals);
    std::vector<int> signalsReceived() const;

  private:
    const pid_t pid_;
    ProcessLauncher::ExitHandler onExit_;
    mutable std::mutex mutex_;
    bool running_ = true;
    std::set<int> endsOn_{SIGTERM, SIGKILL};
    std::vector<int> received_;
};

class FakeProcessLauncher final : public ProcessLauncher {
  public:
    Result<std::shared_ptr<ChildProcess>> launch(const LaunchRequest& request,
                                                 ExitHandler onExit) override;

    // Launches fail with these errors, first to last, before any succeeds again.
    std::vector<Error> failures;
    // Runs for every child right after it is made (for example to end it at once).
    std::function<void(FakeChildProcess&)> onLaunch;

    std::vector<LaunchRequest> requests() const;
    std::vector<std::shared_ptr<FakeChildProcess>> children() const;
    std::shared_ptr<FakeChildProcess> lastChild() const;

  private:
    mutable std::mutex mutex_;
    std::vector<LaunchRequest> requests_;
    std::vector<std::shared_ptr<FakeChildProcess>> children_;
    pid_t nextPid_ = 40'000;
};

// A scripted process list. A process that receives SIGTERM or SIGKILL leaves the list unless
// it is marked as ignoring SIGTERM.
class FakeProcessTable final : public ProcessTable {
  public:
    FakeProcessTable();

    std::vector<pid_t> processIds() const override;
    std::optional<ProcessInfo> info(pid_t pid) const override;
    ProcessInfo self() const override;
    bool signal(const ProcessInfo& expected, int signal) override;

    void add(ProcessInfo process, bool ignoresTerm = false);
    void setSelf(ProcessInfo process);
    std::vector<std::pair<pid_t, int>> signalsSent() const;

  private:
    mutable std::mutex mutex_;
    ProcessInfo self_;
    std::map<pid_t, ProcessInfo> processes_;
    std::set<pid_t> ignoresTerm_;
    std::vector<std::pair<pid_t, int>> sent_;
};

class FakeSignalGuard final : public SignalGuard {
  public:
    bool install(Handler handler) override;
    std::vector<int> guardedSignals() const override;

    // Plays a signal: runs the handler and records the signal the process would have ended by.
    void deliver(int signal);
    std::optional<int> endedBy() const { return endedBy_; }
    int installCalls() const { return installCalls_; }

  private:
    Handler handler_;
    std::vector<int> signals_;
    std::optional<int> endedBy_;
    int installCalls_ = 0;
};

}  // namespace lumivex
