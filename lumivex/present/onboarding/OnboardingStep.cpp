#include "lumivex/present/onboarding/OnboardingStep.h"

#include <algorithm>

namespace lumivex::onboarding {

std::optional<Step> stepFromRaw(std::int64_t raw) {
    if (raw < 0 || raw >= kStepCount) return std::nullopt;
    return static_cast<Step>(raw);
}

Step clampedStep(const std::optional<Json>& stored) {
    std::int64_t raw = 0;
    if (stored && stored->is_number_unsigned()) {
        raw = static_cast<std::int64_t>(
            std::min<std::uint64_t>(stored->get<std::uint64_t>(), kStepCount));
    } else if (stored && stored->is_number_integer()) {
        raw = stored->get<std::int64_t>();
    }
    return static_cast<Step>(std::clamp<std::int64_t>(raw, 0, kStepCount - 1));
}

std::string stepName(Step step, const Localizer& localizer) {
    switch (step) {
        case Step::open:
            return "Lumivex";  // the product's name, never translated
        case Step::layers:
            return localizer.text("Two layers",
                                  "Onboarding step name, read by the screen reader after \"Step 2 "
                                  "of 5,\".");
        case Step::alwaysOn:
            return localizer.text("Always on",
                                  "Onboarding step name, read by the screen reader after \"Step 3 "
                                  "of 5,\".");
        case Step::feelIt:
            return localizer.text("Feel it",
                                  "Onboarding step name, read by the screen reader after \"Step 4 "
                                  "of 5,\".");
        case Step::letItSee:
            return localizer.text("Let it see",
                                  "Onboarding step name, read by the screen reader after \"Step 5 "
                                  "of 5,\".");
    }
    return {};
}

std::vector<bool> pageDots(int index, int count) {
    std::vector<bool> dots(static_cast<std::size_t>(std::max(count, 0)), false);
    for (int i = 0; i < count; ++i) dots[static_cast<std::size_t>(i)] = i == index;
    return dots;
}

}  // namespace lumivex::onboarding
