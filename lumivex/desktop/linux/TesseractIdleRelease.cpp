#include "lumivex/desktop/linux/TesseractIdleRelease.h"

#include "lumivex/desktop/linux/TesseractRecognizer.h"

namespace lumivex {

TesseractIdleRelease::TesseractIdleRelease(MainLoop& loop, std::shared_ptr<WorkQueue> queue,
                                           std::weak_ptr<TesseractRecognizer> recognizer,
                                           TimeInterval idle)
    : loop_(loop), queue_(std::move(queue)), recognizer_(std::move(recognizer)), idle_(idle) {}

TesseractIdleRelease::~TesseractIdleRelease() {
    timer_.cancel();
}

void TesseractIdleRelease::engineStarted() {
    if (timer_ || releasing_) return;
    watch();
}

void TesseractIdleRelease::watch() {
    const auto recognizer = recognizer_.lock();
    if (!recognizer) return;
    seenUses_ = recognizer->uses();
    timer_ = loop_.postAfter(idle_, lifetime_.guard([this] { check(); }));
}

void TesseractIdleRelease::check() {
    const auto recognizer = recognizer_.lock();
    // Released already, or never started after all: the next start watches again.
    if (!recognizer || !recognizer->running()) return;
    const std::uint64_t uses = recognizer->uses();
    if (uses != seenUses_) {
        watch();
        return;
    }
    releasing_ = true;
    queue_->async([weak = recognizer_, uses, &loop = loop_, alive = lifetime_.weak(), this] {
        if (const auto engine = weak.lock()) engine->releaseUnusedSince(uses);
        loop.post([alive, this] {
            if (alive.expired()) return;
            releasing_ = false;
            // Read again (or being read) meanwhile, or started again since: a new period begins.
            const auto engine = recognizer_.lock();
            if (engine && engine->running()) watch();
        });
    });
}

}  // namespace lumivex
