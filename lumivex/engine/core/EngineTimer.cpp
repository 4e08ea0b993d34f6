#include <cstdio>

#include "lumivex/engine/core/Engine.h"
#include "lumivex/engine/core/EngineContext.h"
#include "lumivex/engine/core/EngineSettings.h"
#include "lumivex/engine/core/FocusCycleHooks.h"
#include "lumivex/engine/core/InterventionDispatcher.h"
#include "lumivex/engine/core/SamplingTick.h"

namespace lumivex {

void Engine::schedule(TimeInterval interval, std::function<void()> body) {
    cancelTimers();
    const TimeInterval period =
        EngineSettings::acceptedInterval(interval).value_or(EngineSettings::kDefaultInterval);
    timers_.push_back(
        loop_.repeat(period, kTimerToleranceFraction * period, lifetime_.guard(std::move(body))));
    syncSamplingActivity();
}

void Engine::cancelTimers() {
    for (auto& timer : timers_) timer.cancel();
    timers_.clear();
    syncSamplingActivity();
}

void Engine::restartTimer() {
    schedule(published_.interval.get(), [this] { tickDetect(); });
}

void Engine::ensureTimer() {
    if (timers_.empty() && !samplingSuspended_ && samplingPermitted()) restartTimer();
}

void Engine::tickDetect() {
    tick_->tick();
}

void Engine::tickFirstSoon() {
    if (lastTickAt_ || timers_.empty()) return;
    loop_.post(lifetime_.guard([this] {
        if (!lastTickAt_ && !timers_.empty()) tickDetect();
    }));
}

bool Engine::syncSamplingActivity() {
    const bool wanted = !timers_.empty() && !samplingSuspended_ && samplingPermitted();
    auto& activity = samplingActivity_;
    if (wanted) {
        if (!activity) {
            // Nothing on this desktop throttles a background process, so the hold is not logged.
            activity = processActivity_.begin(kSamplingActivityOptions, kSamplingActivityReason);
        }
        return true;
    }
    if (activity) {
        processActivity_.end(*activity);
        activity.reset();
    }
    return false;
}

void Engine::noteTickCadence(Date at) {
    if (const auto last = lastTickAt_) {
        const TimeInterval gap = at - *last;
        const TimeInterval interval = published_.interval.get();
        if (gap > 2 * interval) {
            const auto front = frontmostProcessID();
            const bool ownFront = front && *front == workspace_.ownProcessID();
            char numbers[96];
            std::snprintf(numbers, sizeof numbers, "tick late: %.1fs against a %.1fs interval", gap,
                          interval);
            diagnostics_.append(std::string(numbers) + " \xC2\xB7 lumivex " +
                                (ownFront ? "" : "not ") + "front");
        }
    }
    lastTickAt_ = at;
}

// ---- Lock, sleep and activation ----

void Engine::installPowerObservers() {
    // Each notification defers its work to a later turn of the main loop.
    auto defer = [this](void (Engine::*step)()) {
        return [this, step] { loop_.post(lifetime_.guard([this, step] { (this->*step)(); })); };
    };
    observers_.push_back(workspace_.screenLocked.subscribe(defer(&Engine::screenDidLock)));
    observers_.push_back(workspace_.screenUnlocked.subscribe(defer(&Engine::screenDidUnlock)));
    observers_.push_back(workspace_.screensDidSleep.subscribe(defer(&Engine::suspendSampling)));
    observers_.push_back(workspace_.screensDidWake.subscribe(defer(&Engine::resumeSampling)));
    observers_.push_back(workspace_.applicationActivated.subscribe([this](std::int32_t pid) {
        loop_.post(
            lifetime_.guard([this, pid] { handleFrontmostApplicationChange(pid, clock_()); }));
    }));
}

// The lock screen is in front while the desktop is locked: the tick, which would notice it in
// front, does not run then.
void Engine::screenDidLock() {
    published_.screenLocked.setIfChanged(true);
    suspendSampling();
}

void Engine::screenDidUnlock() {
    published_.screenLocked.setIfChanged(false);
    resumeSampling();
}

void Engine::suspendSampling() {
    if (samplingSuspended_) return;
    samplingSuspended_ = true;
    cancelTimers();
    suspendAttentionRuns();
}

void Engine::resumeSampling() {
    samplingSuspended_ = false;
    if (published_.state.get() == AppState::watching || ambientArmed()) restartTimer();
}

}  // namespace lumivex
