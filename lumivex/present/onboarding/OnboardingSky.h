#pragma once

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/Tween.h"
#include "lumivex/present/onboarding/OnboardingModel.h"
#include "lumivex/present/onboarding/OnboardingStep.h"

namespace lumivex::onboarding {

// The numbers the first run draws at one moment.
struct OnboardingNumbers {
    double progress = 0;      // the flow's progress as drawn: overshoots a little on its way
    double settle = 0;        // the moon settling into Home's place after Done, 0…1
    double wane = 0;          // the moon waning as Home takes over, 0…1
    double stepOpacity = 1;   // the step coming in
    double stepRise = 0;      // how far (points) the step still lies below its place
    double frontOpacity = 1;  // the steps, the header and the footer, fading out after Done

    // The moon's phase these give.
    double moonPhase() const { return OnboardingModel::moonPhase(progress, wane); }
    bool operator==(const OnboardingNumbers&) const = default;
};

// The motion of the first run: the sky's progress, settle and wane moving to what the model
// says on the model's timings, each new step fading and rising in, and the front fading out
// after Done, read at the main loop's monotonic time. While anything moves and the view is
// drawn it tells its views once a frame (`Change::motion`); a change of the model reaches them
// after the numbers have their new targets. Main loop only.
class OnboardingSky {
  public:
    static constexpr TimeInterval kFrame = 1.0 / 60;
    // A new step starts this far (points) below its place.
    static constexpr double kStepRise = 8;

    OnboardingSky(OnboardingModel& model, MainLoop& loop);
    ~OnboardingSky();
    OnboardingSky(const OnboardingSky&) = delete;
    OnboardingSky& operator=(const OnboardingSky&) = delete;

    const Signal<Change>& changed() const { return changed_; }

    // The numbers now.
    OnboardingNumbers numbers() const;

    // Whether anything moves now.
    bool animating() const;
    // Frames are told only while the view is drawn.
    void setDrawn(bool drawn);
    bool framesRunning() const { return frames_.isActive(); }
    // Jumps every motion to its end.
    void settle();

    // The timings, each with its Reduce Motion form.
    // The sky's motion as the model describes it.
    static Timing timing(const OnboardingModel::SkyMotion& motion);
    // A new step fading in, and rising into place (not under Reduce Motion).
    static Timing stepFade(bool reduceMotion);
    static Timing stepRise(bool reduceMotion);
    // The front fading out after Done.
    static Timing frontFade();

  private:
    void follow();
    void startFrames();
    void frame();
    double now() const { return loop_.clock().elapsed(); }

    OnboardingModel& model_;
    MainLoop& loop_;
    Subscription subscription_;
    Signal<Change> changed_;
    TaskHandle frames_;
    bool drawn_ = false;

    bool first_ = true;
    Step step_ = Step::open;
    bool committed_ = false;
    Tween progress_;
    Tween settle_;
    Tween wane_;
    Tween stepOpacity_{1};
    Tween stepRise_;
    Tween frontOpacity_{1};
};

}  // namespace lumivex::onboarding
