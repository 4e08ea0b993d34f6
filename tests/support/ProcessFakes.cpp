#include "support/ProcessFakes.h"

namespace lumivex {

bool FakeChildProcess::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

bool FakeChildProcess::sendSignal(int signal) {
    bool ends = false;
    {
        std::lock_guard lock(mutex_);
        if (!running_) return false;
        received_.push_back(signal);
        ends = endsOn_.count(signal) > 0;
    }
    if (ends) exit(ProcessExit{true, signal});
    return true;
}

void FakeChildProcess::exit(ProcessExit how) {
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        running_ = false;
    }
    if (onExit_) onExit_(pid_, how);
}

void FakeChildProcess::setEndsOn(std::set<int> signals) {
    std::lock_guard lock(mutex_);
    endsOn_ = std::move(signals);
}

std::vector<int> FakeChildProcess::signalsReceived() const {
    std::lock_guard lock(mutex_);
    return received_;
}

Result<std::shared_ptr<ChildProcess>> FakeProcessLauncher::launch(const LaunchRequest& request,
                                                                  ExitHandler onExit) {
    std::shared_ptr<FakeChildProcess> child;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        if (!failures.empty()) {
            Error e = failures.front();
            failures.erase(failures.begin());
            return e;
        }
        child = std::make_shared<FakeChildProcess>(nextPid_++, std::move(onExit));
        children_.push_back(child);
    }
    if (onLaunch) onLaunch(*child);
    return std::shared_ptr<ChildProcess>(child);
}

std::vector<LaunchRequest> FakeProcessLauncher::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::shared_ptr<FakeChildProcess>> FakeProcessLauncher::children() const {
    std::lock_guard lock(mutex_);
    return children_;
}

std::shared_ptr<FakeChildProcess> FakeProcessLauncher::lastChild() const {
    std::lock_guard lock(mutex_);
    return children_.empty() ? nullptr : children_.back();
}

FakeProcessTable::FakeProcessTable() {
    self_.pid = 1000;
    self_.parent = 900;
    self_.owner = 1000;
    self_.executable = "/opt/lumivex/bin/lumivex";
    self_.startTime = 1;
}

std::vector<pid_t> FakeProcessTable::processIds() const {
    std::lock_guard lock(mutex_);
    std::vector<pid_t> ids{self_.pid};
    for (const auto& [pid, _] : processes_) ids.push_back(pid);
    return ids;
}

std::optional<ProcessInfo> FakeProcessTable::info(pid_t pid) const {
    std::lock_guard lock(mutex_);
    if (pid == self_.pid) return self_;
    const auto it = processes_.find(pid);
    if (it == processes_.end()) return std::nullopt;
    return it->second;
}

ProcessInfo FakeProcessTable::self() const {
    std::lock_guard lock(mutex_);
    return self_;
}

bool FakeProcessTable::signal(const ProcessInfo& expected, int signal) {
    std::lock_guard lock(mutex_);
    const auto it = processes_.find(expected.pid);
    if (it == processes_.end() || it->second.startTime != expected.startTime ||
        it->second.executable != expected.executable) {
        return false;
    }
    sent_.emplace_back(expected.pid, signal);
    if (signal == SIGKILL || (signal == SIGTERM && !ignoresTerm_.count(expected.pid)))
        processes_.erase(it);
    return true;
}

void FakeProcessTable::add(ProcessInfo process, bool ignoresTerm) {
    std::lock_guard lock(mutex_);
    if (ignoresTerm) ignoresTerm_.insert(process.pid);
    processes_[process.pid] = std::move(process);
}

void FakeProcessTable::setSelf(ProcessInfo process) {
    std::lock_guard lock(mutex_);
    self_ = std::move(process);
}

std::vector<std::pair<pid_t, int>> FakeProcessTable::signalsSent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

bool FakeSignalGuard::install(Handler handler) {
    ++installCalls_;
    if (!signals_.empty()) return false;
    handler_ = std::move(handler);
    signals_ = {SIGTERM, SIGINT, SIGHUP};
    return true;
}

std::vector<int> FakeSignalGuard::guardedSignals() const {
    return signals_;
}

void FakeSignalGuard::deliver(int signal) {
    for (int s : signals_) {
        if (s != signal) continue;
        if (handler_) handler_(signal);
        endedBy_ = signal;
        return;
    }
}

}  // namespace lumivex
