#pragma once

#include <optional>
#include <string>

#include "lumivex/present/card/ChoiceWording.h"
#include "lumivex/present/card/InterventionSurfaceState.h"

namespace lumivex {

class Localizer;

// Every word the card panel shows for one card: the rehearsal mark, the choice's lines and
// buttons, the reason card's title, field and buttons, and the terminal card's Done. What a case
// does not show stays empty.
struct CardWording {
    std::optional<std::string> rehearsalMark;  // in a rehearsal only: "Safe practice"
    std::string escapeHint;                    // after Escape was refused

    // The choice card.
    std::string targetName;  // the target's display name, on the choice's pill
    std::optional<ChoiceWording> choice;
    std::string leave;
    std::string wrongCall;

    // The reason card.
    std::string entryTitle;  // "Ten minutes — then back to what?"
    std::string entrySpoken;
    std::string reasonExample;
    std::string reasonName;
    std::optional<std::string> refusalSpoken;  // with a refusal only
    std::string continueLabel;
    std::string back;

    // The terminal cards.
    std::string terminalSpoken;
    std::string done;

    bool operator==(const CardWording&) const = default;
    static CardWording of(const InterventionSurfaceState& state, const Localizer& localizer);
};

}  // namespace lumivex
