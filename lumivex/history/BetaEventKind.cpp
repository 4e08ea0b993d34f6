#include "lumivex/history/BetaEventKind.h"

#include <algorithm>
#include <utility>

namespace lumivex {

namespace {

constexpr std::array<std::string_view, kBetaEventKindCount> kRaw = {
    "rehearsalCompleted",
    "rehearsalSkipped",
    "workGuardStarted",
    "workGuardStartedWithoutCommitment",
    "workGuardEnded",
    "ritualOfferShown",
    "ritualDisabled",
    "observationRecorded",
    "interventionPresented",
    "leftTarget",
    "continuedIntentionally",
    "intentionalUseSessionExpired",
    "intentionalUseSessionEnded",
    "contextSwitchCompleted",
    "wrongCallReported",
    "manualRecoveryUsed",
    "historyDeleted",
    "outcomeWindowStarted",
    "targetAbsentAt60Seconds",
    "sameCategoryRecurredWithin10Minutes",
    "outcomeWindowClosed",
    "ambientDisarmScheduled",
    "ambientDisarmApplied",
    "ambientDisarmCancelled",
    "quitConfirmed",
    "quitPaused",
    "quitCancelled",
    "focusRestStarted",
    "focusWorkResumed",
    "focusBoundaryReached",
    "focusBoundaryAnswered",
    "ambientHoldPresented",
    "ambientHoldAnswered",
    "doorRaisedAfterLeave",
    "doorRaisedOnBudget",
    "doorRaisedOnScatter",
    "doorRaisedOnFirstContact",
    "doorResolved",
    "doorExpired",
    "holdStarted",
    "holdReclosed",
    "holdEnded",
    "guardArmedDay",
};

// Raw values sorted, with their kinds, for reading 100,000 lines at launch without a linear scan.
using Sorted = std::array<std::pair<std::string_view, BetaEventKind>, kBetaEventKindCount>;
const Sorted& sortedRaw() {
    static const Sorted sorted = [] {
        Sorted s{};
        for (std::size_t i = 0; i < kBetaEventKindCount; ++i)
            s[i] = {kRaw[i], static_cast<BetaEventKind>(i)};
        std::sort(s.begin(), s.end());
        return s;
    }();
    return sorted;
}

}  // namespace

const std::array<BetaEventKind, kBetaEventKindCount>& allBetaEventKinds() {
    static const auto all = [] {
        std::array<BetaEventKind, kBetaEventKindCount> a{};
        for (std::size_t i = 0; i < kBetaEventKindCount; ++i) a[i] = static_cast<BetaEventKind>(i);
        return a;
    }();
    return all;
}

std::string_view toRaw(BetaEventKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    return i < kRaw.size() ? kRaw[i] : std::string_view{};
}

template <>
std::optional<BetaEventKind> fromRaw<BetaEventKind>(std::string_view raw) {
    const auto& sorted = sortedRaw();
    const auto it =
        std::lower_bound(sorted.begin(), sorted.end(), raw,
                         [](const auto& entry, std::string_view r) { return entry.first < r; });
    if (it == sorted.end() || it->first != raw) return std::nullopt;
    return it->second;
}

}  // namespace lumivex
