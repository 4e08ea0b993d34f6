#include "lumivex/model/FocusCycleState.h"

#include <algorithm>
#include <limits>

namespace lumivex {

std::vector<FocusBoundaryOffer> FocusCycleState::boundaryOffers(const Localizer& localizer) const {
    const auto edge = kind.boundaryEdge();
    if (!edge) return {};
    // The round comes from stored state: the next number saturates instead of overflowing.
    const std::int64_t next = round < std::numeric_limits<std::int64_t>::max() ? round + 1 : round;
    const std::int64_t workMinutes = std::clamp<std::int64_t>(structure.workMinutes, 1, 120);
    const std::int64_t restMinutes = std::clamp<std::int64_t>(structure.restMinutes, 1, 30);

    const FocusBoundaryOffer nextBlock{
        FocusBoundaryOffer::Kind::nextBlock,
        localizer.format("Block %lld, ",
                         "Boundary choice, the words before an editable number of minutes (\"Block "
                         "3, 25 min\"). "
                         "Keep the trailing separator.",
                         {next}),
        workMinutes};
    if (*edge == FocusBoundaryEdge::afterWork) {
        const FocusBoundaryOffer rest{
            FocusBoundaryOffer::Kind::rest,
            localizer.text("Rest ",
                           "Boundary choice, the word before an editable number of minutes (\"Rest "
                           "5 min\"). Keep "
                           "the trailing space if the language uses one."),
            restMinutes};
        return {rest, nextBlock};
    }
    const FocusBoundaryOffer moreRest{
        FocusBoundaryOffer::Kind::moreRest,
        localizer.text("More rest", "Boundary choice after a rest: rest again."), std::nullopt};
    return {nextBlock, moreRest};
}

Json FocusCycleState::toJson() const {
    return Json{{"structure", structure.toJson()},
                {"round", round},
                {"kind", kind.toJson()},
                {"intervalStartedAt", json::date(intervalStartedAt)}};
}

std::optional<FocusCycleState> FocusCycleState::fromJson(const Json& value) {
    if (!value.is_object() || !value.contains("structure") || !value.contains("kind") ||
        !value.contains("intervalStartedAt")) {
        return std::nullopt;
    }
    const auto structure = FocusStructure::fromJson(value.at("structure"));
    const auto round = json::integer(value, "round");
    const auto kind = FocusIntervalKind::fromJson(value.at("kind"));
    const auto started = json::date(value.at("intervalStartedAt"));
    if (!structure || !round || !kind || !started) return std::nullopt;
    return FocusCycleState{*structure, *round, *kind, *started};
}

}  // namespace lumivex
