#pragma once

#include <cstdint>
#include <string>

#include "lumivex/model/FocusBoundaryOffer.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/launcher/LauncherHost.h"

// The editable minutes of the offers at a block's edge.
namespace lumivex::launcher::BoundaryMinutes {

inline constexpr std::int64_t kSmallest = 1;
// 30 for a rest, 120 for the next block or more rest.
std::int64_t largest(FocusBoundaryOffer::Kind kind);
// Minutes kept within 1 and the kind's largest.
std::int64_t clamped(FocusBoundaryOffer::Kind kind, std::int64_t minutes);

// The minutes shown and answered: the draft's for the offer's kind, else the planned ones; none
// for an offer that plans none.
std::optional<std::int64_t> shown(const FocusBoundaryOffer& offer,
                                  const BoundaryDraftMinutes& draft);

// The screen-reader name of an offer's minutes.
std::string label(FocusBoundaryOffer::Kind kind, const Localizer& localizer);
// "ax.boundary.<kind>", with ".field" while typed.
std::string identifier(FocusBoundaryOffer::Kind kind, bool typing);

// One minute per 8 points of sideways travel, truncated towards zero.
std::int64_t dragSteps(double translation);

}  // namespace lumivex::launcher::BoundaryMinutes
