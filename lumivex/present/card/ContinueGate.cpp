#include "lumivex/present/card/ContinueGate.h"

#include <algorithm>
#include <cmath>

#include "lumivex/model/EnglishPluralForms.h"

namespace lumivex {

ContinueGate ContinueGate::at(std::optional<Date> shownAt, Date now, bool reduceMotion,
                              std::int64_t grantMinutes, const Localizer& localizer) {
    const Date shown = shownAt.value_or(now);
    const double remaining = std::ceil(kLength - (now - shown));
    const auto left = std::isfinite(remaining) ? static_cast<std::int64_t>(remaining) : 0;
    ContinueGate gate;
    gate.gated = left >= 1;
    gate.seconds = std::max<std::int64_t>(left, 0);
    if (reduceMotion || !gate.gated) {
        gate.label =
            countedText(localizer, "Continue for %lld minutes",
                        "Card: the Continue button; the grant's length in minutes.", grantMinutes);
    } else {
        gate.label = localizer.format("Breathe \u2014 continue in %lld",
                                      "Card: the Continue button while it waits; seconds left.",
                                      {gate.seconds});
    }
    if (gate.gated) {
        gate.accessibilityHint = localizer.text(
            "Available in a few seconds", "Card: VoiceOver hint of the Continue while it waits.");
    }
    return gate;
}

}  // namespace lumivex
