#pragma once

#include <functional>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/present/home/HomeMotion.h"
#include "lumivex/present/home/HomeSituation.h"
#include "lumivex/present/home/MoonModel.h"
#include "lumivex/theme/Motion.h"

namespace lumivex::home {

// Home's own animations between its states: Review taking the column's place, the hint taking
// the moon line's, the launcher and the resting column fading for each other, the corners' first
// appearance and the Rules panel's travel. Read at the main loop's monotonic now; the widget
// draws them frame by frame while `animating()`. Part of Home: it follows where Home stands and
// tells through Home's `changed`. Main loop only.
class HomeTransitions {
  public:
    struct Environment {
        MainLoop& loop;
        const HomeSituation& situation;
        const MoonModel& moon;
        // Told after every change shown.
        std::function<void()> notify;
    };

    explicit HomeTransitions(Environment environment) : env_(std::move(environment)) {}
    ~HomeTransitions();
    HomeTransitions(const HomeTransitions&) = delete;
    HomeTransitions& operator=(const HomeTransitions&) = delete;

    // 0 while the column shows, 1 while Review shows; both are drawn while it is between.
    double reviewFraction() const;
    // 0 while the moon line shows, 1 while the hint has taken its place.
    double hintFraction() const;
    // The Rules panel is drawn while it is open and while it leaves.
    bool rulesPanelShown() const { return panelShown_; }
    Theme::Travel rulesPanelTravel() const;
    // The launcher's opacity (its column and the caption under the open moon): 1 while the rest
    // of Home is faded for it, 0 otherwise. It is drawn while above 0.
    double launcherOpacity() const;
    // The resting column's opacity, the launcher's counterpart.
    double restOpacity() const;
    // The corners fade in when Home first appears.
    double cornersOpacity() const;
    bool animating() const;
    // Jumps every animation to its end.
    void settle();

    // ---- What Home tells ----
    // Home appeared: the corners come in at the next update.
    void appeared() { appeared_ = true; }
    // Every number heads for where Home now stands; a number already heading there keeps going.
    void update();
    // The Rules panel comes in, or starts to leave.
    void rulesOpened();
    void rulesClosed();

  private:
    double now() const { return env_.loop.clock().elapsed(); }

    Environment env_;
    bool appeared_ = false;
    Tween reviewTween_;
    Tween hintTween_;
    Tween cornersTween_;
    Tween launcherTween_;
    Tween restTween_{1.0};
    bool panelShown_ = false;
    bool panelEntering_ = false;
    double panelStart_ = 0;
    Theme::TravelAnimation panelAnimation_;
    TaskHandle panelLeave_;
};

}  // namespace lumivex::home
