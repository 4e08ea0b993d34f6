// The running Focus: its readout and its links.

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
            boundary_.keepTyped();
            host.answerBoundary(*link.offer);
            return;
        case RunningLink::Action::endFocus:
            host.endGuard();
            return;
    }
}

}  // namespace lumivex::launcher
