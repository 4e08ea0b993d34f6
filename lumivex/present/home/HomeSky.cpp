#include "lumivex/present/home/HomeSky.h"

#include <algorithm>

#include "lumivex/present/home/HomeModel.h"
#include "lumivex/theme/SkyLayout.h"

namespace lumivex::home {

// ---- Timings ----

Timing HomeSky::weather(bool reduceMotion) {
    return {curves::easeInOut, reduceMotion ? 0.35 : 2.0, 0, Ease::quadInOut};
}

Timing HomeSky::hoverGlow(bool reduceMotion) {
    return {curves::easeOut, reduceMotion ? 0 : 0.12, 0, Ease::cubicOut};
}

Timing HomeSky::glint(bool rising) {
    if (rising) return {curves::easeOut, 0.12, 0, Ease::cubicOut};
    return {curves::easeInOut, 1.0, 0, Ease::quadInOut};
}

Timing HomeSky::pullBack(bool reduceMotion) {
    return {curves::easeOut, reduceMotion ? 0 : 0.6, 0, Ease::cubicOut};
}

Timing HomeSky::press(bool down) {
    return {curves::easeOut, down ? 0.12 : 0.18, 0, Ease::cubicOut};
}

Timing HomeSky::dimming(bool reduceMotion) {
    return {curves::easeInOut, reduceMotion ? 0.2 : 0.6, 0, Ease::quadInOut};
}

// ---- Following the model ----

HomeSky::HomeSky(HomeModel& model, MainLoop& loop, HourSource hour)
    : model_(model), loop_(loop), hour_(std::move(hour)) {
    follow();
    subscription_ = model_.changed().subscribe([this](Change change) {
        follow();
        startFrames();
        changed_.emit(change);
    });
}

HomeSky::~HomeSky() {
    frames_.cancel();
}

void HomeSky::follow() {
    const double t = now();
    const bool reduce = model_.reduceMotion();
    const NurtureMoon::Reading& moon = model_.moon().shown();
    // The moon waxes over the wax's duration; any other new reading shows at once.
    phase_.retarget(moon.phase, t,
                    {curves::easeInOut, model_.moon().animation(), 0, Ease::quadInOut});
    const bool review = model_.review();
    if (first_) {
        // Home appears with its sky as the model has it.
        openness_.jump(model_.moon().openness());
        cover_.jump(model_.cover());
        glow_.jump(model_.aureole());
        pullBack_.jump(review ? 1 : 0);
    } else {
        openness_.retarget(model_.moon().openness(), t, motion::moonOpen(reduce));
        cover_.retarget(model_.cover(), t, weather(reduce));
        // Hover lights the glow quickly; a glint rises quickly and falls slowly; a change of
        // state moves it with the clouds.
        Timing glow = weather(reduce);
        if (model_.moon().hovered() != lastHovered_)
            glow = hoverGlow(reduce);
        else if (model_.moon().glinting() != lastGlint_)
            glow = glint(model_.moon().glinting());
        glow_.retarget(model_.aureole(), t, glow);
        pullBack_.retarget(review ? 1 : 0, t, pullBack(reduce));
    }
    press_.retarget(model_.moon().pressed(), t, press(model_.moon().pressed() > 0));
    dimming_.retarget(model_.dimmed() ? 1 : 0, t, dimming(reduce));
    lastHovered_ = model_.moon().hovered();
    lastGlint_ = model_.moon().glinting();
    first_ = false;
}

void HomeSky::setHologramPan(std::optional<double> pan) {
    const double target = pan.value_or(0);
    if (target == pan_.target()) return;
    pan_.retarget(target, now(), motion::hologramPan(model_.reduceMotion()));
    startFrames();
    changed_.emit(Change::state);
}

// ---- Reading ----

SkyNumbers HomeSky::numbers() const {
    const double t = now();
    const NurtureMoon::Reading& moon = model_.moon().shown();
    SkyNumbers n;
    n.moon = HeroSkyMoonState{phase_.valueAt(t), moon.everMarked, moon.fullMonth};
    n.openness = openness_.valueAt(t);
    n.cover = float(cover_.valueAt(t));
    n.glow = float(glow_.valueAt(t));
    n.press = press_.valueAt(t);
    n.dimming = dimming_.valueAt(t);
    n.pullBack = pullBack_.valueAt(t);
    n.pan = pan_.valueAt(t);
    // Darkened by 48 % at night and 22 % in full daylight.
    const HeroSky::Look look = HeroSky::look(hour_ ? hour_() : 12.0);
    n.exposure = 1.0f - (0.48f - 0.26f * std::clamp(look.daylight, 0.0f, 1.0f)) *
                            float(std::clamp(n.dimming, 0.0, 1.0));
    return n;
}

std::optional<Rect> HomeSky::pressedMoon(Size pane) const {
    const double t = now();
    const double press = press_.valueAt(t);
    if (!(press > 0)) return std::nullopt;
    const Rect r = HeroSky::moonRect(pane, openness_.valueAt(t), 0, pullBack_.valueAt(t));
    const double inset = press * (r.size.width / 2) * 0.05;
    return Rect(r.origin.x + inset, r.origin.y + inset, r.size.width - 2 * inset,
                r.size.height - 2 * inset);
}

// ---- Frames ----

bool HomeSky::animating() const {
    const double t = now();
    if (model_.motion().animating()) return true;
    for (const Tween* tween :
         {&phase_, &openness_, &cover_, &glow_, &press_, &dimming_, &pullBack_, &pan_}) {
        if (tween->runningAt(t)) return true;
    }
    return false;
}

void HomeSky::setDrawn(bool drawn) {
    const bool wasDrawn = drawn_;
    drawn_ = drawn;
    if (!drawn) {
        frames_.cancel();
        return;
    }
    if (wasDrawn) {
        startFrames();
        return;
    }
    // Drawn again (the window uncovered, a door gone): a motion that ran on while nothing was
    // drawn has its frames cancelled, and may have ended meanwhile. One frame now lands every
    // number where it is, its end for a motion that is over; frames go on for one still running.
    // Without it a view kept the last picture drawn before it was covered, a launcher or its
    // readout stopped part of the way in.
    changed_.emit(Change::motion);
    startFrames();
}

void HomeSky::startFrames() {
    if (!drawn_ || frames_.isActive() || !animating()) return;
    frames_ = loop_.repeat(kFrame, 0, [this] { frame(); });
}

void HomeSky::frame() {
    // The frame that draws the ends is the last. Whether the motion is over is asked before the
    // frame is drawn: asked after, a motion that came to its end while the frame was being drawn
    // (a slow frame) stopped the frames with its last picture short of the end, a fade left
    // half way.
    //
    // The last frame stops the frames before it is drawn, not after: drawing it may start a new
    // motion at once (hiding the closed launcher puts the moon under the pointer, whose hover
    // starts the hint's cross-fade while this frame draws), and that motion then starts frames
    // of its own. Stopped after the drawing, the new motion lost its frames and stayed where
    // this frame had drawn it, the moon line and the hint both half drawn.
    const bool last = !animating();
    if (last) frames_.cancel();
    changed_.emit(Change::motion);
    if (last) startFrames();
}

void HomeSky::settle() {
    for (Tween* tween :
         {&phase_, &openness_, &cover_, &glow_, &press_, &dimming_, &pullBack_, &pan_}) {
        tween->jump(tween->target());
    }
    model_.motion().settle();
}

}  // namespace lumivex::home
