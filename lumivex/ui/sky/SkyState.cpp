#include "lumivex/ui/sky/SkyState.h"

#include <cmath>

namespace lumivex::ui {

namespace {
constexpr double kStillTime = 21.0;
constexpr float kStillSeed = 0.37f;
}  // namespace

SkyState::SkyState(const Clock& media, SkyClock& clock) : media_(media), clock_(clock) {
    applyCadence();
}

bool SkyState::applyCadence() {
    // A host that cannot be seen (covered, minimised) draws nothing, and a settle it could not
    // show is over: seen again, the sky runs at its resting rate. A still sky under Reduce
    // Motion still draws the frames of a settle.
    if (hostPaused_) settleDeadline_ = 0;
    const double now = media_.elapsed();
    const bool settling = now < settleDeadline_;
    cadence_.framesPerSecond = settling ? kSettlingFps : kRunningFps;
    cadence_.still = standsStill() && !settling;
    if (standsStill()) {
        clock_.dropLastTick();
        return true;
    }
    return false;
}

bool SkyState::layoutChanged() {
    settleDeadline_ = media_.elapsed() + kSettleSeconds;
    applyCadence();
    return standsStill();
}

bool SkyState::setPane(const std::optional<Rect>& pane) {
    if (pane_ == pane) return false;
    pane_ = pane;
    return layoutChanged();
}

bool SkyState::setMoonFrame(const std::optional<Rect>& moonFrame) {
    if (moonFrame_ == moonFrame) return false;
    moonFrame_ = moonFrame;
    return layoutChanged();
}

bool SkyState::setScene(const SkyScene& scene) {
    if (scene_ == scene) return false;
    scene_ = scene;
    return layoutChanged();
}

bool SkyState::setOpen(double open) {
    if (open_ == open) return false;
    open_ = open;
    return layoutChanged();
}

bool SkyState::setShelters(const std::vector<Float4>& shelters) {
    if (shelters_ == shelters) return false;
    shelters_ = shelters;
    return standsStill();
}

bool SkyState::setMoon(const HeroSkyMoonState& moon) {
    if (moon_ == moon) return false;
    moon_ = moon;
    return standsStill();
}

bool SkyState::setCover(float cover) {
    if (cover_ == cover) return false;
    cover_ = cover;
    return standsStill();
}

bool SkyState::setAureole(float aureole) {
    if (aureole_ == aureole) return false;
    aureole_ = aureole;
    return standsStill();
}

bool SkyState::setExposure(float exposure) {
    if (exposure_ == exposure) return false;
    exposure_ = exposure;
    return standsStill();
}

bool SkyState::setHaloGain(float haloGain) {
    if (haloGain_ == haloGain) return false;
    haloGain_ = haloGain;
    return standsStill();
}

bool SkyState::setReduceMotion(bool reduceMotion) {
    if (reduceMotion_ == reduceMotion) return false;
    reduceMotion_ = reduceMotion;
    return applyCadence();
}

bool SkyState::setHostPaused(bool paused) {
    if (hostPaused_ == paused) return false;
    hostPaused_ = paused;
    return applyCadence();
}

SkyBuffers SkyState::frame(Size viewPoints, Size drawablePixels, const HeroSky::Look& look) {
    const double now = media_.elapsed();
    if (settleDeadline_ != 0 && now >= settleDeadline_) {
        settleDeadline_ = 0;
        applyCadence();
    }
    if (!standsStill()) clock_.tick(now);

    double time;
    float seed;
    if (reduceMotion_) {
        time = kStillTime;
        seed = kStillSeed;
    } else {
        time = clock_.skyTime();
        if (hostPaused_) {
            seed = heldSeed_;
        } else {
            seed = static_cast<float>(std::fmod(clock_.skyTime() * 60.0, 997.0));
            heldSeed_ = seed;
        }
    }

    SkyFrame f;
    f.drawablePixels = drawablePixels;
    f.viewPoints = viewPoints;
    f.time = time;
    f.seed = seed;
    f.look = look;
    f.moon = moon_;
    f.moonRect = HeroSky::frameMoonRect(moonFrame_, pane_, viewPoints, open_, scene_.pullBack);
    f.open = open_;
    f.cover = cover_;
    f.aureole = aureole_;
    f.exposure = exposure_;
    f.haloGain = haloGain_;
    f.reduceMotion = reduceMotion_;
    f.shelters = shelters_;
    return SkyBuffers{HeroSky::skyUniforms(f),
                      HeroSky::objects(viewPoints, pane_, scene_, reduceMotion_), look.palette};
}

}  // namespace lumivex::ui
