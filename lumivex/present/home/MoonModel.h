#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/home/HomePort.h"
#include "lumivex/present/home/HomeSituation.h"
#include "lumivex/theme/NurtureMoon.h"

namespace lumivex::home {

// Home's moon: the reading it shows and when it waxes to a new one, the first-run demonstration
// of pressing it, the glint, the hover, the record's info popover and the line under it. Part of
// Home: it reads where Home stands and tells of its changes through Home's `changed`. Main loop
// only.
class MoonModel {
  public:
    struct Environment {
        const HomePort& port;
        UserDefaults& defaults;
        MainLoop& loop;
        const Localizer& localizer;
        const Calendar& calendar;
        const HomeSituation& situation;
        // Told after every change shown.
        std::function<void()> notify;
    };

    using Phase = NurtureMoon::Demonstration::Phase;

    static constexpr const char* kLastShownMarksKey = "nurture.lastShownMarks.v1";
    static constexpr double kWaxLead = 0.4;
    static constexpr double kWaxDuration = 2.5;
    static constexpr double kWaxDurationReduced = 0.35;
    static constexpr double kPressDown = 0.18;
    static constexpr double kGlintRise = 0.12;

    explicit MoonModel(Environment environment);
    ~MoonModel();
    MoonModel(const MoonModel&) = delete;
    MoonModel& operator=(const MoonModel&) = delete;

    // ---- The reading ----
    const NurtureMoon::Reading& shown() const { return shown_; }
    const NurtureMoon::Reading& settled() const { return settled_; }
    bool waxPending() const { return waxPending_; }
    bool waxRunning() const { return waxTask_.isActive(); }
    // How long the moon takes to reach the reading now shown: the wax's duration while it runs,
    // else 0 (shown at once).
    double animation() const { return animation_; }
    // Reads the store again; a reading with more marks than last shown waxes when it may.
    void refresh();
    // Waxes to the settled reading when one is pending and nothing else asks for attention.
    void attemptWax();
    // Home went away: a wax waiting to start does not.
    void stopWax();

    // ---- The first-run demonstration ----
    // Runs once, in an idle Home that nothing else asks attention of, until the launcher has
    // been opened.
    void attemptDemonstration();
    void endDemonstration();
    Phase demoPhase() const { return demoPhase_; }
    bool demonstrated() const { return demonstrated_; }
    bool demoRunning() const { return demoRunning_; }
    bool demonstrationOpen() const;
    double pressed() const { return pressed_; }
    int cueRings() const { return cueRings_; }

    // ---- Glint, hover and openness ----
    void glint();
    bool glinting() const { return glinting_; }
    void setHovered(bool hovered);
    bool hovered() const { return hovered_; }
    // How far the moon has moved aside: 1 for the launcher or the demonstration, a lift while
    // hovered.
    double openness() const;
    // The resting column gives way to the launcher (or the demonstration's).
    bool restFaded() const;

    // ---- The record's info popover and the line under the moon ----
    bool recordInfoOpen() const { return recordInfoOpen_; }
    void setRecordInfoOpen(bool open);
    // The launcher closed: the popover goes with it, untold (Home tells).
    void launcherClosed() { recordInfoOpen_ = false; }
    // The moon line under the moon: none unless idle; `hint` is the hover line that may replace it.
    struct Line {
        std::string text;
        std::optional<std::string> help;  // the explanation, as help tag
        bool hintSwaps = false;           // hovering swaps in the hint
    };
    std::optional<Line> line() const;

  private:
    bool canShowAttention() const;
    void runDemonstrationStep(std::size_t index, double start);
    void pressCue(std::function<void()> then);
    void notify() { env_.notify(); }

    Environment env_;
    NurtureMoon::Reading shown_;
    NurtureMoon::Reading settled_;
    double animation_ = 0;
    bool waxPending_ = false;
    TaskHandle waxTask_;
    TaskHandle demoTask_;
    bool demoRunning_ = false;
    std::uint64_t demoGeneration_ = 0;
    bool demonstrated_ = false;
    Phase demoPhase_ = Phase::done;
    double pressed_ = 0;
    int cueRings_ = 0;
    bool glinting_ = false;
    TaskHandle glintTask_;
    bool hovered_ = false;
    bool recordInfoOpen_ = false;
};

}  // namespace lumivex::home
