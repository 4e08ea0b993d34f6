#include "lumivex/present/launcher/BoundaryMinutes.h"

#include <algorithm>

#include "lumivex/present/launcher/LauncherNumber.h"

namespace lumivex::launcher::BoundaryMinutes {

std::int64_t largest(FocusBoundaryOffer::Kind kind) {
    return kind == FocusBoundaryOffer::Kind::rest ? 30 : 120;
}

std::int64_t clamped(FocusBoundaryOffer::Kind kind, std::int64_t minutes) {
    return std::clamp(minutes, kSmallest, largest(kind));
}

std::optional<std::int64_t> shown(const FocusBoundaryOffer& offer,
                                  const BoundaryDraftMinutes& draft) {
    if (!offer.planMinutes) return std::nullopt;
    const auto found = draft.find(offer.kind);
    return found != draft.end() ? found->second : *offer.planMinutes;
}

std::string label(FocusBoundaryOffer::Kind kind, const Localizer& localizer) {
    if (kind == FocusBoundaryOffer::Kind::nextBlock) {
        return localizer.text("Next block minutes",
                              "VoiceOver name of the editable length of the next work block.");
    }
    return localizer.text("Next rest minutes",
                          "VoiceOver name of the editable length of the next rest.");
}

std::string identifier(FocusBoundaryOffer::Kind kind, bool typing) {
    std::string id = "ax.boundary.";
    id += toRaw(kind);
    if (typing) id += ".field";
    return id;
}

std::int64_t dragSteps(double translation) {
    return launcher::dragSteps(translation);
}

}  // namespace lumivex::launcher::BoundaryMinutes
