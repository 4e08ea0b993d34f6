#pragma once

#include <optional>
#include <string>

#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/card/InterventionSurfaceState.h"

namespace lumivex {

// What the choice card says: the lines over its question, the question, and the one sentence a
// screen reader speaks for all of it.
struct ChoiceWording {
    std::optional<std::string> returnLine;  // on a return: "You came back."
    std::optional<std::string> taskLine;    // with a typed task: "You meant to …."
    std::string question;
    std::string spoken;

    bool operator==(const ChoiceWording&) const = default;
    static ChoiceWording of(const InterventionSurfaceState::Choice& choice,
                            const Localizer& localizer);
};

}  // namespace lumivex
