#include "lumivex/present/tray/MenuBarPanelModel.h"

namespace lumivex {

namespace {

bool hasText(const std::optional<std::string>& s) {
    return s && !s->empty();
}

std::string titleFor(const MenuBarPanelInputs& in, const Localizer& l) {
    if (in.choiceOpen) {
        return l.text("Choice open",
                      "Menu bar title while a door or veil is waiting for an answer.");
    }
    switch (in.state) {
        case AppState::idle:
            return in.alwaysOnLine;
        case AppState::watching:
            if (!hasText(in.health) && !hasText(in.capabilityNotice)) {
                return l.format("Focus \xC2\xB7 %@",
                                "Sidebar and menu bar title while a Focus runs. %@ is the "
                                "Focus's name.",
                                {in.modeName});
            }
            return l.text("Focus \xC2\xB7 limited access",
                          "Sidebar and menu bar title while a Focus runs without all the access "
                          "it needs.");
        case AppState::paused:
            return l.text("Focus paused", "Status title of a paused Focus.");
    }
    return {};
}

std::string detailFor(const MenuBarPanelInputs& in, const Localizer& l, const Calendar& c) {
    if (in.choiceOpen) {
        return l.text("Dismiss it from here.",
                      "Menu bar detail while a door or veil is waiting: the button below "
                      "dismisses it.");
    }
    if (hasText(in.settingsWarning)) return *in.settingsWarning;
    if (hasText(in.health)) return *in.health;
    if (hasText(in.capabilityNotice)) return *in.capabilityNotice;
    switch (in.state) {
        case AppState::idle:
            return l.text("A notice when one of these opens. One click to leave.",
                          "What Always on does, under its category list in the menu bar and the "
                          "idle footer.");
        case AppState::watching:
            if (in.grantExpiresAt) {
                return l.format("Intentional use until %@.",
                                "Menu bar detail during a Continue grant. %@ is when it ends.",
                                {l.shortTime(*in.grantExpiresAt, c)});
            }
            if (hasText(in.currentFocus)) return *in.currentFocus;
            if (in.guardEndsAt) {
                return l.format("Focus ends at %@.", "Menu bar detail. %@ is when the Focus ends.",
                                {l.shortTime(*in.guardEndsAt, c)});
            }
            if (in.coveredTargets > 0) {
                return l.plural("Covering %lld selected targets.",
                                "Menu bar detail: how many categories, sites and apps the Focus "
                                "covers. Plural on the count.",
                                in.coveredTargets);
            }
            return l.text("No targets selected. Open Rules before relying on this Focus.",
                          "Menu bar detail: the running Focus covers nothing.");
        case AppState::paused:
            if (in.pausedUntil) {
                return l.format("Until %@",
                                "Menu bar detail of a paused Focus. %@ is when it resumes.",
                                {l.shortTime(*in.pausedUntil, c)});
            }
            return l.text("Until you resume",
                          "Menu bar detail of a paused Focus with no end time.");
    }
    return {};
}

}  // namespace

MenuBarPanelModel MenuBarPanelModel::make(const MenuBarPanelInputs& in, const Localizer& localizer,
                                          const Calendar& calendar) {
    MenuBarPanelModel m;
    m.title = titleFor(in, localizer);
    m.detail = detailFor(in, localizer, calendar);
    m.detailWarns = !in.choiceOpen && (hasText(in.health) || hasText(in.settingsWarning));
    if (hasText(in.health) || hasText(in.settingsWarning) || hasText(in.capabilityNotice)) {
        m.dot = DotColor::warning;
    } else if (in.state == AppState::watching && !in.choiceOpen) {
        m.dot = DotColor::running;
    }
    if (in.choiceOpen) {
        m.actions = {Action::dismissChoice};
    } else if (in.state == AppState::idle) {
        m.actions = {in.canStart ? Action::startFocus : Action::openMain};
    } else if (in.state == AppState::watching) {
        if (in.grantExpiresAt) m.actions.push_back(Action::endGrant);
        m.actions.push_back(Action::pause);
        m.actions.push_back(Action::endFocus);
    } else {
        m.actions = {Action::resume};
    }
    return m;
}

MenuBarPanelModel::Wording MenuBarPanelModel::Wording::of(const Localizer& l) {
    return {l.text("15 minutes", "Menu bar pause length."),
            l.text("1 hour", "Menu bar pause length."),
            l.text("Open Lumivex", "Menu bar icon button."),
            l.text("Settings", "Menu bar icon button."), l.text("Quit", "Menu bar icon button.")};
}

bool MenuBarPanelModel::prominent(Action action) {
    return action == Action::startFocus || action == Action::openMain || action == Action::resume;
}

std::string MenuBarPanelModel::label(Action action, const Localizer& l) {
    switch (action) {
        case Action::dismissChoice:
            return l.text("Dismiss this notice", "Menu bar button: dismiss the open door or veil.");
        case Action::startFocus:
        case Action::openMain:
            return l.text("Start a Focus", "Menu bar button: start a Focus.");
        case Action::endGrant:
            return l.text("End Continue",
                          "Button that ends the running Continue grant; the Focus goes on.");
        case Action::pause:
            return l.text("Pause", "Menu bar menu: pause the running Focus.");
        case Action::endFocus:
            return l.text("End Focus", "Menu bar button: end the running Focus.");
        case Action::resume:
            return l.text("Resume Focus", "Menu bar button: resume a paused Focus.");
    }
    return {};
}

}  // namespace lumivex
