#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "lumivex/model/AppState.h"
#include "lumivex/model/FocusBoundaryOffer.h"
#include "lumivex/model/FocusCycleState.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/chip/FocusChipController.h"
#include "lumivex/present/countdown/NotchCountdown.h"

namespace lumivex {

// Everything the chip is built from, read afresh at every synchronisation.
struct FocusChipInputs {
    AppState state = AppState::idle;
    std::optional<FocusCycleState> cycle;
    std::optional<Date> guardStartedAt;
    std::optional<Date> guardEndsAt;
    std::optional<NotchCountdown> grant;
    std::optional<NotchCountdown> hold;
    std::map<FocusBoundaryOffer::Kind, std::int64_t> boundaryDraft;
    bool showChipSetting = true;
    // The built-in display, when there is one (its notch, when it has one).
    std::optional<ChipScreen> builtIn;
};

// What the chip's buttons do.
struct FocusChipCommands {
    std::function<void()> activateMainWindow;
    std::function<void()> skipRest;
    std::function<void(const FocusBoundaryOffer&)> answerBoundary;
};

// The running Focus as the chip shows it; none while idle or paused, and none for a Focus in one
// stretch without a planned end.
std::optional<FocusChipSnapshot> focusChipSnapshot(const FocusChipInputs& in);

// Shows, updates or hides the chip from the inputs.
void syncFocusChip(const FocusChipInputs& in, FocusChipController& chip,
                   const FocusChipCommands& commands, const Localizer& localizer);

}  // namespace lumivex
