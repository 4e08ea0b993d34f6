#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/text/Text.h"
#include "lumivex/present/card/InterventionPresenter.h"
#include "support/FakeInterventionEngine.h"
#include "support/PresenterWorld.h"

namespace lumivex::testing {
namespace {

constexpr double kStart = 1'800'000'000;
using State = InterventionSurfaceState;
using Surface = InterventionPresentationSurface;
using E = InterventionEffect;

State intentEntry(std::optional<std::string> validation) {
    return State{State::IntentEntry{"Adult", std::move(validation)}};
}
State recovery(std::string title, std::string message) {
    return State{State::Recovery{std::move(title), std::move(message)}};
}

class RecordingWindows final : public InterventionWindows {
  public:
    void present(const std::optional<InterventionSurfaceState>& state) override {
        presented.push_back(state);
    }
    std::vector<std::optional<InterventionSurfaceState>> presented;
};

// The card presenter installed as the scripted engine's effects handler. The engine answers like
// the policy: an empty reason asks for one, a reason grants ten minutes, Wrong call and release
// recover on the choice's surface, Leave holds, and a recovery finishes into watching.
class CardTest : public ::testing::Test, protected lumivex::testing::PresenterWorld {
  protected:
    CardTest() {
        countdownWatch = countdown.changed().subscribe([this](Change) { ++countdownChanges; });
        engine.effectsHandler = [this](const std::vector<InterventionEffect>& effects) {
            presenter.consume(effects);
        };
        engine.reply = [this](const InterventionAction& action) { return answer(action); };
        presenter.setWindows(&windows);
    }

    std::vector<InterventionEffect> answer(const InterventionAction& action) {
        const auto* context = engine.interventionPhase().choice();
        if (const auto* a = action.as<InterventionAction::ContinueIntentionally>()) {
            if (!context) return {};
            if (text::trim(a->intent).empty()) return {E::intentRequired(context->target)};
            const auto target = context->target;
            engine.publishPhase(InterventionPhase::watching());
            engine.publishGrant(IntentionalUseStatus{target, a->at + a->duration});
            return {E::releaseIntervention(target), E::intentionalUseStarted(target, a->at + 600)};
        }
        if (action.as<InterventionAction::WrongCall>() ||
            action.as<InterventionAction::ManualRecovery>()) {
            if (!context) return {};
            const RecoveryNotice notice{context->target,
                                        action.as<InterventionAction::WrongCall>()
                                            ? RecoveryKind::wrongCall
                                            : RecoveryKind::manual,
                                        loop.now() + 300, context->surface};
            engine.publishPhase(InterventionPhase::recovering(notice));
            return {E::releaseIntervention(notice.target), E::recoveryPresented(notice)};
        }
        if (action.as<InterventionAction::Leave>()) {
            if (!context) return {};
            const auto target = context->target;
            engine.publishPhase(InterventionPhase::watching());
            engine.publishHold(HoldStatus{target, loop.now() + 900});
            return {E::hideTarget(target), E::holdStarted(target, loop.now() + 900)};
        }
        if (action.as<InterventionAction::RecoveryFinished>()) {
            engine.publishPhase(InterventionPhase::watching());
        }
        return {};
    }

    Date at(double seconds) const { return Date::fromUnix(kStart + seconds); }
    // The engine raises a choice and hands its effects on.
    void raise(InterventionContext context) {
        engine.publishPhase(InterventionPhase::choosing(context));
        presenter.consume({E::presentChoice(context)});
    }
    void raiseCard(InterventionRung rung = InterventionRung::first) {
        raise(contextFor("Adult", Surface::dadi, DadiReason::firstContact(), rung));
    }
    std::size_t sent() const { return engine.actions.size(); }
    std::size_t finishes() const {
        std::size_t n = 0;
        for (const auto& a : engine.actions) n += a.as<InterventionAction::RecoveryFinished>() != 0;
        return n;
    }

