#include "lumivex/present/launcher/BoundaryEditor.h"

#include <algorithm>

#include "lumivex/present/launcher/BoundaryMinutes.h"
#include "lumivex/present/launcher/LauncherNumber.h"

namespace lumivex::launcher {

std::optional<std::int64_t> BoundaryEditor::minutes(const FocusBoundaryOffer& offer) const {
    return BoundaryMinutes::shown(offer, env_.host.boundaryDraft());
}

void BoundaryEditor::setMinutes(const FocusBoundaryOffer& offer, std::int64_t minutes) {
    auto draft = env_.host.boundaryDraft();
    draft[offer.kind] = BoundaryMinutes::clamped(offer.kind, minutes);
    env_.host.setBoundaryDraft(std::move(draft));
}

void BoundaryEditor::stepMinutes(const FocusBoundaryOffer& offer, int direction) {
    const auto shown = minutes(offer);
    if (!shown) return;
    // Saturating is unneeded: the shown minutes are clamped or planned within 1…120.
    const std::int64_t base = BoundaryMinutes::clamped(offer.kind, *shown);
    setMinutes(offer, base + (direction < 0 ? -1 : 1));
}

void BoundaryEditor::commitKind(FocusBoundaryOffer::Kind kind) {
    const auto& cycle = env_.host.focusCycle();
    if (!cycle) return;
    for (const auto& offer : cycle->boundaryOffers(env_.localizer)) {
        if (offer.kind == kind) commitDraft(offer);
    }
}

void BoundaryEditor::beginEditing(const FocusBoundaryOffer& offer) {
    const auto shown = minutes(offer);
    if (!shown) return;
    // What was typed for the other offer is kept, not lost.
    if (typing_.editing && typing_.editing != offer.kind) commitKind(*typing_.editing);
    typing_.typed = std::to_string(*shown);
    typing_.editing = offer.kind;
    env_.notify();
}

void BoundaryEditor::commitDraft(const FocusBoundaryOffer& offer) {
    const auto typed = parseWholeNumber(typing_.typed);
    typing_.editing.reset();
    if (typed && offer.planMinutes) {
        setMinutes(offer, *typed);
    }
    env_.notify();
}

void BoundaryEditor::cancelEditing() {
    if (!typing_.editing) return;
    typing_.editing.reset();
    env_.notify();
}

void BoundaryEditor::fieldFocusLost(const FocusBoundaryOffer& offer) {
    if (typing_.editing == offer.kind) commitDraft(offer);
}

void BoundaryEditor::scrub(const FocusBoundaryOffer& offer, double translation) {
    const auto shown = minutes(offer);
    if (!shown) return;
    const std::int64_t base = scrubBase_.value_or(*shown);
    scrubBase_ = base;
    const std::int64_t steps = BoundaryMinutes::dragSteps(translation);
    // The base is at most a stored draft value; keep the sum in range before clamping.
    const std::int64_t limited = std::clamp<std::int64_t>(steps, -1'000'000, 1'000'000);
    setMinutes(offer, std::clamp<std::int64_t>(base, -1'000'000, 1'000'000) + limited);
}

void BoundaryEditor::endScrub() {
    scrubBase_.reset();
}

void BoundaryEditor::setFocusedOffer(std::optional<FocusBoundaryOffer::Kind> kind) {
    if (focusedOffer_ == kind) return;
    focusedOffer_ = kind;
    env_.notify();
}

void BoundaryEditor::keepTyped() {
    if (!typing_.editing) return;
    commitKind(*typing_.editing);
    // An offer no longer at the edge ends the typing without a change.
    typing_.editing.reset();
}

void BoundaryEditor::edgeChanged() {
    typing_ = {};
    scrubBase_.reset();
}

}  // namespace lumivex::launcher
