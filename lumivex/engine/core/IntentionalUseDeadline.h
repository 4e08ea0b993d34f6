#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// One armed grant or hold deadline. Cancelling calls `cancellation` once and forgets it;
// dropping the handle does not cancel the scheduled work.
class EngineIntentionalUseDeadline {
  public:
    EngineIntentionalUseDeadline() = default;
    explicit EngineIntentionalUseDeadline(std::function<void()> cancel)
        : cancellation(std::move(cancel)) {}

    void cancel() {
        if (auto c = std::exchange(cancellation, nullptr)) c();
    }

    std::function<void()> cancellation;
};

// Arms `action` to run on the main loop after `delay` seconds; the handle disarms it.
using IntentionalUseScheduler = std::function<std::shared_ptr<EngineIntentionalUseDeadline>(
    TimeInterval delay, std::function<void()> action)>;

// The scheduler the app uses: a one-shot task on the main loop.
inline IntentionalUseScheduler liveIntentionalUseScheduler(MainLoop& loop) {
    return [&loop](TimeInterval delay, std::function<void()> action) {
        auto handle = loop.postAfter(delay, std::move(action));
        return std::make_shared<EngineIntentionalUseDeadline>(
            [handle]() mutable { handle.cancel(); });
    };
}

}  // namespace lumivex
