#include "lumivex/present/home/HomeTransitions.h"

namespace lumivex::home {

HomeTransitions::~HomeTransitions() {
    panelLeave_.cancel();
}

void HomeTransitions::update() {
    const HomeSituation& s = env_.situation;
    const double t = now();
    reviewTween_.retarget(s.review ? 1 : 0, t, motion::reviewSwap(s.review, s.reduceMotion));
    const bool hint = s.launcherOpened && s.state.state == AppState::idle && env_.moon.hovered() &&
                      !env_.moon.restFaded();
    hintTween_.retarget(hint ? 1 : 0, t, motion::hintSwap(s.reduceMotion));
    if (appeared_) cornersTween_.retarget(1, t, motion::cornersAppear(s.reduceMotion));
    const bool faded = env_.moon.restFaded();
    launcherTween_.retarget(faded ? 1 : 0, t, motion::launcher(s.reduceMotion));
    restTween_.retarget(faded ? 0 : 1, t, motion::launcher(s.reduceMotion));
}

void HomeTransitions::rulesOpened() {
    panelLeave_.cancel();
    panelShown_ = true;
    panelEntering_ = true;
    panelStart_ = now();
    panelAnimation_ = Theme::Motion::sheet(env_.situation.reduceMotion).insertion;
}

void HomeTransitions::rulesClosed() {
    panelEntering_ = false;
    panelStart_ = now();
    panelAnimation_ = Theme::Motion::sheet(env_.situation.reduceMotion).removal;
    // The panel stays drawn while it leaves.
    panelLeave_ = env_.loop.postAfter(panelAnimation_.delay + panelAnimation_.duration, [this] {
        panelShown_ = false;
        env_.notify();
    });
}

double HomeTransitions::launcherOpacity() const {
    return launcherTween_.valueAt(now());
}

double HomeTransitions::restOpacity() const {
    return restTween_.valueAt(now());
}

double HomeTransitions::reviewFraction() const {
    return reviewTween_.valueAt(now());
}

double HomeTransitions::hintFraction() const {
    return hintTween_.valueAt(now());
}

Theme::Travel HomeTransitions::rulesPanelTravel() const {
    if (!panelShown_) return Theme::Travel{0, 0, 0, 1};
    return panelAnimation_.stateAt(now() - panelStart_, panelEntering_);
}

double HomeTransitions::cornersOpacity() const {
    return cornersTween_.valueAt(now());
}

bool HomeTransitions::animating() const {
    const double t = now();
    const bool panelMoving =
        panelShown_ && t - panelStart_ < panelAnimation_.delay + panelAnimation_.duration;
    return panelMoving || reviewTween_.runningAt(t) || hintTween_.runningAt(t) ||
           cornersTween_.runningAt(t) || launcherTween_.runningAt(t) || restTween_.runningAt(t);
}

void HomeTransitions::settle() {
    for (Tween* tween : {&reviewTween_, &hintTween_, &cornersTween_, &launcherTween_, &restTween_})
        tween->jump(tween->target());
    panelStart_ = now() - panelAnimation_.delay - panelAnimation_.duration;
    if (!env_.situation.rulesOpen && panelShown_) {
        panelLeave_.cancel();
        panelShown_ = false;
        env_.notify();
    }
}

}  // namespace lumivex::home
