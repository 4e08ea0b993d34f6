#include "lumivex/present/onboarding/OnboardingSky.h"

namespace lumivex::onboarding {

// ---- Timings ----

Timing OnboardingSky::timing(const OnboardingModel::SkyMotion& motion) {
    using Curve = OnboardingModel::SkyMotion::Curve;
    return {Theme::TimingCurve::linear(), motion.instant ? 0 : motion.duration, 0,
            motion.curve == Curve::backOut ? Ease::backOut : Ease::cubicInOut};
}

Timing OnboardingSky::stepFade(bool reduceMotion) {
    return {Theme::TimingCurve::linear(), reduceMotion ? 0.12 : 0.2, 0, Ease::cubicOut};
}

Timing OnboardingSky::stepRise(bool reduceMotion) {
    return {Theme::TimingCurve::linear(), reduceMotion ? 0 : 0.2, 0, Ease::cubicOut};
}

Timing OnboardingSky::frontFade() {
    return {Theme::TimingCurve::linear(), 0.25, 0, Ease::cubicOut};
}

// ---- Following the model ----

OnboardingSky::OnboardingSky(OnboardingModel& model, MainLoop& loop) : model_(model), loop_(loop) {
    follow();
    subscription_ = model_.changed().subscribe([this](Change change) {
        follow();
        startFrames();
        changed_.emit(change);
    });
}

OnboardingSky::~OnboardingSky() {
    frames_.cancel();
}

void OnboardingSky::follow() {
    const double t = now();
    if (first_) {
        // The first run appears with its sky and its step as the model has them.
        progress_.jump(model_.progress());
        settle_.jump(model_.settle());
        wane_.jump(model_.wane());
        frontOpacity_.jump(model_.committed() ? 0 : 1);
        step_ = model_.step();
        committed_ = model_.committed();
        first_ = false;
        return;
    }
    progress_.retarget(model_.progress(), t, timing(model_.progressMotion()));
    settle_.retarget(model_.settle(), t, timing(model_.settleMotion()));
    wane_.retarget(model_.wane(), t, timing(model_.waneMotion()));
    if (model_.step() != step_) {
        // A new step comes in from nothing, a little below its place.
        step_ = model_.step();
        const bool reduce = model_.reduceMotion();
        stepOpacity_.jump(0);
        stepOpacity_.retarget(1, t, stepFade(reduce));
        stepRise_.jump(reduce ? 0 : kStepRise);
        stepRise_.retarget(0, t, stepRise(reduce));
    }
    if (model_.committed() && !committed_) {
        committed_ = true;
        frontOpacity_.retarget(0, t, frontFade());
    }
}

// ---- Reading ----

OnboardingNumbers OnboardingSky::numbers() const {
    const double t = now();
    OnboardingNumbers n;
    n.progress = progress_.valueAt(t);
    n.settle = settle_.valueAt(t);
    n.wane = wane_.valueAt(t);
    n.stepOpacity = stepOpacity_.valueAt(t);
    n.stepRise = stepRise_.valueAt(t);
    n.frontOpacity = frontOpacity_.valueAt(t);
    return n;
}

// ---- Frames ----

bool OnboardingSky::animating() const {
    const double t = now();
    for (const Tween* tween :
         {&progress_, &settle_, &wane_, &stepOpacity_, &stepRise_, &frontOpacity_}) {
        if (tween->runningAt(t)) return true;
    }
    return false;
}

void OnboardingSky::setDrawn(bool drawn) {
    const bool wasDrawn = drawn_;
    drawn_ = drawn;
    if (!drawn) {
        frames_.cancel();
        return;
    }
    // Drawn again: a motion that ran on unseen may have ended meanwhile. One frame lands every
    // number where it is now; frames go on for one still running.
    if (!wasDrawn) changed_.emit(Change::motion);
    startFrames();
}

void OnboardingSky::startFrames() {
    if (!drawn_ || frames_.isActive() || !animating()) return;
    frames_ = loop_.repeat(kFrame, 0, [this] { frame(); });
}

void OnboardingSky::frame() {
    // Whether the motion is over is asked before the frame is drawn, so the last frame draws
    // every number at its end however long the drawing takes; and the frames stop before it is
    // drawn, so a motion the drawing starts gets frames of its own.
    const bool last = !animating();
    if (last) frames_.cancel();
    changed_.emit(Change::motion);
    if (last) startFrames();
}

void OnboardingSky::settle() {
    for (Tween* tween : {&progress_, &settle_, &wane_, &stepOpacity_, &stepRise_, &frontOpacity_}) {
        tween->jump(tween->target());
    }
}

}  // namespace lumivex::onboarding
