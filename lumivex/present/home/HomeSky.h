#pragma once

#include <functional>
#include <optional>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/ports/Geometry.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/home/HomeMotion.h"
#include "lumivex/theme/SkyLook.h"

namespace lumivex::home {

class HomeModel;

// The numbers Home puts into its sky at one moment.
struct SkyNumbers {
    HeroSkyMoonState moon;  // the phase as drawn, on its way to the reading shown
    double openness = 0;    // how open the moon is for the launcher, 0…1
    float cover = 0.66f;    // the clouds
    float glow = 0;         // the aureole around the moon
    double press = 0;       // the moon pressed in, 0…1
    double dimming = 0;     // 0 lit, 1 darkened under the Rules panel
    double pullBack = 0;    // 0 with the column, 1 with Review
    double pan = 0;         // the pan of Review's hologram
    float exposure = 1;     // the dimming as the hour's light gives it

    bool operator==(const SkyNumbers&) const = default;
};

// The sky behind Home: its eight numbers and the exposure, each moving to what the model now
// says on its own timing, read at the main loop's monotonic time. While anything of Home moves
// (these numbers or the model's own fades) and Home is drawn, it tells its views once a frame
// (`Change::motion`); a change of the model reaches them as `Change::state` after the numbers
// have their new targets. Main loop only.
class HomeSky {
  public:
    static constexpr TimeInterval kFrame = 1.0 / 60;

    // How the hour the sky shows is read (0…24); the exposure follows its daylight.
    using HourSource = std::function<double()>;

    HomeSky(HomeModel& model, MainLoop& loop, HourSource hour);
    ~HomeSky();
    HomeSky(const HomeSky&) = delete;
    HomeSky& operator=(const HomeSky&) = delete;

    const Signal<Change>& changed() const { return changed_; }

    // The numbers now.
    SkyNumbers numbers() const;
    // The moon's rectangle in a pane of `size` while it is pressed in; none at rest.
    std::optional<Rect> pressedMoon(Size pane) const;
    // The pan of the hologram Review reports, none when it reports none.
    void setHologramPan(std::optional<double> pan);

    // Whether anything of Home moves now.
    bool animating() const;
    // Frames are told only while Home is drawn.
    void setDrawn(bool drawn);
    bool framesRunning() const { return frames_.isActive(); }
    // Jumps every motion of Home to its end.
    void settle();

    // The timings of the sky's numbers, each with its Reduce Motion form.
    // The clouds (and the glow) moving with the app's state.
    static Timing weather(bool reduceMotion);
    // The glow lit by hover (on) and the glint rising (on) and falling.
    static Timing hoverGlow(bool reduceMotion);
    static Timing glint(bool rising);
    // The sky pulling back behind Review.
    static Timing pullBack(bool reduceMotion);
    // The moon pressed in and released.
    static Timing press(bool down);
    // The sky darkening under the Rules panel and lighting again.
    static Timing dimming(bool reduceMotion);

  private:
    void follow();
    void startFrames();
    void frame();
    double now() const { return loop_.clock().elapsed(); }

    HomeModel& model_;
    MainLoop& loop_;
    HourSource hour_;
    Subscription subscription_;
    Signal<Change> changed_;
    TaskHandle frames_;
    bool drawn_ = false;

    bool first_ = true;
    bool lastHovered_ = false;
    bool lastGlint_ = false;
    Tween phase_;
    Tween openness_;
    Tween cover_;
    Tween glow_;
    Tween press_;
    Tween dimming_;
    Tween pullBack_;
    Tween pan_;
};

}  // namespace lumivex::home
