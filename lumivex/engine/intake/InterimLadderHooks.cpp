#include "lumivex/engine/intake/InterimLadderHooks.h"

#include "lumivex/engine/core/Engine.h"

namespace lumivex {

void InterimLadderHooks::record(const LadderVerdict& verdict) {
    auto& members = context_.members;
    if (verdict.generation) {
        if (!members.observationGeneration.isCurrent(*verdict.generation)) return;
        if (members.observationSourcePid) {
            const auto front = context_.frontmostProcessID();
            if (!front || *front != *members.observationSourcePid) {
                context_.engine.handleFrontmostApplicationChange(context_.frontmostProcessID(),
                                                                 context_.clock());
                return;
            }
        }
    }
    members.ladder.doorEvidence.reset();
    members.screenReadInFlightUntil.reset();
    if (context_.published.state.get() != AppState::watching) return;
    auto& published = context_.published;
    published.lastLabel.setIfChanged(verdict.label);
    published.lastConfidence.setIfChanged(verdict.conf);
    published.lastSource.setIfChanged(verdict.source);
    published.lastApp.setIfChanged(verdict.app);
}

}  // namespace lumivex
