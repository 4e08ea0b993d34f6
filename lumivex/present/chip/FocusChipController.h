#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/chip/ChipPlacement.h"
#include "lumivex/present/chip/FocusChipModel.h"

namespace lumivex {

// The screen the chip is asked to sit on: its frame and its notch, if it has one.
struct ChipScreen {
    Rect frame;
    std::optional<Rect> notch;
};

// The window that draws the chip. It reads the controller's model when told it changed and is
// closed by being destroyed.
class FocusChipSurface {
  public:
    virtual ~FocusChipSurface() = default;
    virtual void modelChanged() = 0;
};

// Owns the countdown chip beside the notch: opens its surface when there is something to show on
// a notched screen, keeps its model fresh every second, announces each new block or rest for
// 2.5 s and forwards the chip's three actions. Main loop only.
class FocusChipController {
  public:
    struct Actions {
        std::function<void()> activate;
        std::function<void()> skipRest;
        std::function<void()> primaryChoice;
    };
    // The measurements of the menu bar taken when the chip opens beside `notch`.
    struct Measure {
        std::function<std::optional<double>(const Rect& notch)> statusItemsMinX;
        std::function<std::optional<double>(const Rect& notch)> menuTitlesMaxX;
    };
    using OpenSurface = std::function<std::unique_ptr<FocusChipSurface>(
        FocusChipController& controller, const ChipPlacement& placement, double bandHeight)>;

    static constexpr TimeInterval kAnnouncementSeconds = 2.5;
    static constexpr TimeInterval kTickSeconds = 1.0;

    FocusChipController(MainLoop& loop, const Localizer& localizer, DiagnosticsLog& log,
                        OpenSurface openSurface, Measure measure = {});
    ~FocusChipController();
    FocusChipController(const FocusChipController&) = delete;
    FocusChipController& operator=(const FocusChipController&) = delete;

    void show(const std::optional<FocusChipSnapshot>& snapshot,
              const std::optional<NotchCountdown>& countdown, const std::optional<ChipScreen>& on,
              const std::optional<std::string>& primaryChoiceTitle, Actions actions);
    void hide();

    bool isShown() const { return model_.has_value(); }
    const std::optional<FocusChipModel>& model() const { return model_; }
    const std::optional<ChipPlacement>& placement() const { return placement_; }
    const Localizer& localizer() const { return localizer_; }

    // The chip's own actions, forwarded to the latest ones given to `show`.
    void activate() const { run(actions_.activate); }
    void skipRest() const { run(actions_.skipRest); }
    void primaryChoice() const { run(actions_.primaryChoice); }

  private:
    void present(const std::optional<FocusChipSnapshot>& snapshot,
                 const std::optional<NotchCountdown>& countdown, const Rect& notch,
                 const ChipScreen& screen, const std::optional<std::string>& primaryChoiceTitle);
    void announce(const FocusChipSnapshot& snapshot);
    void tick();
    void changed();
    static void run(const std::function<void()>& f) {
        if (f) f();
    }

    MainLoop& loop_;
    const Localizer& localizer_;
    DiagnosticsLog& log_;
    OpenSurface openSurface_;
    Measure measure_;
    Actions actions_;
    std::optional<FocusChipModel> model_;
    std::optional<ChipPlacement> placement_;
    std::unique_ptr<FocusChipSurface> surface_;
    TaskHandle timer_;
    std::uint64_t announcementToken_ = 0;
    Lifetime lifetime_;  // last: dies first
};

}  // namespace lumivex
