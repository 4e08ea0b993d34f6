#pragma once

#include <cstdint>
#include <optional>

#include "lumivex/model/AppState.h"
#include "lumivex/model/FocusCycleState.h"
#include "lumivex/model/FocusWording.h"
#include "lumivex/platform/time/Date.h"
#include "lumivex/present/launcher/StructureBar.h"

// Where a running Focus stands, as the readout draws it.
namespace lumivex::launcher::RunningFocus {

// The planned length in whole minutes: at least 1, and 60 when the start or the end is unknown.
std::int64_t length(const std::optional<Date>& startedAt, const std::optional<Date>& endsAt);

// The cycle's structure; without a cycle, one stretch of `length` minutes.
FocusStructure structure(const std::optional<FocusCycleState>& cycle, std::int64_t length);

// The lit block or rest and how far into it `at` is; none unless watching. `wording` gives the
// current interval's end (and carries the state, the cycle and the Focus's start and end).
std::optional<LiveInterval> liveInterval(const FocusWording& wording, Date at);

}  // namespace lumivex::launcher::RunningFocus
