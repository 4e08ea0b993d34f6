#include "lumivex/history/EventVocabulary.h"

#include "lumivex/history/RawValues.h"

namespace lumivex {

namespace {

constexpr std::array<std::string_view, 9> kSources = {
    "newCommitment", "reusedCommitment", "withoutCommitment", "browserHost", "nativeClassifier",
    "rule",          "userAction",       "rehearsal",         "system",
};

constexpr std::array<std::string_view, 3> kModes = {"pause", "contextSwitch", "rehearsal"};

constexpr std::array<std::string_view, 22> kOutcomes = {
    "presented",
    "completed",
    "skipped",
    "leftTarget",
    "continuedIntentionally",
    "wrongCall",
    "manualRecovery",
    "absentAt60Seconds",
    "recurrence",
    "noRecurrenceObserved",
    "inconclusive",
    "success",
    "ended",
    "dismissed",
    "ignored",
    "afterWork",
    "afterRest",
    "chosenRest",
    "chosenRestRetimed",
    "chosenNextBlock",
    "chosenNextBlockRetimed",
    "chosenMoreRest",
};

constexpr std::array<std::string_view, 5> kLatencies = {
    "underThreeSeconds", "threeToThirtySeconds", "thirtyToSixtySeconds",
    "oneToTenMinutes",   "overTenMinutes",
};

}  // namespace

std::string_view toRaw(BetaEventSource value) {
    return raw::name(kSources, value);
}
std::string_view toRaw(InterventionMode value) {
    return raw::name(kModes, value);
}
std::string_view toRaw(BetaEventOutcome value) {
    return raw::name(kOutcomes, value);
}
std::string_view toRaw(LatencyBucket value) {
    return raw::name(kLatencies, value);
}

template <>
std::optional<BetaEventSource> fromRaw<BetaEventSource>(std::string_view r) {
    return raw::find<BetaEventSource>(kSources, r);
}
template <>
std::optional<InterventionMode> fromRaw<InterventionMode>(std::string_view r) {
    return raw::find<InterventionMode>(kModes, r);
}
template <>
std::optional<BetaEventOutcome> fromRaw<BetaEventOutcome>(std::string_view r) {
    return raw::find<BetaEventOutcome>(kOutcomes, r);
}
template <>
std::optional<LatencyBucket> fromRaw<LatencyBucket>(std::string_view r) {
    return raw::find<LatencyBucket>(kLatencies, r);
}

}  // namespace lumivex
