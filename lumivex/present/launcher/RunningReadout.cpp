#include "lumivex/present/launcher/RunningReadout.h"
#include "lumivex/model/Intent.h"

#include "lumivex/present/launcher/RunningFocus.h"

namespace lumivex::launcher {

std::string RunningReadout::name() const {
    if (env_.host.state() != AppState::idle) {
        if (auto name = env_.host.currentFocus()) return *name;
    }
    return env_.intent.activeMode().name;
}

FocusWording RunningReadout::wording() const {
    FocusWording w;
    w.state = env_.host.state();
    w.cycle = env_.host.focusCycle();
    w.pausedUntil = env_.host.pausedUntil();
    w.guardStartedAt = env_.host.guardStartedAt();
    w.guardEndsAt = env_.host.guardEndsAt();
    w.name = name();
    w.alwaysOn = env_.intent.alwaysOnLine();
    return w;
}

RunningReadout::Line RunningReadout::line() const {
    const FocusWording w = wording();
    Line line;
    if (auto readout = w.focusReadout(env_.loop.now(), env_.localizer, env_.calendar)) {
        line.head = std::move(readout->head);
        line.tail = std::move(readout->tail);
    } else {
        line.head = name();
    }
    line.ends = w.readoutEnds(env_.localizer, env_.calendar);
    return line;
}

std::int64_t RunningReadout::length() const {
    return RunningFocus::length(env_.host.guardStartedAt(), env_.host.guardEndsAt());
}

FocusStructure RunningReadout::structure() const {
    return RunningFocus::structure(env_.host.focusCycle(), length());
}

std::optional<LiveInterval> RunningReadout::liveInterval() const {
    return RunningFocus::liveInterval(wording(), env_.loop.now());
}

std::vector<RunningLink> RunningReadout::readoutLinks() const {
    return RunningLinks::readout(env_.host.state(), env_.host.focusCycle(),
                                 env_.host.boundaryDraft(), env_.localizer);
}

std::vector<RunningLink> RunningReadout::statusLinks() const {
    return RunningLinks::status(env_.host.state(), env_.host.focusCycle(),
                                env_.host.boundaryDraft(), env_.localizer);
}

}  // namespace lumivex::launcher