    NotchCountdownSource countdown{loop.clock(), localizer};
    FakeInterventionEngine engine;
    RecordingWindows windows;
    std::optional<std::string> task;
    InterventionPresenter presenter{InterventionPresenter::Environment{
        engine, loop, localizer, countdown, [this] { return task; }}};
    int countdownChanges = 0;
    Subscription countdownWatch;
};

TEST_F(CardTest, GrantAndHoldLinesFollowTheEffectsOnEverySurface) {
    // A door-surface choice never shows the card, but its grant and hold reach the countdown.
    raise(contextFor("Adult", Surface::door));
    EXPECT_FALSE(presenter.state());
    // The published grant's end wins over the effect's.
    engine.publishGrant(IntentionalUseStatus{"Adult", at(540)});
    presenter.consume({E::intentionalUseStarted("Adult", at(600))});
    ASSERT_TRUE(countdown.grant());
    EXPECT_EQ(countdown.grant()->total, 540);
    EXPECT_EQ(countdown.grant()->category, "Adult");
    EXPECT_EQ(countdownChanges, 1);

    presenter.consume({E::intentionalUseExpired("Adult")});
    EXPECT_FALSE(countdown.grant());
    EXPECT_EQ(countdownChanges, 2);
    presenter.consume({E::intentionalUseEnded("Adult")});
    EXPECT_EQ(countdownChanges, 2) << "no grant line, no listener call";

    // The hold line is the engine's earliest hold, whatever target the effect names.
    engine.publishHold(HoldStatus{"Gambling", at(60)});
    presenter.consume({E::holdStarted("Adult", at(900))});
    ASSERT_TRUE(countdown.hold());
    EXPECT_EQ(countdown.hold()->category, "Gambling");
    EXPECT_EQ(countdown.hold()->total, 60);
    engine.publishHold(std::nullopt);
    presenter.consume({E::holdEnded("Gambling", HoldEnd::expired)});
    EXPECT_FALSE(countdown.hold());
    EXPECT_EQ(countdownChanges, 4);

    // A deadline already past gives a line of length 0.
    engine.publishGrant(IntentionalUseStatus{"Adult", at(-10)});
    presenter.consume({E::intentionalUseStarted("Adult", at(-10))});
    EXPECT_EQ(countdown.grant()->total, 0);
}

TEST_F(CardTest, HistoryDeletionClearsEachLineThatWasSet) {
    presenter.consume({E::historyStateCleared()});
    EXPECT_EQ(countdownChanges, 0);

    engine.publishHold(HoldStatus{"Adult", at(900)});
    presenter.consume({E::holdStarted("Adult", at(900))});
    presenter.consume({E::intentionalUseStarted("Adult", at(600))});
    countdownChanges = 0;
    presenter.consume({E::historyStateCleared()});
    EXPECT_EQ(countdownChanges, 2);
    EXPECT_FALSE(countdown.current());

    // The remembered reason goes with it.
    raiseCard();
    presenter.requestIntent();
    presenter.setIntentionalUseText("reply to Sam");
    presenter.continueIntentionally();
    presenter.consume({E::historyStateCleared()});
    raiseCard();
    presenter.requestIntent();
    EXPECT_EQ(presenter.intentionalUseText(), "");
}

TEST_F(CardTest, CardFollowsThePhaseAndTheSurface) {
    struct Case {
        const char* what;
        InterventionPhase phase;
        bool keepsText;
        std::optional<State> state;
    };
    const RecoveryNotice dadiNotice{"Adult", RecoveryKind::wrongCall, at(300), Surface::dadi};
    RecoveryNotice notchNotice = dadiNotice;
    notchNotice.surface = Surface::notch;
    const Case cases[] = {
        {"card choice", InterventionPhase::choosing(contextFor("Adult", Surface::dadi)), true,
         State{State::Choice{"Adult", std::nullopt, false, std::nullopt}}},
        {"door choice", InterventionPhase::choosing(contextFor("Adult", Surface::door)), false,
         std::nullopt},
        {"notch choice", InterventionPhase::choosing(contextFor("Adult", Surface::notch)), false,
         std::nullopt},
        {"card recovery", InterventionPhase::recovering(dadiNotice), true,
         recovery("Released.", "You stay in control.")},
        {"notch recovery", InterventionPhase::recovering(notchNotice), true, std::nullopt},
        {"watching", InterventionPhase::watching(), false, std::nullopt},
    };
    for (const auto& c : cases) {
        presenter.setIntentionalUseText("typed");
        engine.publishPhase(c.phase);
        presenter.consume({});
        EXPECT_EQ(presenter.state(), c.state) << c.what;
        EXPECT_EQ(windows.presented.back(), c.state) << c.what;
        EXPECT_EQ(presenter.intentionalUseText(), c.keepsText ? "typed" : "") << c.what;
    }
}

TEST_F(CardTest, ChoiceCardCarriesTheTaskAndOnAReturnTheCommitment) {
    struct Case {
        std::optional<std::string> task;
        InterventionRung rung;
        std::optional<std::string> commitment;
    };
    const Case cases[] = {
        {"  write the brief \n", InterventionRung::first, std::nullopt},
        {"  write the brief \n", InterventionRung::recurrence, "write the brief"},
        {"   ", InterventionRung::recurrence, std::nullopt},
        {std::nullopt, InterventionRung::recurrence, std::nullopt},
    };
    for (const auto& c : cases) {
        task = c.task;
        raiseCard(c.rung);
        ASSERT_TRUE(presenter.state());
        const auto* choice = presenter.state()->as<State::Choice>();
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->protectedTask, c.task);
        EXPECT_EQ(choice->isReturn, c.rung == InterventionRung::recurrence);
        EXPECT_EQ(choice->commitment, c.commitment);
    }
}

TEST_F(CardTest, ReasonCardRefusesAnEmptyReasonAndRemembersAnAcceptedOne) {
    raiseCard();
    presenter.requestIntent();
    EXPECT_EQ(presenter.state(), intentEntry(std::nullopt));
    EXPECT_EQ(windows.presented.back()->panelHeight(), 390);

    presenter.setIntentionalUseText("   ");
    presenter.continueIntentionally();
    EXPECT_EQ(presenter.state(), intentEntry("Say what you\u2019ll go back to."));
    EXPECT_EQ(presenter.intentionalUseText(), "   ") << "the typed text stays in the field";

    // Back keeps the typed text; opening the reason card again replaces it.
    presenter.backToChoice();
    EXPECT_TRUE(presenter.state()->as<State::Choice>());
    EXPECT_EQ(presenter.intentionalUseText(), "   ");
    presenter.requestIntent();
    EXPECT_EQ(presenter.intentionalUseText(), "");
    EXPECT_EQ(presenter.state(), intentEntry(std::nullopt));

    presenter.setIntentionalUseText("  back to the launch brief ");
    presenter.continueIntentionally();
    const auto* grant = engine.actions.back().as<InterventionAction::ContinueIntentionally>();
    ASSERT_TRUE(grant);
    EXPECT_EQ(grant->intent, "  back to the launch brief ") << "the policy trims, not the card";
    EXPECT_EQ(grant->duration, 600);
    EXPECT_FALSE(presenter.state());
    EXPECT_EQ(windows.presented.back(), std::nullopt);
    EXPECT_EQ(countdown.grant()->label, "Continuing");

    raiseCard();
    presenter.requestIntent();
    EXPECT_EQ(presenter.intentionalUseText(), "back to the launch brief");
}

TEST_F(CardTest, AnIntentRequiredListOpensTheReasonCardFromTheChoice) {
    raiseCard();
    const auto target = engine.interventionPhase().choice()->target;
    presenter.consume({E::intentRequired(target)});
    EXPECT_EQ(presenter.state(), intentEntry("Say what you\u2019ll go back to."));
    // Requests that do not fit the phase do nothing.
    engine.publishPhase(InterventionPhase::watching());
    presenter.consume({});
    const auto presented = windows.presented.size();
    presenter.requestIntent();
    presenter.backToChoice();
    EXPECT_FALSE(presenter.state());
    EXPECT_EQ(windows.presented.size(), presented);
}

TEST_F(CardTest, EscapeIsRefusedOnTheChoiceWithAThreeSecondHint) {
    presenter.escape();  // no card: nothing
    EXPECT_FALSE(presenter.escapeRefused());

    raiseCard();
    presenter.escape();
    EXPECT_TRUE(presenter.escapeRefused());
    EXPECT_EQ(sent(), 0u);
    loop.advance(2);
    presenter.escape();  // a second refusal runs its own three seconds
    loop.advance(1.5);
    EXPECT_TRUE(presenter.escapeRefused());
    loop.advance(1.5);
    EXPECT_FALSE(presenter.escapeRefused());

    // On the reason card Escape goes back; on a terminal card it finishes.
    presenter.requestIntent();
    presenter.escape();
    EXPECT_TRUE(presenter.state()->as<State::Choice>());
    presenter.wrongCall();
    presenter.escape();
    EXPECT_EQ(finishes(), 1u);
    EXPECT_FALSE(presenter.state());
}

TEST_F(CardTest, RecoveryCardFinishesOnItsOwnOnceAfterOnePointEightSeconds) {
    raiseCard();
    presenter.wrongCall();
    EXPECT_EQ(presenter.state(), recovery("Released.", "This target is quiet for five minutes."));
    EXPECT_EQ(windows.presented.back()->panelHeight(), 250);
    loop.advance(1.7);
    EXPECT_EQ(finishes(), 0u);
    loop.advance(0.1);
    EXPECT_EQ(finishes(), 1u);
    EXPECT_FALSE(presenter.state());

    // Done one second in: the pending finish does not send a second one.
    raiseCard();
    presenter.release();
    EXPECT_EQ(presenter.state(),
              recovery("Released.", "The next return will use the stronger check."));
    loop.advance(1);
    presenter.finish();
    loop.advance(5);
    EXPECT_EQ(finishes(), 2u);
}

TEST_F(CardTest, LeaveSendsWithoutATargetAndHoldsShowOnTheCountdown) {
    raiseCard();
    presenter.leave();
    const auto* leave = engine.actions.back().as<InterventionAction::Leave>();
    ASSERT_TRUE(leave);
    EXPECT_FALSE(leave->target);
    EXPECT_EQ(leave->at, at(0));
    EXPECT_FALSE(presenter.state());
    ASSERT_TRUE(countdown.hold());
    EXPECT_EQ(countdown.hold()->line(at(0), localizer), "Holding Adult \u00B7 15 min");
}

TEST_F(CardTest, ContinueWaitsFourSecondsFromWhenTheChoiceAppeared) {
    raiseCard();
    EXPECT_EQ(presenter.choiceShownAt(), at(0));
    struct Case {
        double t;
        bool gated;
        const char* label;
    };
    for (const auto& c : {Case{0, true, "Breathe \u2014 continue in 4"},
                          Case{0.5, true, "Breathe \u2014 continue in 4"},
                          Case{1, true, "Breathe \u2014 continue in 3"},
                          Case{3.5, true, "Breathe \u2014 continue in 1"},
                          Case{4, false, "Continue for 10 minutes"}}) {
        loop.advanceTo(at(c.t));
        // Redraws and re-derivations of the same card never stamp it again.
        presenter.consume({});
        const auto gate = presenter.continueGate(loop.now(), /*reduceMotion=*/false);
        EXPECT_EQ(gate.gated, c.gated) << c.t;
        EXPECT_EQ(gate.label, c.label) << c.t;
        EXPECT_EQ(gate.accessibilityHint, c.gated ? "Available in a few seconds" : "") << c.t;
    }

    // Reduced motion: no countdown in the label, the same four seconds closed.
    raiseCard();
    loop.advance(10);
    presenter.requestIntent();
    EXPECT_EQ(presenter.choiceShownAt(), std::nullopt);
    presenter.backToChoice();  // entering the choice again restarts the gate
    EXPECT_EQ(presenter.choiceShownAt(), loop.now());
    auto gate = presenter.continueGate(loop.now() + 3.9, /*reduceMotion=*/true);
    EXPECT_TRUE(gate.gated);
    EXPECT_EQ(gate.label, "Continue for 10 minutes");
    gate = presenter.continueGate(loop.now() + 4, /*reduceMotion=*/true);
    EXPECT_FALSE(gate.gated);
}

}  // namespace
}  // namespace lumivex::testing
