#pragma once

#include "lumivex/engine/core/EngineContext.h"
#include "lumivex/engine/core/LadderHooks.h"

namespace lumivex {

// The verdict intake until the attention ladder takes verdicts in: a verdict of an older
// generation, or one whose process left the front, is dropped (the change is reported); a
// current one clears the door evidence and the in-flight stamp and, while a Focus is watched, is
// published as the last label, confidence, source and application. Raises no door.
class InterimLadderHooks final : public LadderHooks {
  public:
    explicit InterimLadderHooks(EngineContext& context) : context_(context) {}

    void record(const LadderVerdict& verdict) override;
    std::string ambientCheck(const AmbientSample&) override { return {}; }
    void advanceAmbientLadder(Date) override {}
    void suspendAttentionRuns() override { context_.members.ladder.suspendAttentionRuns(); }

  private:
    EngineContext& context_;
};

}  // namespace lumivex
