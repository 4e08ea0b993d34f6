#pragma once

#include <optional>
#include <vector>

#include "lumivex/platform/time/Clock.h"
#include "lumivex/theme/HeroSky.h"
#include "lumivex/ui/sky/SkyClock.h"

namespace lumivex::ui {

// The four fragment inputs of one sky frame, in the shader's order.
struct SkyBuffers {
    HeroSkyUniforms uniforms;
    HeroSky::SkyObjectBuffers objects;
    SkyPalette palette;
};

// How often the sky draws: running (10 frames a second), settling (60 a second for 0.45 s after
// a layout change) or still (drawing only on request, while the host pauses it or Reduce Motion
// is on and nothing settles).
struct SkyCadence {
    int framesPerSecond = 10;
    bool still = false;
    bool operator==(const SkyCadence&) const = default;
};

// What a sky view keeps between frames and how it reacts to new values, apart from drawing:
// the frame-rate rule, the shared clock, the seed and the frame's buffers. Media time is the
// clock's monotonic time. Setters return true when the view should redraw now.
class SkyState {
  public:
    static constexpr double kSettleSeconds = 0.45;
    static constexpr int kRunningFps = 10;
    static constexpr int kSettlingFps = 60;

    explicit SkyState(const Clock& media, SkyClock& clock = SkyClock::shared());

    // Layout changes: the sky runs fast until they settle.
    bool setPane(const std::optional<Rect>& pane);
    bool setMoonFrame(const std::optional<Rect>& moonFrame);
    bool setScene(const SkyScene& scene);
    bool setOpen(double open);
    // Values drawn at the next frame.
    bool setShelters(const std::vector<Float4>& shelters);
    bool setMoon(const HeroSkyMoonState& moon);
    bool setCover(float cover);
    bool setAureole(float aureole);
    bool setExposure(float exposure);
    bool setHaloGain(float haloGain);
    // Standing still.
    bool setReduceMotion(bool reduceMotion);
    bool setHostPaused(bool paused);

    SkyCadence cadence() const { return cadence_; }
    double settleDeadline() const { return settleDeadline_; }
    bool reduceMotion() const { return reduceMotion_; }
    bool hostPaused() const { return hostPaused_; }
    float exposure() const { return exposure_; }
    const std::optional<Rect>& pane() const { return pane_; }
    const SkyScene& scene() const { return scene_; }

    // One frame for a view of `viewPoints` with a drawable of `drawablePixels`, drawn in `look`.
    SkyBuffers frame(Size viewPoints, Size drawablePixels, const HeroSky::Look& look);

  private:
    bool layoutChanged();
    bool standsStill() const { return hostPaused_ || reduceMotion_; }
    // Returns whether a redraw is wanted.
    bool applyCadence();

    const Clock& media_;
    SkyClock& clock_;
    HeroSkyMoonState moon_;
    std::optional<Rect> pane_;
    double settleDeadline_ = 0;
    double open_ = 0;
    std::optional<Rect> moonFrame_;
    float cover_ = 0.66f;
    float aureole_ = 0;
    float exposure_ = 1;
    float haloGain_ = 1;
    std::vector<Float4> shelters_;
    SkyScene scene_;
    bool reduceMotion_ = false;
    bool hostPaused_ = false;
    float heldSeed_ = 0.37f;
    SkyCadence cadence_;
};

}  // namespace lumivex::ui
