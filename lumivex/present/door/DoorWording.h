#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lumivex/present/door/DoorCopy.h"
#include "lumivex/present/door/DoorKeys.h"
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
    // The keyboard hint: what Return and Esc do, and Space held for a held Continue. Return acts
    // on the control the keyboard is on: with Leave (where the door opens) the row reads
    // "[Return] or [Esc] — leave it"; on another control "[Return] — what it does  [Esc] — leave
    // it"; on the held Continue, which Return does not answer, Return is left out.
    std::string returnKey;
    std::string orWord;
    std::string escapeKey;
    std::string keysDo;  // "— leave it"
    bool returnLeaves = true;
    std::string returnDoes;  // "— wrong call", when Return does something else; else empty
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
    // `leaveLabel` is the card's Leave title (`DoorPresenter::leaveLabel`); `focus` the control
    // the keyboard is on.
    static DoorWording of(const DoorPresenter::CardState& state, bool practicing,
                          const std::string& leaveLabel, const Localizer& localizer,
                          DoorControl focus = DoorControl::none);
    // The chip of a grant's last seconds.
    static std::string chip(std::int64_t secondsLeft, const Localizer& localizer);
};

}  // namespace lumivex
