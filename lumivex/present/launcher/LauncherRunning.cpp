// The running Focus: its readout, its links and the minutes chosen at a block's edge.

#include "lumivex/present/launcher/BoundaryMinutes.h"
#include "lumivex/present/launcher/LauncherModel.h"
#include "lumivex/present/launcher/RunningFocus.h"

namespace lumivex::launcher {

FocusWording LauncherModel::wording() const {
    FocusWording w;
    w.state = env_.host.state();
    w.cycle = env_.host.focusCycle();
    w.pausedUntil = env_.host.pausedUntil();
    w.guardStartedAt = env_.host.guardStartedAt();
    w.guardEndsAt = env_.host.guardEndsAt();
    w.name = headingName();
    w.alwaysOn = env_.intent.alwaysOnLine();
    return w;
}

LauncherModel::ReadoutLine LauncherModel::readoutLine() const {
    const FocusWording w = wording();
    ReadoutLine line;
    if (auto readout = w.focusReadout(now(), env_.localizer, env_.calendar)) {
        line.head = std::move(readout->head);
        line.tail = std::move(readout->tail);
    } else {
        line.head = headingName();
    }
    line.ends = w.readoutEnds(env_.localizer, env_.calendar);
    return line;
}

std::int64_t LauncherModel::runningLength() const {
    return RunningFocus::length(env_.host.guardStartedAt(), env_.host.guardEndsAt());
}

FocusStructure LauncherModel::runningStructure() const {
    return RunningFocus::structure(env_.host.focusCycle(), runningLength());
}

std::optional<LiveInterval> LauncherModel::liveInterval() const {
    return RunningFocus::liveInterval(wording(), now());
}

std::vector<RunningLink> LauncherModel::readoutLinks() const {
    return RunningLinks::readout(env_.host.state(), env_.host.focusCycle(),
                                 env_.host.boundaryDraft(), env_.localizer);
}

std::vector<RunningLink> LauncherModel::statusLinks() const {
    return RunningLinks::status(env_.host.state(), env_.host.focusCycle(),
                                env_.host.boundaryDraft(), env_.localizer);
}

void LauncherModel::perform(const RunningLink& link) {
    auto& host = env_.host;
    switch (link.action) {
        case RunningLink::Action::resume:
            host.resume();
            return;
        case RunningLink::Action::pause:
            host.pause();
            return;
        case RunningLink::Action::skipRest:
            host.skipRest();
            return;
        case RunningLink::Action::restNow:
            host.restNow();
            return;
        case RunningLink::Action::extendFocus:
            host.extendFocus();
            return;
        case RunningLink::Action::answer:
            if (!link.offer) return;
            // Minutes still being typed are the answer's minutes.
            if (boundaryTyping_.editing) {
                const auto offers = host.focusCycle()
                                        ? host.focusCycle()->boundaryOffers(env_.localizer)
                                        : std::vector<FocusBoundaryOffer>{};
                for (const auto& offer : offers) {
                    if (offer.kind == *boundaryTyping_.editing) commitBoundaryDraft(offer);
                }
                // An offer no longer at the edge ends the typing without a change.
                boundaryTyping_.editing.reset();
            }
            host.answerBoundary(*link.offer);
            return;
        case RunningLink::Action::endFocus:
            host.endGuard();
            return;
    }
}

// ---- Block-edge minutes ----

std::optional<std::int64_t> LauncherModel::boundaryMinutes(const FocusBoundaryOffer& offer) const {
    return BoundaryMinutes::shown(offer, env_.host.boundaryDraft());
}

void LauncherModel::setBoundaryMinutes(const FocusBoundaryOffer& offer, std::int64_t minutes) {
    auto draft = env_.host.boundaryDraft();
    draft[offer.kind] = BoundaryMinutes::clamped(offer.kind, minutes);
    env_.host.setBoundaryDraft(std::move(draft));
}

void LauncherModel::stepBoundaryMinutes(const FocusBoundaryOffer& offer, int direction) {
    const auto minutes = boundaryMinutes(offer);
    if (!minutes) return;
    // Saturating is unneeded: the shown minutes are clamped or planned within 1…120.
    const std::int64_t base = BoundaryMinutes::clamped(offer.kind, *minutes);
    setBoundaryMinutes(offer, base + (direction < 0 ? -1 : 1));
}

void LauncherModel::beginBoundaryEditing(const FocusBoundaryOffer& offer) {
    const auto minutes = boundaryMinutes(offer);
    if (!minutes) return;
    if (boundaryTyping_.editing && boundaryTyping_.editing != offer.kind) {
        // What was typed for the other offer is kept, not lost.
        if (const auto& cycle = env_.host.focusCycle()) {
            for (const auto& other : cycle->boundaryOffers(env_.localizer)) {
                if (other.kind == *boundaryTyping_.editing) commitBoundaryDraft(other);
            }
        }
    }
    boundaryTyping_.typed = std::to_string(*minutes);
    boundaryTyping_.editing = offer.kind;
    notify();
}

void LauncherModel::commitBoundaryDraft(const FocusBoundaryOffer& offer) {
    const auto typed = parseWholeNumber(boundaryTyping_.typed);
    boundaryTyping_.editing.reset();
    if (typed && offer.planMinutes) {
        setBoundaryMinutes(offer, *typed);
    }
    notify();
}

void LauncherModel::cancelBoundaryEditing() {
    if (!boundaryTyping_.editing) return;
    boundaryTyping_.editing.reset();
    notify();
}

void LauncherModel::boundaryFieldFocusLost(const FocusBoundaryOffer& offer) {
    if (boundaryTyping_.editing == offer.kind) commitBoundaryDraft(offer);
}

void LauncherModel::scrubBoundary(const FocusBoundaryOffer& offer, double translation) {
    const auto minutes = boundaryMinutes(offer);
    if (!minutes) return;
    const std::int64_t base = boundaryScrubBase_.value_or(*minutes);
    boundaryScrubBase_ = base;
    const std::int64_t steps = BoundaryMinutes::dragSteps(translation);
    // The base is at most a stored draft value; keep the sum in range before clamping.
    const std::int64_t limited = std::clamp<std::int64_t>(steps, -1'000'000, 1'000'000);
    setBoundaryMinutes(offer, std::clamp<std::int64_t>(base, -1'000'000, 1'000'000) + limited);
}

void LauncherModel::endBoundaryScrub() {
    boundaryScrubBase_.reset();
}

void LauncherModel::setFocusedOffer(std::optional<FocusBoundaryOffer::Kind> kind) {
    if (focusedOffer_ == kind) return;
    focusedOffer_ = kind;
    notify();
}

}  // namespace lumivex::launcher
