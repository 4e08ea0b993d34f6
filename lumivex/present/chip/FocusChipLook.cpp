#include "lumivex/present/chip/FocusChipLook.h"

#include "lumivex/model/FocusWording.h"

namespace lumivex {

std::optional<bool> FocusChipLook::doorExpanded(const FocusChipModel& model, bool lingering) {
    if (!model.countdown) return std::nullopt;
    if (lingering) return true;
    const NotchCountdown& c = *model.countdown;
    const double elapsed = std::max(0.0, model.now - c.at);
    const double left = std::max(0.0, c.total - c.observed - elapsed);
    if (left <= 60) return true;
    return model.now - model.countdownSince < 3;
}

std::optional<std::string> FocusChipLook::waitingChoiceTitle(const FocusChipModel& model) {
    if (model.snapshot && model.snapshot->interval.isWaiting()) return model.primaryChoiceTitle;
    return std::nullopt;
}

std::pair<std::string, std::string> FocusChipLook::clockParts(double remaining) {
    const std::string text = FocusWording::clock(remaining);
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) return {text, ""};
    return {text.substr(0, colon), text.substr(colon + 1)};
}

std::string FocusChipLook::opensLumivex(const std::string& text, const Localizer& localizer) {
    return localizer.format(
        "%@. Opens Lumivex.",
        "Notch chip VoiceOver label: what the chip shows, then what clicking it does.", {text});
}

std::string FocusChipLook::accessibilityLabel(const FocusChipModel& model,
                                              const Localizer& localizer) {
    if (model.countdown)
        return opensLumivex(model.countdown->line(model.now, localizer), localizer);
    if (model.announcement) return opensLumivex(*model.announcement, localizer);
    if (!model.snapshot) return "Lumivex";
    const FocusChipSnapshot& s = *model.snapshot;
    const std::string clock = FocusWording::clock(model.remaining);
    std::string state;
    switch (s.interval.kind) {
        case FocusChipInterval::Kind::waiting:
            state = localizer.text(
                "Waiting", "Notch chip at a block's edge, waiting for the person to go on.");
            break;
        case FocusChipInterval::Kind::rest:
            state = localizer.format(
                "Rest, %@ remaining",
                "Notch chip VoiceOver label during a rest. %@ is a clock such as 4:32.", {clock});
            break;
        case FocusChipInterval::Kind::work:
            state = localizer.format(
                "Focus, %@ remaining",
                "Notch chip VoiceOver label during a work block. %@ is a clock such as 23:07.",
                {clock});
            break;
    }
    if (s.round && s.rounds) {
        state = localizer.format("%@, round %lld of %lld",
                                 "Notch chip VoiceOver label: the state so far, then the current "
                                 "block and the number of blocks.",
                                 {state, *s.round, *s.rounds});
    }
    return opensLumivex(state, localizer);
}

FocusChipLook::Pill FocusChipLook::pill(const FocusChipModel& model) {
    if (model.countdown) return Pill::countdown;
    if (model.announcement) return Pill::announcement;
    if (!model.snapshot) return Pill::nothing;
    return model.snapshot->interval.isWaiting() ? Pill::waiting : Pill::clock;
}

FocusChipLook::ExtraButton FocusChipLook::extraButton(const FocusChipModel& model, bool hovering) {
    if (!hovering) return ExtraButton::none;
    if (model.snapshot && model.snapshot->interval.isRest()) return ExtraButton::skip;
    if (waitingChoiceTitle(model)) return ExtraButton::primaryChoice;
    return ExtraButton::none;
}

std::optional<std::string> FocusChipLook::skipRestActionName(const FocusChipModel& model,
                                                             const Localizer& localizer) {
    if (!model.snapshot || !model.snapshot->interval.isRest()) return std::nullopt;
    return localizer.text("Skip rest", "VoiceOver action on the notch chip during a rest.");
}

void ChipLinger::hover(bool inside) {
    pending_.cancel();
    if (!inside) {
        const bool was = lingering_;
        lingering_ = false;
        if (was) changed_.emit(Change::state);
        return;
    }
    pending_ = loop_.postAfter(kDelay, [this] {
        lingering_ = true;
        changed_.emit(Change::state);
    });
}

}  // namespace lumivex
