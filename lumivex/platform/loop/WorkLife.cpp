#include "lumivex/platform/loop/WorkLife.h"

#include <utility>

namespace lumivex {

WorkLife::Stay& WorkLife::Stay::operator=(Stay&& other) noexcept {
    if (this != &other) {
        leave();
        life_ = std::exchange(other.life_, nullptr);
    }
    return *this;
}

void WorkLife::Stay::leave() {
    WorkLife* life = std::exchange(life_, nullptr);
    if (!life) return;
    // Told under the lock: the end may return, and its owner let go, as soon as it is free.
    const std::lock_guard lock(life->mutex_);
    if (--life->inside_ == 0) life->left_.notify_all();
}

WorkLife::Stay WorkLife::enter() {
    const std::lock_guard lock(mutex_);
    if (closing_) return Stay();
    ++inside_;
    return Stay(this);
}

bool WorkLife::closing() const {
    const std::lock_guard lock(mutex_);
    return closing_;
}

void WorkLife::close() {
    std::unique_lock lock(mutex_);
    closing_ = true;
    left_.wait(lock, [this] { return inside_ == 0; });
}

}  // namespace lumivex
