#include "lumivex/platform/loop/RealMainLoop.h"

#include <algorithm>
#include <chrono>

namespace lumivex {

TaskHandle RealMainLoop::schedule(bool wall, double deadline, TimeInterval interval, Task task) {
    auto state = std::make_shared<TaskHandle::State>();
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(Entry{sequence_++, wall, deadline, interval, std::move(task), state});
    }
    wake_.notify_one();
    return TaskHandle(state);
}

void RealMainLoop::post(Task task) {
    schedule(false, clock().elapsed(), 0, std::move(task));
}

TaskHandle RealMainLoop::postAfter(TimeInterval delay, Task task) {
    return schedule(false, clock().elapsed() + std::max(0.0, delay), 0, std::move(task));
}

TaskHandle RealMainLoop::postAt(Date when, Task task) {
    return schedule(true, when.unixSeconds(), 0, std::move(task));
}

TaskHandle RealMainLoop::repeat(TimeInterval interval, TimeInterval tolerance, Task task) {
    (void)tolerance;
    const TimeInterval period = interval > 0 ? interval : 1e-3;
    return schedule(false, clock().elapsed() + period, period, std::move(task));
}

void RealMainLoop::quit() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
}

void RealMainLoop::run() {
    std::unique_lock lock(mutex_);
    quit_ = false;
    while (!quit_) {
        std::erase_if(entries_, [](const Entry& e) { return e.state->cancelled.load(); });
        const double mono = clock().elapsed();
        const double wallOffset = clock().now().unixSeconds() - mono;
        auto due = [&](const Entry& e) { return e.wall ? e.deadline - wallOffset : e.deadline; };
        auto best = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (best == entries_.end() || due(*it) < due(*best) ||
                (due(*it) == due(*best) && it->sequence < best->sequence)) {
                best = it;
            }
        }
        if (best == entries_.end() || due(*best) > mono) {
            const double wait = best == entries_.end() ? 1.0 : std::min(1.0, due(*best) - mono);
            wake_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, wait)));
            continue;
        }
        Task task;
        auto state = best->state;
        if (best->interval > 0) {
            task = best->task;
            best->deadline = std::max(best->deadline + best->interval, mono);
            best->sequence = sequence_++;
        } else {
            task = std::move(best->task);
            entries_.erase(best);
            state->finished = true;
        }
        lock.unlock();
        if (!state->cancelled && task) task();
        lock.lock();
    }
}

}  // namespace lumivex
