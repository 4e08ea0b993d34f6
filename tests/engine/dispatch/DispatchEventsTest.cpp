// The events a dispatcher step writes, their order and the conditions on each, the ladder's
// answer operations, the history generation and storage failures.
#include "DispatchFixture.h"
#include "lumivex/history/BetaEventStore.h"

namespace lumivex::testing {
namespace {

using K = BetaEventKind;
using S = BetaEventSource;
using O = BetaEventOutcome;
using Surface = InterventionPresentationSurface;

struct Written {
    K kind;
    std::optional<EventScope> scope;
    std::optional<S> source;
    std::optional<InterventionMode> mode;
    std::optional<O> outcome;
    bool operator==(const Written&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Written& w) {
    os << toRaw(w.kind) << " scope=" << (w.scope ? json::dump(w.scope->toJson()) : "-")
       << " source=" << (w.source ? toRaw(*w.source) : "-")
       << " mode=" << (w.mode ? toRaw(*w.mode) : "-")
       << " outcome=" << (w.outcome ? toRaw(*w.outcome) : "-");
    return os;
}

const EventScope kSocialScope = EventScope::category(CoarseCategoryID::socialMedia);

class DispatchEventsTest : public DispatchTest {
  protected:
    // Every event written since the mark, in order.
    std::vector<Written> writtenSince(std::size_t mark) const {
        std::vector<Written> out;
        const auto& all = store->events();
        for (std::size_t i = mark; i < all.size(); ++i) {
            const auto& e = all[i];
            out.push_back({e.kind, e.scope, e.source, e.mode, e.outcome});
        }
        return out;
    }
    std::size_t mark() const { return store->events().size(); }
    // The ladder writes its own doorResolved event when it resolves a door.
    void ladderWritesDoorResolved() {
        hooks->onCall = [this] {
            store->record({.kind = K::doorResolved,
                           .scope = kSocialScope,
                           .source = S::userAction,
                           .outcome = O::leftTarget});
        };
    }
    void startGrant(const InterventionTarget& target, TimeInterval seconds = 600) {
        openDoor(target);
        handle(InterventionAction::continueIntentionally("reply to a message", now(), seconds));
    }
};

TEST_F(DispatchEventsTest, DoorLeaveWritesTheAnswerTheLadderEventThenTheEffects) {
    openDoor(kSocial);
    ladderWritesDoorResolved();
    const auto before = mark();
    handle(InterventionAction::leave(std::nullopt, now()));

    const std::vector<Written> expected = {
        {K::leftTarget, kSocialScope, S::userAction, std::nullopt, O::leftTarget},
        {K::doorResolved, kSocialScope, S::userAction, std::nullopt, O::leftTarget},
        {K::holdStarted, kSocialScope, S::userAction, std::nullopt, O::presented},
        {K::outcomeWindowStarted, kSocialScope, S::system, InterventionMode::contextSwitch,
         O::presented},
    };
    EXPECT_EQ(writtenSince(before), expected);
    EXPECT_EQ(hooks->calls, std::vector<std::string>{"leave Social Media"});
}

TEST_F(DispatchEventsTest, PresentedChoiceIsWrittenOnlyForLiveDoors) {
    openDoor(kSocial);
    EXPECT_EQ(writtenSince(0),
              (std::vector<Written>{{K::interventionPresented, kSocialScope, S::system,
                                     InterventionMode::pause, O::presented}}));
    handle(InterventionAction::interruptionApplicationUnavailable());

    const auto before = mark();
    openDoor(kNews, Surface::door, InterventionRunMode::rehearsal);
    EXPECT_TRUE(policy().phase.isChoosing());
    EXPECT_TRUE(writtenSince(before).empty());
}

TEST_F(DispatchEventsTest, LeaveTargetDependsOnThePhaseBefore) {
    // Watching without a target: nothing, no ladder call.
    handle(InterventionAction::leave(std::nullopt, now()));
    EXPECT_TRUE(kinds().empty());

    // Watching with a target: written, but no door to resolve.
    handle(InterventionAction::leave(kNews, now()));
    EXPECT_EQ(kinds(), (std::vector<K>{K::leftTarget, K::holdStarted, K::outcomeWindowStarted}));
    EXPECT_TRUE(hooks->calls.empty());

    // Recovering: nothing here, even with a target in the action.
    openDoor(kSocial);
    handle(InterventionAction::wrongCall(now()));
    ASSERT_TRUE(policy().phase.isRecovering());
    const auto before = mark();
    handle(InterventionAction::leave(kSocial, now()));
    EXPECT_TRUE(writtenSince(before).empty());
}

TEST_F(DispatchEventsTest, LeaveFromAChoiceOffTheDoorIsWrittenButResolvesNoDoor) {
    for (const auto surface : {Surface::notch, Surface::dadi}) {
        SCOPED_TRACE(static_cast<int>(surface));
        openDoor(kSocial, surface);
        const auto before = mark();
        handle(InterventionAction::leave(std::nullopt, now()));
        ASSERT_FALSE(writtenSince(before).empty());
        EXPECT_EQ(writtenSince(before).front().kind, K::leftTarget);
        EXPECT_TRUE(hooks->calls.empty());
        handle(InterventionAction::endGuard(now()));
    }
}

TEST_F(DispatchEventsTest, ContinueWithoutAReasonLeavesTheDoorOpenUntilTheGrantStarts) {
    openDoor(kSocial);
    ladderWritesDoorResolved();
    const auto before = mark();

    const auto asked = handle(InterventionAction::continueIntentionally("   ", now(), 600));
    ASSERT_EQ(asked, std::vector<InterventionEffect>{InterventionEffect::intentRequired(kSocial)});
    EXPECT_TRUE(policy().phase.isChoosing());
    EXPECT_TRUE(hooks->calls.empty());
    EXPECT_TRUE(writtenSince(before).empty());

    handle(InterventionAction::continueIntentionally("check the family group", now(), 600));
    EXPECT_EQ(hooks->calls, std::vector<std::string>{"continue Social Media"});
    const auto written = writtenSince(before);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].kind, K::doorResolved);  // one, from the answer that started the grant
    EXPECT_EQ(written[1], (Written{K::continuedIntentionally, kSocialScope, S::userAction,
                                   std::nullopt, O::continuedIntentionally}));
}

TEST_F(DispatchEventsTest, ContinueFromAHeldTargetEndsTheHoldAsContinued) {
    handle(InterventionAction::leave(kSocial, now()));
    loop.advance(60);
    openDoor(kSocial);
    const auto before = mark();
    handle(InterventionAction::continueIntentionally("look up the event", now(), 600));
    EXPECT_EQ(
        writtenSince(before),
        (std::vector<Written>{
            {K::outcomeWindowClosed, kSocialScope, S::system, std::nullopt, O::inconclusive},
            {K::continuedIntentionally, kSocialScope, S::userAction, std::nullopt,
             O::continuedIntentionally},
            {K::holdEnded, kSocialScope, S::system, std::nullopt, O::continuedIntentionally}}));
}

TEST_F(DispatchEventsTest, WrongCallIsWrittenAndRolledBackOnlyWithItsRecovery) {
    // Nothing open: the policy presents no recovery, so nothing is written or rolled back.
    handle(InterventionAction::wrongCall(now()));
    EXPECT_TRUE(kinds().empty());
    EXPECT_TRUE(hooks->calls.empty());

    handle(InterventionAction::leave(kSocial, now()));
    openDoor(kSocial);
    const auto before = mark();
    handle(InterventionAction::wrongCall(now()));
    EXPECT_EQ(writtenSince(before),
              (std::vector<Written>{
                  {K::wrongCallReported, kSocialScope, S::userAction, std::nullopt, O::wrongCall},
                  {K::outcomeWindowClosed, kSocialScope, S::system, std::nullopt, O::inconclusive},
                  {K::holdEnded, kSocialScope, S::system, std::nullopt, O::wrongCall}}));
    EXPECT_EQ(hooks->calls, std::vector<std::string>{"wrongCall Social Media"});
}

TEST_F(DispatchEventsTest, ManualRecoveryIsWrittenForTheOpenChoice) {
    handle(InterventionAction::manualRecovery(now()));
    EXPECT_TRUE(kinds().empty());

    openDoor(kSocial);
    const auto before = mark();
    handle(InterventionAction::manualRecovery(now()));
    EXPECT_EQ(writtenSince(before),
              (std::vector<Written>{{K::manualRecoveryUsed, kSocialScope, S::userAction,
                                     std::nullopt, O::manualRecovery}}));
    // Finishing the notice with a second manual recovery writes nothing more.
    handle(InterventionAction::manualRecovery(now()));
    EXPECT_EQ(mark(), before + 1);
}

TEST_F(DispatchEventsTest, EndGuardWritesProductScopeAndNoEventForHoldsItEnds) {
    handle(InterventionAction::leave(kNews, now()));
    startGrant(kSocial);
    ladder().observedHosts[kNews] = {{"news.example"}, now() + 900};
    const auto before = mark();
    handle(InterventionAction::endGuard(now()));

    EXPECT_EQ(
        writtenSince(before),
        (std::vector<Written>{
            {K::workGuardEnded, EventScope::product(), S::userAction, std::nullopt, O::ended},
            {K::intentionalUseSessionEnded, kSocialScope, S::userAction, std::nullopt, O::ended}}));
    EXPECT_TRUE(ladder().observedHosts.empty());
    EXPECT_TRUE(policy().holdUntil.empty());

    // A Focus that reached its planned end was ended by the guard, not by the person: so was
    // the grant it ends.
    startGrant(kSocial);
    const auto atEnd = mark();
    handle(InterventionAction::endGuard(now(), GuardEndCause::plannedEnd));
    EXPECT_EQ(
        writtenSince(atEnd),
        (std::vector<Written>{
            {K::workGuardEnded, EventScope::product(), S::system, std::nullopt, O::ended},
            {K::intentionalUseSessionEnded, kSocialScope, S::system, std::nullopt, O::ended}}));
}

TEST_F(DispatchEventsTest, GrantAndHoldEndingsAreWrittenBySource) {
    startGrant(kSocial, 60);
    handle(InterventionAction::leave(kNews, now()));
    auto before = mark();
    EXPECT_EQ(dispatcher->endIntentionalUse().size(), 1u);
    EXPECT_EQ(writtenSince(before),
              (std::vector<Written>{{K::intentionalUseSessionEnded, kSocialScope, S::userAction,
                                     std::nullopt, O::ended}}));
    EXPECT_TRUE(dispatcher->endIntentionalUse().empty());  // nothing running any more

    startGrant(kSocial, 60);
    before = mark();
    loop.advance(60);  // the grant deadline
    EXPECT_EQ(writtenSince(before),
              (std::vector<Written>{{K::intentionalUseSessionExpired, kSocialScope, S::system,
                                     std::nullopt, O::ended}}));

    before = mark();
    loop.advance(900);  // the hold deadline; the outcome window closed on the way
    const EventScope newsScope = EventScope::category(CoarseCategoryID::newsMedia);
    const auto written = writtenSince(before);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(),
              (Written{K::holdEnded, newsScope, S::system, std::nullopt, O::ended}));
}

