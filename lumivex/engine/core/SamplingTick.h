#pragma once

namespace lumivex {

// The work of one fire of the engine's repeating timer. Main loop only.
class SamplingTick {
  public:
    virtual ~SamplingTick() = default;
    virtual void tick() = 0;
};

}  // namespace lumivex
