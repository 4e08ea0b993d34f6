#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex::onboarding {

// The five steps of the first run, in order.
enum class Step : int { open = 0, layers = 1, alwaysOn = 2, feelIt = 3, letItSee = 4 };

inline constexpr int kStepCount = 5;
inline constexpr std::array<Step, kStepCount> kAllSteps = {Step::open, Step::layers, Step::alwaysOn,
                                                           Step::feelIt, Step::letItSee};

inline int rawValue(Step step) {
    return static_cast<int>(step);
}
// 0 to 4 make a step; any other value none.
std::optional<Step> stepFromRaw(std::int64_t raw);
// The step a stored furthest step opens on: below 1 the first, 5 or more the last; a missing or
// non-integer value counts as 0.
Step clampedStep(const std::optional<Json>& stored);

// The name a screen reader reads after "Step N of 5,".
std::string stepName(Step step, const Localizer& localizer);

// A step's title block.
struct StepHeading {
    std::string icon;  // a symbol name; empty for none
    std::string title;
    std::string detail;
};

// The page dots: one per step, true for the filled one.
std::vector<bool> pageDots(int index, int count);

}  // namespace lumivex::onboarding
