#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "lumivex/history/EventScope.h"

namespace lumivex {

// What happened. Kinds without a writer stay readable: older lines and Review's queries use them.
enum class BetaEventKind {
    rehearsalCompleted,
    rehearsalSkipped,
    workGuardStarted,
    workGuardStartedWithoutCommitment,
    workGuardEnded,
    ritualOfferShown,
    ritualDisabled,
    observationRecorded,  // obsolete: dropped when the log is loaded
    interventionPresented,
    leftTarget,
    continuedIntentionally,
    intentionalUseSessionExpired,
    intentionalUseSessionEnded,
    contextSwitchCompleted,
    wrongCallReported,
    manualRecoveryUsed,
    historyDeleted,  // obsolete: dropped when the log is loaded
    outcomeWindowStarted,
    targetAbsentAt60Seconds,
    sameCategoryRecurredWithin10Minutes,
    outcomeWindowClosed,
    ambientDisarmScheduled,
    ambientDisarmApplied,
    ambientDisarmCancelled,
    quitConfirmed,
    quitPaused,
    quitCancelled,
    focusRestStarted,
    focusWorkResumed,
    focusBoundaryReached,
    focusBoundaryAnswered,
    ambientHoldPresented,
    ambientHoldAnswered,
    doorRaisedAfterLeave,
    doorRaisedOnBudget,
    doorRaisedOnScatter,
    doorRaisedOnFirstContact,
    doorResolved,
    doorExpired,
    holdStarted,
    holdReclosed,
    holdEnded,
    guardArmedDay,
};

inline constexpr std::size_t kBetaEventKindCount = 43;

// Every kind, in declaration order.
const std::array<BetaEventKind, kBetaEventKindCount>& allBetaEventKinds();

std::string_view toRaw(BetaEventKind kind);
template <>
std::optional<BetaEventKind> fromRaw<BetaEventKind>(std::string_view raw);

}  // namespace lumivex
