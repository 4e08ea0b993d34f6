#include "lumivex/present/launcher/LoopMotion.h"

namespace lumivex::launcher {

void LoopMotion::start(Theme::Timing timing, std::function<void()> frame) {
    stop();
    timing_ = timing;
    frame_ = std::move(frame);
    startedAt_ = loop_.clock().elapsed();
    if (!(timing_.duration > 0)) {
        if (frame_) frame_();
        return;
    }
    running_ = true;
    frames_ = loop_.repeat(kFrame, 0, [this] {
        if (frame_) frame_();
    });
    // The last frame lands on the end, whatever the frames' rhythm.
    end_ = loop_.postAfter(timing_.duration, [this] { finish(); });
}

void LoopMotion::stop() {
    running_ = false;
    frames_.cancel();
    end_.cancel();
}

double LoopMotion::progress() const {
    if (!running_) return 1;
    return timing_.progressAt(loop_.clock().elapsed() - startedAt_);
}

void LoopMotion::finish() {
    stop();
    if (frame_) frame_();
}

}  // namespace lumivex::launcher
