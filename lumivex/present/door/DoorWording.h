#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lumivex/present/door/DoorCopy.h"
#include "lumivex/present/door/DoorPresenter.h"
#include "lumivex/theme/Symbol.h"

namespace lumivex {

// Every word the door shows for one card or typed-reason strip, and the Leave button's icon.
// What the shown face does not have stays empty.
struct DoorWording {
    // The card.
    Symbol leaveSymbol = Symbol::arrowUturnBackward;  // a check mark while a hold runs
    std::string leave;
    std::string continueLabel;             // the card's and the strip's Continue
    std::optional<std::string> wrongCall;  // none at the practice door
    // The keyboard hint: two keycaps, then what they do, and Space held for a held Continue.
    std::string returnKey;
    std::string orWord;
    std::string escapeKey;
    std::string keysDo;  // "— leave it"
    std::optional<DoorCopy::HoldKeyHint> holdKeys;
    std::string hintSpoken;

    // The typed-reason strip.
    std::string stripTitle;
    std::string reasonExample;
    std::string reasonName;
    std::optional<std::string> refusalSpoken;  // with a refusal only
    std::string back;
    std::string stripSpoken;

    bool operator==(const DoorWording&) const = default;
    // `leaveLabel` is the card's Leave title (`DoorPresenter::leaveLabel`).
    static DoorWording of(const DoorPresenter::CardState& state, bool practicing,
                          const std::string& leaveLabel, const Localizer& localizer);
    // The chip of a grant's last seconds.
    static std::string chip(std::int64_t secondsLeft, const Localizer& localizer);
};

}  // namespace lumivex
