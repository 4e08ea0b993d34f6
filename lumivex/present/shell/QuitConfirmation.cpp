#include "lumivex/present/shell/QuitConfirmation.h"

#include <algorithm>

#include "lumivex/model/Intent.h"

namespace lumivex {

std::optional<std::string> armedSummary(const ArmedState& armed, const Localizer& localizer,
                                        const Calendar& calendar) {
    std::vector<std::string> list;
    if (armed.state == AppState::watching) {
        // Said as it will happen: a Focus that comes back at the next start is not ended.
        list.push_back(armed.focusResumes
                           ? localizer.text("A Focus is running. It comes back on when Lumivex "
                                            "opens again, until its time is up.",
                                            "Quit confirmation alert body, when the running Focus "
                                            "resumes by itself at the next start.")
                           : localizer.text("A Focus is running. Quitting ends it.",
                                            "Quit confirmation alert body."));
    }
    if (const auto* choice = armed.phase.choice()) {
        if (choice->surface == InterventionPresentationSurface::door) {
            list.push_back(localizer.text("A door is set for your next return. Quitting clears it.",
                                          "Quit confirmation alert body."));
        } else {
            list.push_back(localizer.text("A choice is open. Quitting closes it.",
                                          "Quit confirmation alert body."));
        }
    }
    if (!armed.pendingAmbientOff.empty()) {
        const Date earliest =
            *std::min_element(armed.pendingAmbientOff.begin(), armed.pendingAmbientOff.end());
        list.push_back(
            localizer.format("A category was set to turn off at %@. Quitting stops Always on now.",
                             "Quit confirmation alert body. The placeholder is a time of day.",
                             {localizer.shortTime(earliest, calendar)}));
    }
    if (armed.ambientArmed) {
        std::vector<std::string> names;
        for (const auto category : Intent::categoryVocabulary()) {
            if (armed.ambientCategories.contains(category)) {
                names.push_back(Intent::displayName(category, localizer));
            }
        }
        const std::string named =
            names.empty() ? localizer.text("your categories",
                                           "Quit confirmation alert, when Always on has no "
                                           "category: stands in for the names.")
                          : Intent::andList(names, localizer);
        list.push_back(localizer.format(
            "Always on stops when Lumivex quits. %@ won\xE2\x80\x99t be watched until you open it "
            "again.",
            "Quit confirmation alert body. The placeholder is a list of category names, or "
            "\"your categories\".",
            {named}));
    }
    if (list.empty()) return std::nullopt;
    return Intent::sentences(list, localizer);
}

bool QuitGate::shouldTerminate(QuitReason reason, const Ask& ask) const {
    if (relaunchingForUpdate_ || reason == QuitReason::updateRelaunch) return true;
    if (!hooks_.armedSummary) return true;
    const auto summary = hooks_.armedSummary();
    if (!summary) return true;
    // The system is ending the session or the process: nothing waits for an answer.
    if (reason != QuitReason::userQuit) return true;
    if (hooks_.tearDownInterventionSurfaces) hooks_.tearDownInterventionSurfaces();
    const QuitAnswer answer = ask ? ask(*summary) : QuitAnswer::cancel;
    switch (answer) {
        case QuitAnswer::quit:
            if (hooks_.recordQuitOutcome) hooks_.recordQuitOutcome("confirmed");
            return true;
        case QuitAnswer::pause:
            if (hooks_.recordQuitOutcome) hooks_.recordQuitOutcome("paused");
            if (hooks_.pauseForQuitDialog) hooks_.pauseForQuitDialog();
            return false;
        case QuitAnswer::cancel:
            break;
    }
    if (hooks_.recordQuitOutcome) hooks_.recordQuitOutcome("cancelled");
    return false;
}

}  // namespace lumivex
