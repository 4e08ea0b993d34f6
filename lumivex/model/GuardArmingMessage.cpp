#include "lumivex/model/GuardArming.h"

namespace lumivex::GuardArming {

std::string message(CommitmentValidationError error, const Localizer& localizer) {
    switch (error) {
        case CommitmentValidationError::timeBoundaryNotInFuture:
            return localizer.text("Choose a future duration.",
                                  "Starting a Focus: the chosen end time is not in the future.");
        case CommitmentValidationError::missingProtectedTask:
            return localizer.text("Enter a focus, or clear the field to start without one.",
                                  "Starting a Focus: the focus text field is required for this "
                                  "start.");
    }
    return message(Error{}, localizer);
}

std::string message(const Error&, const Localizer& localizer) {
    return localizer.text("The Focus could not be started. Try again.",
                          "Starting a Focus failed for an unexpected reason.");
}

}  // namespace lumivex::GuardArming