TEST_F(DispatchEventsTest, ReturnDuringAHoldRecloses) {
    handle(InterventionAction::leave(kSocial, now()));
    loop.advance(30);
    fields->interruptionApplication.reset();
    const auto before = mark();
    handle(InterventionAction::sustainedMatch(kSocial, now(), InterventionRunMode::live,
                                              DadiReason::recentContact(1), Surface::door));
    EXPECT_EQ(writtenSince(before),
              (std::vector<Written>{
                  {K::interventionPresented, kSocialScope, S::system, InterventionMode::pause,
                   O::presented},
                  {K::holdReclosed, kSocialScope, S::system, std::nullopt, O::leftTarget}}));
}

TEST_F(DispatchEventsTest, OutcomeWindowEventsCarryTheirResult) {
    handle(InterventionAction::leave(kSocial, now()));
    loop.advance(10);
    CoarseTargetObservation seen{7, kSocial, TargetPresence::present, now()};
    handle(InterventionAction::observationGenerationChanged(7));
    const auto before = mark();
    handle(InterventionAction::observation(seen, now()));
    EXPECT_EQ(writtenSince(before),
              (std::vector<Written>{
                  {K::sameCategoryRecurredWithin10Minutes, kSocialScope, S::system, std::nullopt,
                   O::recurrence},
                  {K::outcomeWindowClosed, kSocialScope, S::system, std::nullopt, O::recurrence}}));

    // A window left to its deadline without a fresh watch closes inconclusive.
    handle(InterventionAction::leave(kNews, now()));
    const auto later = mark();
    handle(InterventionAction::timeAdvanced(now() + 600));
    const auto written = writtenSince(later);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.front().kind, K::outcomeWindowClosed);
    EXPECT_EQ(written.front().outcome, O::inconclusive);
}

