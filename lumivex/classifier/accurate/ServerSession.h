#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "lumivex/platform/ports/ProcessLauncher.h"

namespace lumivex {

// One launched server child, from its launch until it is retired.
class ServerSession {
  public:
    ServerSession(std::uint64_t generation, std::shared_ptr<ChildProcess> process,
                  std::string socketPath)
        : generation(generation), process(std::move(process)), socketPath(std::move(socketPath)) {}

    const std::uint64_t generation;  // the start that launched the child
    const std::shared_ptr<ChildProcess> process;
    const std::string socketPath;

    bool isActive() const {
        std::lock_guard lock(mutex_);
        return active_;
    }
    // Marks the session retired; true for the one call that found it active.
    bool invalidate() {
        std::lock_guard lock(mutex_);
        const bool was = active_;
        active_ = false;
        return was;
    }
    bool childRunning() const { return process && process->isRunning(); }

    // Written by verdicts on the tier's queue, read on the main loop after the hop back.
    std::atomic<int> consecutiveTimeouts{0};  // verdicts in a row that produced nothing
    std::atomic<bool> socketRefused{false};   // an exchange found nothing listening

  private:
    mutable std::mutex mutex_;
    bool active_ = true;
};

}  // namespace lumivex
