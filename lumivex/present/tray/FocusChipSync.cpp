#include "lumivex/present/tray/FocusChipSync.h"

namespace lumivex {

std::optional<FocusChipSnapshot> focusChipSnapshot(const FocusChipInputs& in) {
    if (in.state != AppState::watching) return std::nullopt;
    if (in.cycle) {
        const FocusCycleState& c = *in.cycle;
        FocusChipInterval interval = FocusChipInterval::waiting();
        if (c.kind.isWork()) interval = FocusChipInterval::work(*c.kind.endsAt());
        if (c.kind.isRest()) interval = FocusChipInterval::rest(*c.kind.endsAt());
        return FocusChipSnapshot{c.intervalStartedAt, interval, c.round, c.structure.rounds};
    }
    if (!in.guardEndsAt) return std::nullopt;
    return FocusChipSnapshot{in.guardStartedAt.value_or(*in.guardEndsAt),
                             FocusChipInterval::work(*in.guardEndsAt), std::nullopt, std::nullopt};
}

void syncFocusChip(const FocusChipInputs& in, FocusChipController& chip,
                   const FocusChipCommands& commands, const Localizer& localizer) {
    const std::optional<NotchCountdown>& countdown = in.grant ? in.grant : in.hold;
    const auto snapshot = focusChipSnapshot(in);
    if ((!snapshot && !countdown) || !in.showChipSetting || !in.builtIn || !in.builtIn->notch) {
        chip.hide();
        return;
    }
    std::optional<std::string> title;
    std::optional<FocusBoundaryOffer> offer;
    if (in.cycle) {
        const auto offers = in.cycle->boundaryOffers(localizer);
        if (!offers.empty()) {
            offer = offers.front();
            std::optional<std::int64_t> minutes;
            if (offer->planMinutes) {
                const auto typed = in.boundaryDraft.find(offer->kind);
                minutes = typed != in.boundaryDraft.end() ? typed->second : *offer->planMinutes;
            }
            title = offer->title(minutes, localizer);
        }
    }
    FocusChipController::Actions actions;
    actions.activate = commands.activateMainWindow;
    actions.skipRest = commands.skipRest;
    actions.primaryChoice = [answer = commands.answerBoundary, offer] {
        if (offer && answer) answer(*offer);
    };
    chip.show(snapshot, countdown, in.builtIn, title, std::move(actions));
}

}  // namespace lumivex
