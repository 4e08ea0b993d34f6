#include "lumivex/model/FocusBoundaryOffer.h"

namespace lumivex {

std::string_view toRaw(FocusBoundaryOffer::Kind kind) {
    switch (kind) {
        case FocusBoundaryOffer::Kind::rest:
            return "rest";
        case FocusBoundaryOffer::Kind::nextBlock:
            return "nextBlock";
        case FocusBoundaryOffer::Kind::moreRest:
            return "moreRest";
    }
    return "rest";
}

template <>
std::optional<FocusBoundaryOffer::Kind> fromRaw<FocusBoundaryOffer::Kind>(std::string_view raw) {
    if (raw == "rest") return FocusBoundaryOffer::Kind::rest;
    if (raw == "nextBlock") return FocusBoundaryOffer::Kind::nextBlock;
    if (raw == "moreRest") return FocusBoundaryOffer::Kind::moreRest;
    return std::nullopt;
}

std::string_view FocusBoundaryOffer::id() const {
    return toRaw(kind);
}

std::string FocusBoundaryOffer::title(std::optional<std::int64_t> minutes,
                                      const Localizer& localizer) const {
    if (!planMinutes) return lead;
    const std::int64_t shown = minutes.value_or(*planMinutes);
    return lead +
           localizer.format(
               "%lld min",
               "A length in whole minutes, as in \"Rest 5 min\" or \"Holding Adult · 14 min\".",
               {shown});
}

}  // namespace lumivex
