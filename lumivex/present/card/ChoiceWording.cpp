#include "lumivex/present/card/ChoiceWording.h"

#include "lumivex/model/Intent.h"

namespace lumivex {

ChoiceWording ChoiceWording::of(const InterventionSurfaceState::Choice& choice,
                                const Localizer& localizer) {
    ChoiceWording w;
    if (choice.isReturn) w.returnLine = localizer.text("You came back.", "Card: on a return.");
    const bool task = choice.protectedTask && !choice.protectedTask->empty();
    const std::string name = Intent::displayName(choice.target, localizer);
    if (task) {
        w.taskLine =
            localizer.format("You meant to %@.", "Card: the typed task.", {*choice.protectedTask});
        w.question = localizer.text("Is this helping?", "Card: the question.");
        w.spoken =
            localizer.format("A moment of choice. You meant to %1$@. Is %2$@ helping with that?",
                             "Card: spoken summary with the typed task and the category.",
                             {*choice.protectedTask, name});
    } else {
        w.question = localizer.text("Is this helping with what you meant to do?",
                                    "Card: the question without a task.");
        w.spoken = localizer.format("A moment of choice. Is %@ helping with what you meant to do?",
                                    "Card: spoken summary with the category.", {name});
    }
    if (choice.isReturn) {
        w.spoken =
            localizer.format("You came back. %@", "Card: spoken summary on a return.", {w.spoken});
    }
    return w;
}

}  // namespace lumivex
