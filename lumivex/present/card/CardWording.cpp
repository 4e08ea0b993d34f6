#include "lumivex/present/card/CardWording.h"

#include <variant>

#include "lumivex/model/EnglishPluralForms.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex {
namespace {

// A grant's length as the reason card's title speaks it: the usual lengths spelled out.
std::string spelledLength(std::int64_t minutes, const Localizer& localizer) {
    switch (minutes) {
        case 1:
            return localizer.text("One minute", "Card: a length, spelled out.");
        case 2:
            return localizer.text("Two minutes", "Card: a length, spelled out.");
        case 5:
            return localizer.text("Five minutes", "Card: a length, spelled out.");
        case 10:
            return localizer.text("Ten minutes", "Card: a length, spelled out.");
        default:
            return localizer.format("%lld minutes", "Card: a length in minutes.", {minutes});
    }
}

}  // namespace

CardWording CardWording::of(const InterventionSurfaceState& state, const Localizer& localizer) {
    CardWording w;
    const auto mode = std::visit([](const auto& v) { return v.mode; }, state.value);
    if (mode == InterventionRunMode::rehearsal) {
        w.rehearsalMark = localizer.text("Safe practice", "Card: the rehearsal mark.");
    }
    w.escapeHint = localizer.text("Esc doesn\u2019t dismiss this \u2014 choose one of the options",
                                  "Card: the hint after Escape was refused.");
    if (const auto* choice = state.as<InterventionSurfaceState::Choice>()) {
        w.targetName = Intent::displayName(choice->target, localizer);
        w.choice = ChoiceWording::of(*choice, localizer);
        w.leave = localizer.text("Leave it", "Card: the Leave button.");
        w.wrongCall =
            localizer.text("Wrong call \u2014 don\u2019t ask about this", "Card: wrong call.");
    } else if (const auto* entry = state.as<InterventionSurfaceState::IntentEntry>()) {
        const std::string length = spelledLength(entry->minutes, localizer);
        w.entryTitle = localizer.format("%@ \u2014 then back to what?",
                                        "Card: the reason card's title.", {length});
        w.entrySpoken = localizer.format(
            "Continue intentionally with %@. %@ \u2014 then back to what?",
            "Card: spoken summary of the reason card. %1$@ is the category name; %2$@ a "
            "spelled-out length (\"Ten minutes\").",
            {Intent::displayName(entry->target, localizer), length});
        w.reasonExample =
            localizer.text("e.g. back to the launch brief", "Card: the reason's example.");
        w.reasonName = localizer.text("Reason for continuing", "Card: the field.");
        if (entry->validation) {
            w.refusalSpoken =
                localizer.format("Reason required. %@", "Card: spoken refusal of an empty reason.",
                                 {*entry->validation});
        }
        w.continueLabel = countedText(localizer, "Continue for %lld minutes",
                                      "Card: the Continue button; the grant's length in minutes.",
                                      entry->minutes);
        w.back = localizer.text("Back", "Card: back to the choice.");
    } else {
        const auto terminal = [&](const std::string& title, const std::string& message) {
            w.terminalSpoken = Intent::sentences({title, message}, localizer);
            w.done = localizer.text("Done", "Card: closes a finished card.");
        };
        if (const auto* recovery = state.as<InterventionSurfaceState::Recovery>()) {
            terminal(recovery->title, recovery->message);
        } else if (const auto* completion = state.as<InterventionSurfaceState::Completion>()) {
            terminal(completion->title, completion->message);
        }
    }
    return w;
}

}  // namespace lumivex
