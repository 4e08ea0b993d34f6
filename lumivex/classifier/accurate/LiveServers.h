#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "lumivex/platform/ports/ProcessLauncher.h"

namespace lumivex {

// The server children that were launched and have not been seen to end, so that every one of
// them can be stopped when the app ends. One set per process; safe from any thread.
class LiveServers {
  public:
    static std::shared_ptr<LiveServers> shared();

    // Adds a launched child. A child that has already ended is not kept.
    void track(std::shared_ptr<ChildProcess> child);
    void untrack(pid_t pid);
    std::vector<pid_t> pids() const;
    // Sends SIGTERM to every live child and returns at once. The set is emptied only as the
    // children are seen to end.
    void terminateAll();

  private:
    mutable std::mutex mutex_;
    std::map<pid_t, std::shared_ptr<ChildProcess>> children_;
};

}  // namespace lumivex