TEST_F(DispatchEventsTest, HistoryDeletedMidStepDropsTheRestButNotRowsOrLadderCalls) {
    openDoor(kSocial);
    // The ladder's Leave step runs between the answer's event and the effects' events.
    hooks->onCall = [this] { store->deleteInterventionHistory(); };
    handle(InterventionAction::leave(std::nullopt, now()));

    EXPECT_TRUE(kinds().empty());  // leftTarget was written, then deleted; nothing after it
    EXPECT_EQ(hooks->calls, std::vector<std::string>{"leave Social Media"});
    EXPECT_EQ(rows(StoredScopedState::Kind::leaveHold).size(), 1u);
    EXPECT_EQ(rows(StoredScopedState::Kind::pendingOutcomeWindow).size(), 1u);
    EXPECT_EQ(leave.requests.size(), 1u);

    // The next step writes again under the new generation.
    handle(InterventionAction::endGuard(now()));
    EXPECT_EQ(kinds().front(), K::workGuardEnded);
}

TEST_F(DispatchEventsTest, FailingAppendSetsHealthAndLeaveStillHappens) {
    openDoor(kSocial);
    fs.failures().diskFull = true;
    handle(InterventionAction::leave(std::nullopt, now()));

    EXPECT_EQ(fields->health.get(),
              std::optional<std::string>(
                  "Event history could not be saved. Core protection is still available."));
    ASSERT_EQ(leave.requests.size(), 1u);
    EXPECT_EQ(policy().holdUntil.size(), 1u);
    EXPECT_EQ(rows(StoredScopedState::Kind::leaveHold).size(), 1u);
}

TEST_F(DispatchEventsTest, CallbackRunsForEffectsOrAPhaseChangeOnly) {
    handle(InterventionAction::timeAdvanced(now()));  // nothing happens
    EXPECT_TRUE(callbacks.empty());

    openDoor(kSocial);
    ASSERT_EQ(callbacks.size(), 1u);
    EXPECT_FALSE(callbacks[0].empty());

    // A manual recovery's second press only ends the notice: the phase changes, no effects.
    handle(InterventionAction::manualRecovery(now()));
    handle(InterventionAction::manualRecovery(now()));
    ASSERT_EQ(callbacks.size(), 3u);
    EXPECT_TRUE(callbacks[2].empty());
    EXPECT_TRUE(fields->interventionPhase.get().isWatching());
}

}  // namespace
}  // namespace lumivex::testing
