#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumivex/platform/text/Localizer.h"

namespace lumivex {

template <class E>
std::optional<E> fromRaw(std::string_view raw);

// One choice offered when a block or a rest ends and the Focus waits for the person.
struct FocusBoundaryOffer {
    enum class Kind {
        rest,       // take a rest of the planned minutes
        nextBlock,  // start the next work block with the planned minutes
        moreRest,   // after a rest, rest again
    };

    Kind kind = Kind::rest;
    std::string lead;                         // the localised words shown before the minutes
    std::optional<std::int64_t> planMinutes;  // the proposed length; none for a choice without one

    // The offer's identity: the raw value of its kind.
    std::string_view id() const;
    // The lead alone for an offer without minutes; otherwise the lead followed by "%lld min" with
    // `minutes` (what the person typed), or the planned minutes when none are given.
    std::string title(std::optional<std::int64_t> minutes, const Localizer& localizer) const;

    bool operator==(const FocusBoundaryOffer&) const = default;
};

std::string_view toRaw(FocusBoundaryOffer::Kind kind);
template <>
std::optional<FocusBoundaryOffer::Kind> fromRaw<FocusBoundaryOffer::Kind>(std::string_view raw);

}  // namespace lumivex
