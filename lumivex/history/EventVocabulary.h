#pragma once

#include <optional>
#include <string_view>

#include "lumivex/history/EventScope.h"

namespace lumivex {

// Who or what caused an event.
enum class BetaEventSource {
    newCommitment,
    reusedCommitment,
    withoutCommitment,
    browserHost,
    nativeClassifier,
    rule,
    userAction,
    rehearsal,
    system,
};

// The kind of intervention involved.
enum class InterventionMode { pause, contextSwitch, rehearsal };

// How an event ended.
enum class BetaEventOutcome {
    presented,
    completed,
    skipped,
    leftTarget,
    continuedIntentionally,
    wrongCall,
    manualRecovery,
    absentAt60Seconds,
    recurrence,
    noRecurrenceObserved,
    inconclusive,
    success,
    ended,
    dismissed,
    ignored,
    afterWork,
    afterRest,
    chosenRest,
    chosenRestRetimed,
    chosenNextBlock,
    chosenNextBlockRetimed,
    chosenMoreRest,
};

// How long an answer took. Readable; nothing writes it.
enum class LatencyBucket {
    underThreeSeconds,
    threeToThirtySeconds,
    thirtyToSixtySeconds,
    oneToTenMinutes,
    overTenMinutes,
};

std::string_view toRaw(BetaEventSource value);
std::string_view toRaw(InterventionMode value);
std::string_view toRaw(BetaEventOutcome value);
std::string_view toRaw(LatencyBucket value);

template <>
std::optional<BetaEventSource> fromRaw<BetaEventSource>(std::string_view raw);
template <>
std::optional<InterventionMode> fromRaw<InterventionMode>(std::string_view raw);
template <>
std::optional<BetaEventOutcome> fromRaw<BetaEventOutcome>(std::string_view raw);
template <>
std::optional<LatencyBucket> fromRaw<LatencyBucket>(std::string_view raw);

}  // namespace lumivex
