#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lumivex/model/FocusBoundaryOffer.h"
#include "lumivex/model/FocusIntervalKind.h"
#include "lumivex/model/FocusStructure.h"
#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// Where a running Focus stands.
struct FocusCycleState {
    FocusStructure structure;
    // The current work block, counted from 1; during a rest or a wait, the block that came before.
    std::int64_t round = 1;
    FocusIntervalKind kind = FocusIntervalKind::work(Date());
    Date intervalStartedAt;

    // The choices at a block's edge, in display order; empty in a block or a rest.
    std::vector<FocusBoundaryOffer> boundaryOffers(const Localizer& localizer) const;

    // {"structure": raw form, "round", "kind", "intervalStartedAt"}; all four keys required.
    Json toJson() const;
    static std::optional<FocusCycleState> fromJson(const Json& value);

    bool operator==(const FocusCycleState&) const = default;
};

}  // namespace lumivex
