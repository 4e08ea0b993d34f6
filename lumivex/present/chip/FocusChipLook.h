#pragma once

#include <optional>
#include <string>
#include <utility>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/chip/ChipPlacement.h"
#include "lumivex/present/chip/FocusChipModel.h"

namespace lumivex {

// What the chip view draws, worked out from the model: every decision of the view, none of its
// painting.
struct FocusChipLook {
    enum class Pill { countdown, announcement, waiting, clock, nothing };
    enum class ExtraButton { none, skip, primaryChoice };

    // Null without a countdown; otherwise whether the countdown shows its full line.
    static std::optional<bool> doorExpanded(const FocusChipModel& model, bool lingering);
    static std::optional<std::string> waitingChoiceTitle(const FocusChipModel& model);
    // The clock of the time left split at its last colon: {"24", "59"}, {"1:05", "09"}.
    static std::pair<std::string, std::string> clockParts(double remaining);
    static std::string opensLumivex(const std::string& text, const Localizer& localizer);
    static std::string accessibilityLabel(const FocusChipModel& model, const Localizer& localizer);
    static Pill pill(const FocusChipModel& model);
    static ExtraButton extraButton(const FocusChipModel& model, bool hovering);
    // The name of the accessibility action that skips a rest, absent outside a rest.
    static std::optional<std::string> skipRestActionName(const FocusChipModel& model,
                                                         const Localizer& localizer);

    // Padding on the side facing the notch and on the outer side.
    static constexpr double kNotchSidePadding = 30;
    static constexpr double kOuterPadding = 16;
    static constexpr double kOuterCornerRadius = 14;
    static double leadingPadding(ChipSide side) {
        return side == ChipSide::trailing ? kNotchSidePadding : kOuterPadding;
    }
    static double trailingPadding(ChipSide side) {
        return side == ChipSide::trailing ? kOuterPadding : kNotchSidePadding;
    }
};

// The pointer resting on the chip for half a second makes a compact countdown grow; leaving undoes
// it at once; `changed` tells each turn. Main loop only.
class ChipLinger {
  public:
    static constexpr TimeInterval kDelay = 0.5;
    explicit ChipLinger(MainLoop& loop) : loop_(loop) {}
    ~ChipLinger() { pending_.cancel(); }
    ChipLinger(const ChipLinger&) = delete;
    ChipLinger& operator=(const ChipLinger&) = delete;

    void hover(bool inside);
    bool lingering() const { return lingering_; }
    const Signal<Change>& changed() const { return changed_; }

  private:
    MainLoop& loop_;
    Signal<Change> changed_;
    TaskHandle pending_;
    bool lingering_ = false;
};

}  // namespace lumivex
