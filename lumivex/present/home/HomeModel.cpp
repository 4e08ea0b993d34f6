#include "lumivex/present/home/HomeModel.h"

#include <utility>

namespace lumivex::home {

namespace {
constexpr double kPressRelease = 0.18;
}

HomeModel::HomeModel(Environment environment)
    : env_(environment),
      reduceMotion_(environment.reduceMotion),
      moonShown_(NurtureMoon::Reading::neverMarked(environment.localizer)),
      moonSettled_(moonShown_) {
    launcherOpened_ = env_.defaults.boolean(kLauncherOpenedKey).value_or(false);
}

HomeModel::~HomeModel() {
    waxTask_.cancel();
    demoTask_.cancel();
    glintTask_.cancel();
    panelLeave_.cancel();
}

void HomeModel::notify() {
    updateMotion();
    changed_.emit(Change::state);
}

// ---- Inputs ----

void HomeModel::setState(HomeState state) {
    if (state == state_) return;
    const HomeState old = std::exchange(state_, std::move(state));
    if (old.notice != state_.notice) {
        if (state_.notice) closeLauncher(false);
        attemptWax();
    }
    if (old.choosing != state_.choosing) {
        if (state_.choosing && !state_.choosingOnDoor) closeLauncher(false);
        attemptWax();
    }
    if (old.state != state_.state) closeLauncher(true);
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
    if (env_.displays) reduceMotion_ = env_.displays->reduceMotion();
}

void HomeModel::shown() {
    readReduceMotion();
    appeared_ = true;
    accessibilityTrusted_ = env_.port.accessibilityTrusted();
    refreshMoon();
    logSkyCadence();
    notify();
}

void HomeModel::removed() {
    waxTask_.cancel();
    waxTask_ = {};
    endDemonstration();
}

void HomeModel::setAppActive(bool active) {
    if (active == appActive_) return;
    const bool wasPaused = skyPaused();
    appActive_ = active;
    if (active) {
        readReduceMotion();
        accessibilityTrusted_ = env_.port.accessibilityTrusted();
        refreshMoon();
        glint();
    }
    skyMaybeChanged(wasPaused);
    notify();
}

void HomeModel::setWindowVisible(bool visible) {
    if (visible == windowVisible_) return;
    const bool wasPaused = skyPaused();
    windowVisible_ = visible;
    skyMaybeChanged(wasPaused);
    attemptWax();
    attemptDemonstration();
    notify();
}

void HomeModel::skyMaybeChanged(bool wasPaused) {
    if (wasPaused != skyPaused()) logSkyCadence();
}

void HomeModel::logSkyCadence() {
    auto flag = [](bool b) { return b ? "true" : "false"; };
    env_.systemLog.info(std::string("lumivex: hero sky paused=") + flag(skyPaused()) +
                        " (active=" + flag(appActive_) + ", visible=" + flag(windowVisible_) + ")");
}

// ---- Root states ----

void HomeModel::openRules() {
    if (rulesOpen_) return;
    rulesOpen_ = true;
    panelLeave_.cancel();
    panelShown_ = true;
    panelEntering_ = true;
    panelStart_ = motionNow();
    panelAnimation_ = Theme::Motion::sheet(reduceMotion_).insertion;
    notify();
}

void HomeModel::closeRules() {
    if (!rulesOpen_) return;
    rulesOpen_ = false;
    panelEntering_ = false;
    panelStart_ = motionNow();
    panelAnimation_ = Theme::Motion::sheet(reduceMotion_).removal;
    // The panel stays drawn while it leaves.
    panelLeave_ = env_.loop.postAfter(panelAnimation_.delay + panelAnimation_.duration, [this] {
        panelShown_ = false;
        notify();
    });
    notify();
}

void HomeModel::toggleReview() {
    review_ = !review_;
    closeLauncher(false);
    attemptWax();
    attemptDemonstration();
    notify();
}

// ---- Launcher ----

void HomeModel::openLauncher(bool fromKeyboard) {
    if (state_.choosing && !state_.choosingOnDoor) return;
    endDemonstration();
    if (link_.open) {
        link_.open();
        return;
    }
    if (!launcherOpened_) {
        env_.defaults.setBool(kLauncherOpenedKey, true);
        launcherOpened_ = true;
    }
    open_ = true;
    openedFromKeyboard_ = fromKeyboard;
    attemptWax();
    notify();
}

void HomeModel::closeLauncher(bool animated) {
    endDemonstration();
    if (link_.close) {
        if (open_) lastCloseAnimated_ = animated;
        link_.close(animated);
        return;
    }
    if (!open_) return;
    open_ = false;
    openedFromKeyboard_ = false;
    recordInfoOpen_ = false;
    lastCloseAnimated_ = animated;
    attemptWax();
    notify();
}

void HomeModel::launcherChanged(bool open, bool fromKeyboard, bool everOpened) {
    const bool changedOpen = open != open_;
    open_ = open;
    openedFromKeyboard_ = fromKeyboard;
    launcherOpened_ = launcherOpened_ || everOpened;
    if (!changedOpen) return;
    if (!open) recordInfoOpen_ = false;
    attemptWax();
    notify();
}

// ---- Moon ----

void HomeModel::activateMoon(bool fromKeyboard) {
    if (open_)
        closeLauncher(true);
    else
        openLauncher(fromKeyboard);
}

bool HomeModel::moonArrow(int offset) {
    if (!open_) return false;
    if (moveCandidate) moveCandidate(offset);
    return true;
}

void HomeModel::setMoonHovered(bool hovered) {
    if (hovered == moonHovered_) return;
    moonHovered_ = hovered;
    notify();
}

bool HomeModel::demonstrationOpen() const {
    return demoPhase_ == Phase::opening || demoPhase_ == Phase::holding ||
           demoPhase_ == Phase::secondPressCue;
}

double HomeModel::moonOpenness() const {
    if (demonstrationOpen() || open_) return 1.0;
    if (moonHovered_ && !reduceMotion_) return 0.04;
    return 0;
}

bool HomeModel::restFaded() const {
    return demonstrationOpen() || open_;
}

void HomeModel::setRecordInfoOpen(bool open) {
    if (open == recordInfoOpen_) return;
    recordInfoOpen_ = open;
    notify();
}

void HomeModel::refreshMoon() {
    if (waxTask_.isActive()) return;
    const bool stored = env_.defaults.boolean(NurtureMoon::kFirstMarkLandedKey).value_or(false);
    const NurtureMoon::Reading reading = NurtureMoon::reading(
        env_.port.dailyAggregates(), stored, env_.loop.now(), env_.calendar, env_.localizer);
    if (reading.everMarked && !stored)
        env_.defaults.setBool(NurtureMoon::kFirstMarkLandedKey, true);
    const auto lastShown =
        int(std::max<std::int64_t>(0, env_.defaults.integer(kLastShownMarksKey).value_or(0)));
    moonSettled_ = reading;
    moonAnimation_ = 0;
    if (lastShown < reading.marks) {
        const bool marked = lastShown >= 1 || stored;
        NurtureMoon::Reading from;
        from.marks = lastShown;
        from.countedDays = reading.countedDays;
        from.everMarked = marked;
        from.phase = marked ? lastShown * NurtureMoon::kPhaseSpan / NurtureMoon::kCapacity +
                                  NurtureMoon::kPhaseFloor
                            : 0;
        from.fullMonth = lastShown == NurtureMoon::kCapacity;
        from.sentence = NurtureMoon::sentence(lastShown, marked, env_.localizer);
        from.tag = NurtureMoon::tag(lastShown, marked, env_.localizer);
        moonShown_ = std::move(from);
        waxPending_ = true;
        attemptWax();
    } else {
        moonShown_ = reading;
        waxPending_ = false;
        env_.defaults.setInteger(kLastShownMarksKey, reading.marks);
    }
    notify();
}

bool HomeModel::canShowAttention() const {
    return !state_.notice && !state_.choosing && !open_ && !review_ && windowVisible_;
}

void HomeModel::attemptWax() {
    if (!waxPending_ || waxTask_.isActive() || demoRunning_) return;
    if (!canShowAttention()) return;
    waxPending_ = false;
    const NurtureMoon::Reading target = moonSettled_;
    const double duration = reduceMotion_ ? kWaxDurationReduced : kWaxDuration;
    waxTask_ = env_.loop.postAfter(kWaxLead, [this, target, duration] {
        moonShown_ = target;
        moonAnimation_ = duration;
        notify();
        waxTask_ = env_.loop.postAfter(duration, [this, target] {
            env_.defaults.setInteger(kLastShownMarksKey, target.marks);
            moonAnimation_ = 0;
            waxTask_ = {};
            attemptDemonstration();
            notify();
        });
    });
}

void HomeModel::attemptDemonstration() {
    if (launcherOpened_ || demonstrated_ || reduceMotion_) return;
    if (state_.state != AppState::idle) return;
    if (waxTask_.isActive() || waxPending_) return;
    if (!canShowAttention()) return;
    demonstrated_ = true;
    demoRunning_ = true;
    runDemonstrationStep(0, env_.loop.clock().elapsed());
}

void HomeModel::runDemonstrationStep(std::size_t index, double start) {
    const auto steps = NurtureMoon::Demonstration::Schedule::home().steps();
    if (index >= steps.size()) {
        demoRunning_ = false;
        demoTask_ = {};
        attemptWax();
        notify();
        return;
    }
    const double delay = std::max(0.0, start + steps[index].start - env_.loop.clock().elapsed());
    const std::uint64_t generation = demoGeneration_;
    demoTask_ = env_.loop.postAfter(delay, [this, index, start, generation, steps] {
        if (generation != demoGeneration_) return;
        demoPhase_ = steps[index].phase;
        notify();
        if (demoPhase_ == Phase::pressCue || demoPhase_ == Phase::secondPressCue) {
            pressCue([this, index, start] { runDemonstrationStep(index + 1, start); });
        } else {
            runDemonstrationStep(index + 1, start);
        }
    });
}

void HomeModel::pressCue(std::function<void()> then) {
    pressed_ = 1;
    notify();
    const std::uint64_t generation = demoGeneration_;
    demoTask_ = env_.loop.postAfter(kPressDown, [this, generation, then = std::move(then)] {
        if (generation != demoGeneration_) return;
        pressed_ = 0;
        ++cueRings_;
        notify();
        then();
    });
}

void HomeModel::endDemonstration() {
    const bool touched = demoRunning_ || demoPhase_ != Phase::done || pressed_ != 0;
    demoTask_.cancel();
    demoTask_ = {};
    ++demoGeneration_;
    demoRunning_ = false;
    demoPhase_ = Phase::done;
    pressed_ = 0;
    if (touched) notify();
}

void HomeModel::glint() {
    if (state_.state != AppState::idle || reduceMotion_ || glinting_) return;
    glinting_ = true;
    notify();
    glintTask_ = env_.loop.postAfter(kGlintRise, [this] {
        glinting_ = false;
        notify();
    });
}

// ---- Sky ----

float HomeModel::cover() const {
    switch (state_.state) {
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
    switch (state_.state) {
        case AppState::watching:
            return 0.6f;
        case AppState::paused:
            return 0;
        case AppState::idle:
            return (moonHovered_ || glinting_) ? 0.22f : 0;
    }
    return 0;
}

// ---- Motion ----

void HomeModel::updateMotion() {
    const double now = motionNow();
    reviewTween_.retarget(review_ ? 1 : 0, now, motion::reviewSwap(review_, reduceMotion_));
    const bool hint =
        launcherOpened_ && state_.state == AppState::idle && moonHovered_ && !restFaded();
    hintTween_.retarget(hint ? 1 : 0, now, motion::hintSwap(reduceMotion_));
    if (appeared_) cornersTween_.retarget(1, now, motion::cornersAppear(reduceMotion_));
    const bool faded = restFaded();
    launcherTween_.retarget(faded ? 1 : 0, now, motion::launcher(reduceMotion_));
    restTween_.retarget(faded ? 0 : 1, now, motion::launcher(reduceMotion_));
}

double HomeModel::launcherOpacity() const {
    return launcherTween_.valueAt(motionNow());
}

double HomeModel::restOpacity() const {
    return restTween_.valueAt(motionNow());
}

double HomeModel::reviewFraction() const {
    return reviewTween_.valueAt(motionNow());
}

double HomeModel::hintFraction() const {
    return hintTween_.valueAt(motionNow());
}

Theme::Travel HomeModel::rulesPanelTravel() const {
    if (!panelShown_) return Theme::Travel{0, 0, 0, 1};
    return panelAnimation_.stateAt(motionNow() - panelStart_, panelEntering_);
}

double HomeModel::cornersOpacity() const {
    return cornersTween_.valueAt(motionNow());
}

bool HomeModel::animating() const {
    const double now = motionNow();
    const bool panelMoving =
        panelShown_ && now - panelStart_ < panelAnimation_.delay + panelAnimation_.duration;
    return panelMoving || reviewTween_.runningAt(now) || hintTween_.runningAt(now) ||
           cornersTween_.runningAt(now) || launcherTween_.runningAt(now) ||
           restTween_.runningAt(now);
}

void HomeModel::settleMotion() {
    for (Tween* tween : {&reviewTween_, &hintTween_, &cornersTween_, &launcherTween_, &restTween_})
        tween->jump(tween->target());
    panelStart_ = motionNow() - panelAnimation_.delay - panelAnimation_.duration;
    if (!rulesOpen_ && panelShown_) {
        panelLeave_.cancel();
        panelShown_ = false;
        notify();
    }
}

// ---- Escape ----

void HomeModel::escape() {
    if (launcherEscape && launcherEscape()) return;
    if (open_) {
        closeLauncher(true);
    } else if (review_) {
        toggleReview();
    } else {
        closeLauncher(true);
    }
}

// ---- What is shown ----

std::string HomeModel::statusLineText(Date at) const {
    return home::statusLineText(state_, env_.countdowns, at, env_.localizer, env_.calendar);
}

std::vector<Banner> HomeModel::banners() const {
    return home::banners(state_, accessibilityTrusted_, env_.localizer, env_.calendar);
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

std::optional<HomeModel::MoonLine> HomeModel::moonLine() const {
    if (state_.state != AppState::idle) return std::nullopt;
    if (!launcherOpened_) return MoonLine{moonHint(env_.localizer), std::nullopt, false};
    return MoonLine{moonLitLine(moonShown_, env_.localizer),
                    recordExplanation(moonShown_, env_.localizer), true};
}

}  // namespace lumivex::home
