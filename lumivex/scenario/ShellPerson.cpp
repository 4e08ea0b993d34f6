#include "lumivex/scenario/ShellPerson.h"
#include "lumivex/model/Intent.h"

#include <type_traits>
#include <variant>

namespace lumivex::sim {

void ShellPerson::begin(const Scenario& scenario) {
    if (!scenario.focus || scenario.startsFocusInTimeline()) return;
    note("focus    starts with the selected Focus's structure");
    shell_.focus().quickStartFocus();
}

void ShellPerson::apply(const TimelineStep& step) {
    Engine& engine = shell_.engine();
    if (step.pauseFor) {
        note("answer   pause for " + std::to_string(static_cast<long long>(*step.pauseFor)) + "s");
        engine.pause(*step.pauseFor);
    }
    if (step.resume) {
        note("answer   resume");
        engine.resume();
    }
    if (step.startFocus) startFocus(*step.startFocus);
    if (step.edge) answerEdge(*step.edge);
    if (step.door) answerDoor(step);
    if (step.endFocus) {
        note("answer   end the Focus");
        shell_.focus().endGuard();
    }
}

void ShellPerson::startFocus(const FocusStructure& structure) {
    // The scenario's structure becomes the selected Focus's, then it starts as the launcher's
    // quick start starts it.
    Intent& intent = shell_.intent();
    intent.setStructure(structure, intent.activeMode().id);
    note("answer   start the Focus: " + structure.rawValue());
    shell_.focus().quickStartFocus();
}

void ShellPerson::answerDoor(const TimelineStep& step) {
    using Answer = TimelineStep::DoorAnswer;
    DoorPresenter& door = shell_.doorPresenter();
    const char* name = *step.door == Answer::leave       ? "Leave"
                       : *step.door == Answer::continued ? "Continue"
                                                         : "Wrong call";
    if (!door.card()) {
        note(std::string("answer   ") + name + ": no door is open");
        return;
    }
    note(std::string("answer   ") + name);
    switch (*step.door) {
        case Answer::leave:
            door.leave(DoorPresenter::InputSource::button);
            break;
        case Answer::wrongCall:
            door.wrongCall();
            break;
        case Answer::continued:
            if (!std::holds_alternative<DoorPresenter::TypedReason>(*door.card())) {
                door.requestContinue(DoorPresenter::InputSource::button);
            }
            // The door asks for a reason from the third Continue of a day: type the step's.
            if (door.card() && std::holds_alternative<DoorPresenter::TypedReason>(*door.card())) {
                door.setIntentionalUseText(step.reason.value_or(""));
                door.confirmTypedContinue();
            }
            break;
    }
}

void ShellPerson::answerEdge(const FocusBoundaryChoice& choice) {
    using Kind = FocusBoundaryOffer::Kind;
    const auto& cycle = shell_.published().focusCycle.get();
    if (!cycle || !cycle->kind.isBoundary()) {
        note("answer   at the edge: the Focus is not waiting at an edge");
        return;
    }
    std::visit(
        [this](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, FocusBoundaryChoice::EndFocus>) {
                note("answer   at the edge: end the Focus");
                shell_.focus().endGuard();
            } else if constexpr (std::is_same_v<T, FocusBoundaryChoice::MoreRest>) {
                note("answer   at the edge: more rest");
                shell_.focus().answerBoundary(FocusBoundaryOffer{Kind::moreRest, {}, std::nullopt});
            } else {
                const Kind kind =
                    std::is_same_v<T, FocusBoundaryChoice::Rest> ? Kind::rest : Kind::nextBlock;
                note(std::string("answer   at the edge: ") +
                     (kind == Kind::rest ? "rest " : "next block of ") + std::to_string(c.minutes) +
                     " min");
                shell_.focus().setBoundaryDraft({{kind, c.minutes}});
                shell_.focus().answerBoundary(FocusBoundaryOffer{kind, {}, c.minutes});
            }
        },
        choice.value);
}

}  // namespace lumivex::sim
