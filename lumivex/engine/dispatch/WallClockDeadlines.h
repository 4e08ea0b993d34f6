#pragma once

#include <memory>

#include "lumivex/engine/core/IntentionalUseDeadline.h"
#include "lumivex/platform/loop/MainLoop.h"

namespace lumivex {

// A grant or hold deadline scheduler whose deadlines are wall-clock ends: a task on the loop at
// now + delay by the wall clock, so time the machine spends asleep counts, and a deadline that
// passed during sleep fires on wake instead of `delay` seconds of awake time later.
inline IntentionalUseScheduler wallClockIntentionalUseScheduler(MainLoop& loop) {
    return [&loop](TimeInterval delay, std::function<void()> action) {
        auto handle = loop.postAt(loop.now() + delay, std::move(action));
        return std::make_shared<EngineIntentionalUseDeadline>(
            [handle]() mutable { handle.cancel(); });
    };
}

}  // namespace lumivex
