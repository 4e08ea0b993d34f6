#include "lumivex/classifier/accurate/LiveServers.h"

namespace lumivex {

std::shared_ptr<LiveServers> LiveServers::shared() {
    static const auto set = std::make_shared<LiveServers>();
    return set;
}

void LiveServers::track(std::shared_ptr<ChildProcess> child) {
    if (!child) return;
    const pid_t pid = child->pid();
    {
        std::lock_guard lock(mutex_);
        children_[pid] = child;
    }
    // A child is marked ended before its exit handler untracks it: if it ended before it was
    // added, the handler may already have run, so it is taken out here.
    if (!child->isRunning()) untrack(pid);
}

void LiveServers::untrack(pid_t pid) {
    std::lock_guard lock(mutex_);
    children_.erase(pid);
}

std::vector<pid_t> LiveServers::pids() const {
    std::lock_guard lock(mutex_);
    std::vector<pid_t> ids;
    for (const auto& [pid, _] : children_) ids.push_back(pid);
    return ids;
}

void LiveServers::terminateAll() {
    std::vector<std::shared_ptr<ChildProcess>> children;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [_, child] : children_) children.push_back(child);
    }
    // The handle signals only a child that has not ended, so an id the system handed out again
    // is never hit.
    for (const auto& child : children) child->terminate();
}

}  // namespace lumivex
