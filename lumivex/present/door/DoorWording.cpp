#include "lumivex/present/door/DoorWording.h"

#include <variant>

#include "lumivex/model/EnglishPluralForms.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {
namespace {

constexpr PluralText kStripTitle{
    "Continue for %lld minutes \u2014 then back to what?",
    "Continue for %lld minute \u2014 then back to what?",
    "Door: the typed-reason strip's title. Plural on the minutes.",
};
constexpr PluralText kStripSpoken{
    "Continue intentionally with %@. Continue for %lld minutes \u2014 then back to what?",
    "Continue intentionally with %@. Continue for %lld minute \u2014 then back to what?",
    "Door: the typed-reason strip's spoken label. Plural on the minutes.",
};

std::string continueFor(std::int64_t minutes, const Localizer& localizer) {
    return countedText(localizer, "Continue for %lld minutes",
                       "Door and veil: the Continue button. Plural on the minutes.", minutes);
}

}  // namespace

DoorWording DoorWording::of(const DoorPresenter::CardState& state, bool practicing,
                            const std::string& leaveLabel, const Localizer& l, DoorControl focus) {
    DoorWording w;
    if (const auto* card = std::get_if<DoorPresenter::Card>(&state)) {
        if (card->heldMinutes) w.leaveSymbol = Symbol::checkmark;
        w.leave = leaveLabel;
        w.continueLabel = continueFor(card->grantMinutes, l);
        if (!practicing) {
            w.wrongCall = card->ruleSourced
                              ? l.text("This rule is wrong",
                                       "Door: the wrong-call control on a rule-sourced door.")
                              : l.text("Wrong call \u2014 don\u2019t ask about this",
                                       "Door: the wrong-call control.");
        }
        w.returnKey = l.text("Return", "The keycap drawn at a notice for the Return key.");
        w.orWord = l.text("or", "Between the two keycaps at a notice: Return or Esc.");
        w.escapeKey = l.text("Esc", "The keycap drawn at a notice for the Escape key.");
        const std::string leaveLower = text::lowercase(leaveLabel);
        w.keysDo = "\u2014 " + leaveLower;
        // Return acts on the control the keyboard is on, as Space does.
        std::string returnDoes;
        switch (DoorKeys::returnAction(focus)) {
            case DoorKeyAction::continueByKey:
                returnDoes = text::lowercase(w.continueLabel);
                break;
            case DoorKeyAction::wrongCall:
                returnDoes = card->ruleSourced
                                 ? l.text("this rule is wrong",
                                          "Door: the keyboard hint while the wrong-call control of "
                                          "a rule-sourced door has the keyboard: Return says so.")
                                 : l.text("wrong call",
                                          "Door: the keyboard hint while the wrong-call control "
                                          "has the keyboard: Return reports it.");
                break;
            case DoorKeyAction::leave:
                break;
            default:
                w.returnLeaves = false;  // the held Continue: Return only shows how
                break;
        }
        if (!returnDoes.empty()) {
            w.returnLeaves = false;
            w.returnDoes = "\u2014 " + returnDoes;
        }
        if (w.returnLeaves) {
            w.hintSpoken =
                l.text("Return or Esc \u2014 ", "Door: the spoken keyboard hint.") + leaveLower;
        } else {
            const std::string escape =
                l.text("Esc \u2014 ",
                       "Door: the spoken keyboard hint while Return does something else than "
                       "leave.") +
                leaveLower;
            w.hintSpoken = returnDoes.empty()
                               ? escape
                               : l.text("Return \u2014 ",
                                        "Door: the spoken keyboard hint, before what Return does "
                                        "to the control the keyboard is on.") +
                                     returnDoes + ". " + escape;
        }
        if (card->friction == ContinueFriction::hold) {
            // The held Continue has a key of its own: Space, held (the door's key monitor).
            w.holdKeys = DoorCopy::holdKeyHint(l);
            w.hintSpoken += ". " + w.holdKeys->spoken;
        }
        return w;
    }
    const auto& strip = std::get<DoorPresenter::TypedReason>(state);
    w.continueLabel = continueFor(strip.minutes, l);
    w.stripTitle = countedText(l, kStripTitle, strip.minutes);
    w.reasonExample = l.text("e.g. back to the launch brief", "Door: the reason field's example.");
    w.reasonName = l.text("Reason for continuing", "Door: the reason field's spoken label.");
    if (strip.validation) {
        w.refusalSpoken =
            l.text("Reason required. ", "Door: spoken before the refusal.") + *strip.validation;
    }
    w.back = l.text("Back", "Door: leaves the typed-reason strip.");
    w.stripSpoken =
        countedText(l, kStripSpoken, strip.minutes,
                    {Intent::displayName(strip.target.presentationLabel, l), strip.minutes});
    return w;
}

DoorWording DoorPresenter::wording(DoorControl focus) const {
    if (!card_) return {};
    return DoorWording::of(*card_, practicing(), leaveLabel(), env_.localizer, focus);
}

std::string DoorWording::chip(std::int64_t secondsLeft, const Localizer& localizer) {
    return localizer.format("Back in %llds", "Door: the chip of a grant's last seconds.",
                            {secondsLeft});
}

}  // namespace lumivex
