#pragma once

#include <optional>
#include <string_view>

#include "lumivex/model/FocusCycleState.h"
#include "lumivex/model/FocusStructure.h"
#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// The running cycle as kept in the engine's user defaults, so that a relaunch can pick it up.
struct PersistedFocusCycle {
    static constexpr std::string_view kKey = "beta.focusCycle.v1";

    Date focusStartedAt;  // the identity of the stored cycle
    std::optional<Date> guardEndsAt;
    FocusCycleState cycle;

    // {"focusStartedAt", "guardEndsAt" (left out when none), "cycle"}, dates in the default form.
    // Reading takes a null "guardEndsAt" as none.
    Json toJson() const;
    static std::optional<PersistedFocusCycle> fromJson(const Json& value);

    bool operator==(const PersistedFocusCycle&) const = default;
};

// What a relaunch needs to start again a Focus that waited at a block's edge.
struct WaitingFocus {
    Date focusStartedAt;
    std::optional<Date> guardEndsAt;
    FocusStructure structure;

    bool operator==(const WaitingFocus&) const = default;
};

}  // namespace lumivex
