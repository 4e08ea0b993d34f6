#include "lumivex/present/home/HomeModel.h"

#include "lumivex/present/launcher/LauncherModel.h"

#include <utility>

namespace lumivex::home {

HomeModel::HomeModel(Environment environment)
    : env_(environment),
      moon_({env_.port, env_.defaults, env_.loop, env_.localizer, env_.calendar, situation_,
             [this] { notify(); }}),
      motion_({env_.loop, situation_, moon_, [this] { notify(); }}) {
    situation_.reduceMotion = environment.reduceMotion;
    situation_.launcherOpened =
        env_.defaults.boolean(launcher::LauncherModel::kLauncherOpenedKey).value_or(false);
}

HomeModel::~HomeModel() = default;

void HomeModel::notify() {
    motion_.update();
    changed_.emit(Change::state);
}

// ---- Inputs ----

void HomeModel::setState(HomeState state) {
    if (state == situation_.state) return;
    const HomeState old = std::exchange(situation_.state, std::move(state));
    const HomeState& now = situation_.state;
    if (old.notice != now.notice) {
        if (now.notice) closeLauncher(false);
        moon_.attemptWax();
    }
    if (old.choosing != now.choosing) {
        if (now.choosing && !now.choosingOnDoor) closeLauncher(false);
        moon_.attemptWax();
    }
    if (old.state != now.state) closeLauncher(true);
    notify();
}

void HomeModel::menuCommand(const lumivex::HomeCommand& command) {
    switch (command.destination) {
        case lumivex::HomeCommand::Destination::rules:
            closeLauncher(true);
            openRules();
            break;
        case lumivex::HomeCommand::Destination::review:
            toggleReview();
            break;
    }
}

void HomeModel::readReduceMotion() {
    if (env_.displays) situation_.reduceMotion = env_.displays->reduceMotion();
}

void HomeModel::shown() {
    readReduceMotion();
    motion_.appeared();
    accessibilityTrusted_ = env_.port.accessibilityTrusted();
    moon_.refresh();
    logSkyCadence();
    notify();
}

void HomeModel::removed() {
    moon_.stopWax();
    moon_.endDemonstration();
}

void HomeModel::setAppActive(bool active) {
    if (active == situation_.appActive) return;
    const bool wasPaused = skyPaused();
    situation_.appActive = active;
    if (active) {
        readReduceMotion();
        accessibilityTrusted_ = env_.port.accessibilityTrusted();
        moon_.refresh();
        moon_.glint();
    }
    skyMaybeChanged(wasPaused);
    notify();
}

void HomeModel::setWindowVisible(bool visible) {
    if (visible == situation_.windowVisible) return;
    const bool wasPaused = skyPaused();
    situation_.windowVisible = visible;
    skyMaybeChanged(wasPaused);
    moon_.attemptWax();
    moon_.attemptDemonstration();
    notify();
}

void HomeModel::skyMaybeChanged(bool wasPaused) {
    if (wasPaused != skyPaused()) logSkyCadence();
}

void HomeModel::logSkyCadence() {
    auto flag = [](bool b) { return b ? "true" : "false"; };
    env_.systemLog.info(std::string("lumivex: hero sky paused=") + flag(skyPaused()) +
                        " (active=" + flag(situation_.appActive) +
                        ", visible=" + flag(situation_.windowVisible) + ")");
}

// ---- Root states ----

void HomeModel::openRules() {
    if (situation_.rulesOpen) return;
    situation_.rulesOpen = true;
    motion_.rulesOpened();
    notify();
}

void HomeModel::closeRules() {
    if (!situation_.rulesOpen) return;
    situation_.rulesOpen = false;
    motion_.rulesClosed();
    notify();
}

void HomeModel::toggleReview() {
    situation_.review = !situation_.review;
    closeLauncher(false);
    moon_.attemptWax();
    moon_.attemptDemonstration();
    notify();
}

// ---- Launcher ----

void HomeModel::openLauncher(bool fromKeyboard) {
    if (situation_.state.choosing && !situation_.state.choosingOnDoor) return;
    moon_.endDemonstration();
    if (link_.open) {
        link_.open();
        return;
    }
    if (!situation_.launcherOpened) {
        env_.defaults.setBool(launcher::LauncherModel::kLauncherOpenedKey, true);
        situation_.launcherOpened = true;
    }
    situation_.launcherOpen = true;
    openedFromKeyboard_ = fromKeyboard;
    moon_.attemptWax();
    notify();
}

void HomeModel::closeLauncher(bool animated) {
    moon_.endDemonstration();
    if (link_.close) {
        if (situation_.launcherOpen) lastCloseAnimated_ = animated;
        link_.close(animated);
        return;
    }
    if (!situation_.launcherOpen) return;
    situation_.launcherOpen = false;
    openedFromKeyboard_ = false;
    moon_.launcherClosed();
    lastCloseAnimated_ = animated;
    moon_.attemptWax();
    notify();
}

void HomeModel::launcherChanged(bool open, bool fromKeyboard, bool everOpened) {
    const bool changedOpen = open != situation_.launcherOpen;
    situation_.launcherOpen = open;
    openedFromKeyboard_ = fromKeyboard;
    situation_.launcherOpened = situation_.launcherOpened || everOpened;
    if (!changedOpen) return;
    if (!open) moon_.launcherClosed();
    moon_.attemptWax();
    notify();
}

void HomeModel::activateMoon(bool fromKeyboard) {
    if (situation_.launcherOpen)
        closeLauncher(true);
    else
        openLauncher(fromKeyboard);
}

bool HomeModel::moonArrow(int offset) {
    if (!situation_.launcherOpen) return false;
    if (moveCandidate) moveCandidate(offset);
    return true;
}

// ---- Sky ----

float HomeModel::cover() const {
    switch (situation_.state.state) {
        case AppState::idle:
            return 0.66f;
        case AppState::watching:
            return 0.45f;
        case AppState::paused:
            return 0.86f;
    }
    return 0.66f;
}

float HomeModel::aureole() const {
    switch (situation_.state.state) {
        case AppState::watching:
            return 0.6f;
        case AppState::paused:
            return 0;
        case AppState::idle:
            return (moon_.hovered() || moon_.glinting()) ? 0.22f : 0;
    }
    return 0;
}

// ---- Escape ----

void HomeModel::escape() {
    if (launcherEscape && launcherEscape()) return;
    if (situation_.launcherOpen) {
        closeLauncher(true);
    } else if (situation_.review) {
        toggleReview();
    } else {
        closeLauncher(true);
    }
}

// ---- What is shown ----

std::string HomeModel::statusLineText(Date at, const home::LineFits& fits) const {
    return home::statusLineText(situation_.state, env_.countdowns, at, env_.localizer,
                                env_.calendar, fits);
}

std::vector<Banner> HomeModel::banners() const {
    return home::banners(situation_.state, accessibilityTrusted_, env_.localizer, env_.calendar);
}

void HomeModel::perform(const BannerAction& action) {
    switch (action.kind) {
        case BannerActionKind::allowAccessibility:
            env_.port.requestAccessibility();
            break;
        case BannerActionKind::dismissNotice:
            env_.port.dismissNotice();
            break;
        case BannerActionKind::dismissSettingsWarning:
            env_.port.dismissSettingsWarning();
            break;
        case BannerActionKind::recoverAccess:
            if (action.capability) env_.port.recoverAccess(*action.capability);
            break;
        case BannerActionKind::reviewAccess:
            env_.port.openSettings();
            break;
        case BannerActionKind::endContinue:
            env_.port.endIntentionalUse();
            break;
    }
}

}  // namespace lumivex::home
