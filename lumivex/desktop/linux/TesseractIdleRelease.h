#pragma once

#include <cstdint>
#include <memory>

#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"

namespace lumivex {

class TesseractRecognizer;

// Lets Tesseract's engine go once it has read nothing for a while: its model and buffers (ten
// megabytes and more for English) are otherwise kept for the life of the process, though with
// nothing in front that needs reading it may not be used again for hours. The engine is released
// after a whole `idle` period in which no picture was asked for (so between one and two periods
// after the last one), on `queue` and never waiting for a recognition under way; the next picture
// starts it again. The timer runs on the main loop, and only while the engine runs. Main loop only.
class TesseractIdleRelease {
  public:
    static constexpr TimeInterval kIdle = 120;

    TesseractIdleRelease(MainLoop& loop, std::shared_ptr<WorkQueue> queue,
                         std::weak_ptr<TesseractRecognizer> recognizer, TimeInterval idle = kIdle);
    ~TesseractIdleRelease();
    TesseractIdleRelease(const TesseractIdleRelease&) = delete;
    TesseractIdleRelease& operator=(const TesseractIdleRelease&) = delete;

    // The engine has started: the wait for an idle period begins, unless it already runs.
    void engineStarted();

  private:
    void watch();
    void check();

    MainLoop& loop_;
    std::shared_ptr<WorkQueue> queue_;
    std::weak_ptr<TesseractRecognizer> recognizer_;
    TimeInterval idle_;
    std::uint64_t seenUses_ = 0;
    bool releasing_ = false;
    TaskHandle timer_;
    Lifetime lifetime_;
};

}  // namespace lumivex
