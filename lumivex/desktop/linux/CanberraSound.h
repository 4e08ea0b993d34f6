#pragma once

#include <memory>
#include <string_view>

#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/Sound.h"
#include "lumivex/platform/storage/Logs.h"

struct ca_context;

namespace lumivex {

// The desktop's own event sounds, from its freedesktop sound theme through libcanberra. Opening
// the audio device and starting a sound can take a moment, so both happen on a queue of their
// own: play() never waits. Where a sound cannot be played (no audio device, as on CI and under
// Xvfb, or no sound by that name in the theme) nothing plays, and the first such failure writes
// one line to the log; later ones stay quiet.
class CanberraSound final : public Sound {
  public:
    // `log` must outlive the sound.
    explicit CanberraSound(SystemLog& log);
    // Waits for the sounds already asked for to be handed to the device.
    ~CanberraSound() override;
    CanberraSound(const CanberraSound&) = delete;
    CanberraSound& operator=(const CanberraSound&) = delete;

    void play(std::string_view name) override;

  private:
    // On the queue only.
    void playNow(const std::string& name);
    void fail(const std::string& name, int error);

    SystemLog& log_;
    ca_context* context_ = nullptr;  // made on first use, on the queue
    bool failed_ = false;            // a failure was logged
    std::unique_ptr<ThreadWorkQueue> queue_;
};

}  // namespace lumivex
