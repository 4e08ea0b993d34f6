#include "lumivex/present/launcher/RunningLinks.h"

#include "lumivex/present/launcher/BoundaryMinutes.h"

namespace lumivex::launcher {

namespace {

using Action = RunningLink::Action;

RunningLink link(Action action, std::string title, bool onClosedPage, std::string identifier = {}) {
    RunningLink out;
    out.action = action;
    out.label = title;
    out.title = std::move(title);
    out.identifier = std::move(identifier);
    out.onClosedPage = onClosedPage;
    return out;
}

std::string skipRestTitle(const Localizer& localizer) {
    return localizer.text("Skip rest", "Home: end the current rest now.");
}

std::string endFocusTitle(const Localizer& localizer) {
    return localizer.text("End Focus", "Home: end the running Focus.");
}

bool atEdge(const std::optional<FocusCycleState>& cycle) {
    return cycle && cycle->kind.isBoundary();
}

}  // namespace

std::vector<RunningLink> RunningLinks::readout(AppState state,
                                               const std::optional<FocusCycleState>& cycle,
                                               const BoundaryDraftMinutes& draft,
                                               const Localizer& localizer) {
    std::vector<RunningLink> links;
    if (state == AppState::idle) return links;
    if (state == AppState::paused) {
        links.push_back(link(
            Action::resume,
            localizer.text("Resume Focus", "Launcher readout: resume a paused Focus."), false));
    } else if (cycle && cycle->kind.isRest()) {
        links.push_back(link(Action::skipRest, skipRestTitle(localizer), false));
    } else if (cycle && cycle->kind.isWork()) {
        if (cycle->round < cycle->structure.rounds) {
            links.push_back(
                link(Action::restNow,
                     localizer.text("Rest now", "Launcher readout: start the rest early."), false));
        }
        links.push_back(link(
            Action::extendFocus,
            localizer.text("+5 min", "Launcher readout: add five minutes to the Focus."), false));
    } else if (atEdge(cycle)) {
        for (auto& offer : cycle->boundaryOffers(localizer)) {
            const auto minutes = BoundaryMinutes::shown(offer, draft);
            RunningLink answer = link(
                Action::answer, minutes ? offer.title(*minutes, localizer) : offer.lead, false);
            answer.offer = std::move(offer);
            links.push_back(std::move(answer));
        }
    }
    links.push_back(link(Action::endFocus, endFocusTitle(localizer), false, "ax.endFocus"));
    return links;
}

std::vector<RunningLink> RunningLinks::status(AppState state,
                                              const std::optional<FocusCycleState>& cycle,
                                              const BoundaryDraftMinutes& draft,
                                              const Localizer& localizer) {
    std::vector<RunningLink> links;
    if (state == AppState::idle) return links;
    if (state == AppState::paused) {
        links.push_back(
            link(Action::resume, localizer.text("Resume", "Home: resume a paused Focus."), true));
    } else if (atEdge(cycle)) {
        for (auto& offer : cycle->boundaryOffers(localizer)) {
            const auto minutes = BoundaryMinutes::shown(offer, draft);
            RunningLink answer = link(Action::answer, offer.lead, true);
            if (minutes) answer.label = offer.title(*minutes, localizer);
            answer.minutes = minutes;
            answer.offer = std::move(offer);
            links.push_back(std::move(answer));
        }
    } else {
        links.push_back(
            link(Action::pause, localizer.text("Pause", "Home: pause the running Focus."), true));
        if (cycle && cycle->kind.isRest()) {
            links.push_back(link(Action::skipRest, skipRestTitle(localizer), true));
        }
    }
    links.push_back(link(Action::endFocus, endFocusTitle(localizer), true, "ax.home.endFocus"));
    return links;
}

}  // namespace lumivex::launcher
