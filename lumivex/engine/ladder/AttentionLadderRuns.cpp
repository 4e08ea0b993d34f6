// The engine's side of the attention runs: weak and clean samples, suspension and the tick's
// upkeep. Strong samples come in through the admission.
#include "lumivex/engine/ladder/AttentionLadder.h"

namespace lumivex {

AttentionRun::Disposition AttentionLadder::holdOpenWeak(const std::string& key, Date capturedAt,
                                                        Date receivedAt) {
    // The entry is made by the first weak sample too, and kept even when the sample is stale.
    auto& run = env_.memory.attentionRuns[key];
    return run.sample({AttentionSampleStrength::weak, capturedAt}, receivedAt, interval(),
                      env_.calendar);
}

void AttentionLadder::adviseOther(const std::string& key, Date capturedAt, Date receivedAt) {
    auto& runs = env_.memory.attentionRuns;
    const auto it = runs.find(key);
    if (it == runs.end() || !it->second.isOpen()) return;
    it->second.sample({AttentionSampleStrength::other, capturedAt}, receivedAt, interval(),
                      env_.calendar);
}

void AttentionLadder::adviseOtherRuns(std::optional<std::string_view> except, Date capturedAt,
                                      Date receivedAt) {
    const TimeInterval period = interval();
    for (auto& [key, run] : env_.memory.attentionRuns) {
        if (except && key == *except) continue;
        if (!run.isOpen()) continue;
        run.sample({AttentionSampleStrength::other, capturedAt}, receivedAt, period, env_.calendar);
    }
}

void AttentionLadder::suspendAttentionRuns() {
    env_.memory.suspendAttentionRuns();
}

void AttentionLadder::maintainRun(AttentionRun& run, Date now) const {
    run.maintain(now, interval(), env_.calendar);
}

}  // namespace lumivex
