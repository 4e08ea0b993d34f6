#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PolicyReplay.h"

namespace lumivex {
namespace {

using Lines = std::vector<std::string>;

const Lines kAdultDoorChoice = {
    "presentChoice Adult rung=recurrence surface=door mode=live reason=firstContact"};

TEST(InterventionPolicyGrant, SustainedMatchAtExactlyTheGrantEndIsAdmitted) {
    PolicyReplay replay;
    replay.run(
        "sustainedMatch Adult @0\n"
        "continueIntentionally \"reading the rules\" @1 for=600");
    ASSERT_TRUE(replay.policy().intentionalUseSession);
    EXPECT_EQ(replay.policy().intentionalUseSession->expiresAt, replay.at(601));

    EXPECT_EQ(replay.step("sustainedMatch Adult @600"), Lines{});
    EXPECT_TRUE(replay.policy().phase.isWatching());

    Lines expected{"intentionalUseExpired Adult"};
    expected.insert(expected.end(), kAdultDoorChoice.begin(), kAdultDoorChoice.end());
    EXPECT_EQ(replay.step("sustainedMatch Adult @601"), expected);
    EXPECT_FALSE(replay.policy().intentionalUseSession);
    EXPECT_FALSE(replay.policy().visibleIntent);
}

TEST(InterventionPolicyGrant, AGrantForAnotherTargetDoesNotBlock) {
    PolicyReplay replay;
    replay.run("sustainedMatch Sports @0\ncontinueIntentionally \"scores\" @1 for=600");
    EXPECT_EQ(replay.step("sustainedMatch Adult @100"), kAdultDoorChoice);
    EXPECT_EQ(replay.policy().intentionalUseSession->target, InterventionTarget("Sports"));
}

TEST(InterventionPolicyGrant, ReasonIsTrimmedAndBlankReasonsOnlyAskAgain) {
    PolicyReplay replay;
    replay.step("sustainedMatch Adult @0");
    // Blanks, tabs, line breaks and a Unicode line separator are all white space.
    for (const std::string blank : {"", " ", "  \t ", "\n\r\n", " \xE2\x80\xA8 "}) {
        const auto effects = replay.policy().handle(
            InterventionAction::continueIntentionally(blank, replay.at(5), 600));
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0], InterventionEffect::intentRequired(InterventionTarget("Adult")));
        EXPECT_TRUE(replay.policy().phase.isChoosing());
        EXPECT_FALSE(replay.policy().intentionalUseSession);
    }
    replay.policy().handle(
        InterventionAction::continueIntentionally("  \n deep work\t\n", replay.at(6), 300));
    EXPECT_EQ(replay.policy().visibleIntent, "deep work");
    EXPECT_EQ(replay.policy().intentionalUseSession,
              (IntentionalUseSession{"Adult", replay.at(6), replay.at(306)}));
}

TEST(InterventionPolicyGrant, NewGrantReplacesTheOldOne) {
    PolicyReplay replay;
    replay.run(
        "sustainedMatch Sports @0\ncontinueIntentionally \"a\" @1 for=600\n"
        "sustainedMatch Adult @2\ncontinueIntentionally \"b\" @3 for=60");
    EXPECT_EQ(replay.policy().intentionalUseSession,
              (IntentionalUseSession{"Adult", replay.at(3), replay.at(63)}));
    EXPECT_EQ(replay.policy().visibleIntent, "b");
    // The old grant's target is free again.
    EXPECT_EQ(replay.step("sustainedMatch Sports @4"),
              Lines{"presentChoice Sports rung=recurrence surface=door mode=live "
                    "reason=firstContact"});
}

TEST(InterventionPolicyGrant, EarlyEndAndExpiryOnEnd) {
    PolicyReplay replay;
    replay.run("sustainedMatch Adult @0\ncontinueIntentionally \"a\" @0 for=600");
    EXPECT_EQ(replay.step("intentionalUseEnded Sports @10"), Lines{});
    EXPECT_EQ(replay.step("intentionalUseEnded Adult @10"), Lines{"intentionalUseEnded Adult"});
    EXPECT_FALSE(replay.policy().intentionalUseSession);
    EXPECT_FALSE(replay.policy().visibleIntent);

    replay.run(
        "sustainedMatch Adult @20\ncontinueIntentionally \"a\" @20 for=600\nleave Sports @30");
    // Ending after the grant ran out reports the expiry, not an early end; holds stay.
    EXPECT_EQ(replay.step("intentionalUseEnded Adult @2000"), Lines{"intentionalUseExpired Adult"});
    EXPECT_EQ(replay.policy().holdUntil.size(), 1u);
}

TEST(InterventionPolicyGrant, WrongCallDropsOnlyItsOwnTargetsGrantSilently) {
    PolicyReplay replay;
    replay.run(
        "sustainedMatch Adult @0\ncontinueIntentionally \"a\" @1 for=600\n"
        "sustainedMatch Sports @2");
    // A wrong call on another target keeps the grant and its reason.
    replay.step("wrongCall @3");
    EXPECT_TRUE(replay.policy().intentionalUseSession);
    EXPECT_EQ(replay.policy().visibleIntent, "a");

    // A choice open on the granted target itself (a grant restored under an open choice).
    InterventionPolicy policy;
    const Date at = replay.at(10);
    InterventionContext choice;
    choice.target = "Adult";
    policy.phase = InterventionPhase::choosing(choice);
    policy.intentionalUseSession = IntentionalUseSession{"Adult", at, at + 600};
    policy.visibleIntent = "a";
    const auto effects = policy.handle(InterventionAction::wrongCall(at));
    EXPECT_EQ(effects,
              (std::vector<InterventionEffect>{
                  InterventionEffect::releaseIntervention("Adult"),
                  InterventionEffect::recoveryPresented({"Adult", RecoveryKind::wrongCall, at + 300,
                                                         InterventionPresentationSurface::door})}));
    EXPECT_FALSE(policy.intentionalUseSession);
    EXPECT_FALSE(policy.visibleIntent);
}

TEST(InterventionPolicyGrant, ObservationOfAnotherGenerationLeavesAnExpiredGrant) {
    PolicyReplay replay;
    replay.run(
        "sustainedMatch Adult @0\ncontinueIntentionally \"a\" @0 for=600\n"
        "observationGenerationChanged 2");
    EXPECT_EQ(replay.step("observation Adult absent captured=@700 @700 generation=1"), Lines{});
    EXPECT_TRUE(replay.policy().intentionalUseSession);
    EXPECT_EQ(replay.step("observation Adult absent captured=@700 @700 generation=2"),
              Lines{"intentionalUseExpired Adult"});
}

TEST(InterventionPolicySuppression, WrongCallSuppressesFor300Seconds) {
    PolicyReplay replay;
    replay.run("sustainedMatch Adult @0\nwrongCall @10\nrecoveryFinished");
    EXPECT_EQ(replay.policy().suppressionUntil.at("Adult"), replay.at(310));
    EXPECT_EQ(replay.step("sustainedMatch Adult @309"), Lines{});
    EXPECT_EQ(replay.policy().suppressionUntil.count("Adult"), 1u);
    EXPECT_EQ(replay.step("sustainedMatch Adult @310"), kAdultDoorChoice);
    EXPECT_EQ(replay.policy().suppressionUntil.count("Adult"), 0u);
}

TEST(InterventionPolicySuppression, ManualSuppressionZeroOnlyMarksTheTarget) {
    PolicyReplay replay{InterventionPolicy(0)};
    replay.run("sustainedMatch Adult @0 surface=dadi\nmanualRecovery @5\nrecoveryFinished");
    EXPECT_TRUE(replay.policy().suppressionUntil.empty());
    EXPECT_EQ(replay.policy().directContextSwitchTargets.count("Adult"), 1u);

    EXPECT_EQ(replay.step("sustainedMatch Adult @6 surface=dadi"),
              Lines{"presentChoice Adult rung=recurrence surface=dadi mode=live "
                    "reason=firstContact"});
    EXPECT_TRUE(replay.policy().directContextSwitchTargets.empty());
    // The mark was used up: the next card choice is a first rung again.
    replay.step("interruptionApplicationUnavailable");
    EXPECT_EQ(replay.step("sustainedMatch Adult @7 surface=dadi"),
              Lines{"presentChoice Adult rung=first surface=dadi mode=live reason=firstContact"});
}

TEST(InterventionPolicySuppression, ManualSuppressionHoldsTheTargetBack) {
    PolicyReplay replay{InterventionPolicy(120)};
    replay.run("sustainedMatch Adult @0\nmanualRecovery @5\nmanualRecovery @6");
    EXPECT_TRUE(replay.policy().phase.isWatching());
    EXPECT_EQ(replay.step("sustainedMatch Adult @124"), Lines{});
    EXPECT_EQ(replay.step("sustainedMatch Adult @125"), kAdultDoorChoice);
}

TEST(InterventionPolicyHold, LeaveTwiceWithin900SecondsKeepsTheFirstHold) {
    PolicyReplay replay;
    replay.run("leave Adult @0");
    EXPECT_EQ(replay.step("leave Adult @100"), Lines{});
    EXPECT_EQ(replay.policy().holdUntil.at("Adult"), replay.at(900));

    replay.step("sustainedMatch Adult @200");
    EXPECT_EQ(replay.step("leave @300"), Lines{});
    EXPECT_TRUE(replay.policy().phase.isWatching());
    EXPECT_EQ(replay.policy().holdUntil.at("Adult"), replay.at(900));
    // The first Leave's window is still the one open.
    EXPECT_EQ(replay.policy().outcomeTracker.pending()->windowStartedAt, replay.at(0));
}

TEST(InterventionPolicyHold, LeaveOnAHoldThatRanOutStartsANewOne) {
    PolicyReplay replay;
    replay.run("leave Adult @0");
    EXPECT_EQ(replay.step("leave Adult @900"),
              (Lines{"hideTarget Adult", "holdStarted Adult until=@1800",
                     "outcome windowClosed Adult inconclusive @900",
                     "outcome windowStarted Adult @900"}));
}

TEST(InterventionPolicyHold, TimeAdvancedExpiresHoldsInSortedOrder) {
    PolicyReplay replay;
    replay.run("leave Sports @0\nleave Adult @0\nleave Gambling @50");
    // The last Leave's window ran out at @650; no hold has ended yet.
    EXPECT_EQ(replay.step("timeAdvanced @899"),
              Lines{"outcome windowClosed Gambling inconclusive @650"});
    EXPECT_EQ(replay.step("timeAdvanced @900"),
              (Lines{"holdEnded Adult expired", "holdEnded Sports expired"}));
    EXPECT_EQ(replay.policy().holdUntil.size(), 1u);
}

TEST(InterventionPolicyHold, HoldStatusPicksTheLatestEndThenTheGreatestRawValue) {
    InterventionPolicy policy;
    EXPECT_FALSE(policy.holdStatus());
    const Date ten = Date::fromUnix(1'800'000'000);
    policy.holdUntil = {{"Sports", ten + 900}, {"Adult", ten}};
    EXPECT_EQ(policy.holdStatus(), (HoldStatus{"Sports", ten + 900}));
    policy.holdUntil = {{"Adult", ten}, {"Sports", ten}, {"Gambling", ten}};
    EXPECT_EQ(policy.holdStatus(), (HoldStatus{"Sports", ten}));
    policy.holdUntil = {{"Adult", ten + 1}, {"Sports", ten}};
    EXPECT_EQ(policy.holdStatus(), (HoldStatus{"Adult", ten + 1}));
    // Every hold, in the same order: the first is the one published for the countdowns.
    policy.holdUntil = {{"Adult", ten}, {"Sports", ten}, {"Gambling", ten + 5}};
    EXPECT_EQ(policy.holdStatuses(),
              (std::vector<HoldStatus>{{"Gambling", ten + 5}, {"Sports", ten}, {"Adult", ten}}));
    EXPECT_EQ(policy.holdStatuses().front(), *policy.holdStatus());
    policy.holdUntil.clear();
    EXPECT_TRUE(policy.holdStatuses().empty());
}

TEST(InterventionPolicyRung, DoorIsAlwaysRecurrenceCardOnlyWhenMarked) {
    PolicyReplay replay;
    EXPECT_EQ(replay.step("sustainedMatch Adult @0"), kAdultDoorChoice);
    replay.run("leave @1");
    // The person comes back inside the window: the target is marked.
    EXPECT_EQ(replay.step("observation Adult present captured=@30 @31"),
              (Lines{"outcome sameTargetRecurredWithin10Minutes Adult @31",
                     "outcome windowClosed Adult recurrence @31"}));
    EXPECT_EQ(replay.policy().directContextSwitchTargets.count("Adult"), 1u);
    EXPECT_EQ(replay.step("sustainedMatch Adult @40 surface=dadi"),
              (Lines{"hideTarget Adult",
                     "presentChoice Adult rung=recurrence surface=dadi mode=live "
                     "reason=firstContact heldUntil=@901",
                     "holdReclosed Adult"}));
    EXPECT_TRUE(replay.policy().directContextSwitchTargets.empty());
}

TEST(InterventionPolicyObservation, FreshnessWindowIsClosedOnBothEnds) {
    const Date captured = Date::fromUnix(1'800'000'000);
    struct Case {
        TimeInterval age;
        TargetPresence presence;
        ObservationFreshness expected;
    };
    const Case cases[] = {
        {5, TargetPresence::absent, ObservationFreshness::fresh},
        {5.5, TargetPresence::absent, ObservationFreshness::stale},
        {-1, TargetPresence::present, ObservationFreshness::fresh},
        {-1.5, TargetPresence::present, ObservationFreshness::stale},
        {0, TargetPresence::unknown, ObservationFreshness::unrated},
        {60, TargetPresence::unknown, ObservationFreshness::unrated},
    };
    for (const auto& c : cases) {
        const CoarseTargetObservation obs{0, "Adult", c.presence, captured};
        EXPECT_EQ(InterventionPolicy::freshness(obs, captured + c.age), c.expected) << c.age;
    }
}

TEST(InterventionPolicyObservation, TargetReturnedOnlyCountsForTheWindowTarget) {
    PolicyReplay replay;
    replay.run("leave Adult @0");
    EXPECT_EQ(replay.step("targetReturned Sports captured=@10 @10"), Lines{});
    EXPECT_EQ(replay.step("targetReturned Adult captured=@10 @11"),
              (Lines{"outcome sameTargetRecurredWithin10Minutes Adult @11",
                     "outcome windowClosed Adult recurrence @11"}));
    EXPECT_EQ(replay.policy().directContextSwitchTargets.count("Adult"), 1u);
}

TEST(InterventionPolicyObservation, TimeAdvancedClosesTheWindowAfterExpiries) {
    PolicyReplay replay;
    replay.run(
        "sustainedMatch Sports @0\ncontinueIntentionally \"a\" @0 for=100\n"
        "leave Adult @0");
    EXPECT_EQ(replay.step("timeAdvanced @900"),
              (Lines{"intentionalUseExpired Sports", "holdEnded Adult expired",
                     "outcome windowClosed Adult inconclusive @600"}));
}

TEST(InterventionPolicyEndings, HistoryDeletedClearsEverythingSilently) {
    PolicyReplay replay{InterventionPolicy(60)};
    replay.run(
        "sustainedMatch Sports @1 surface=dadi\nmanualRecovery @2\nrecoveryFinished\n"
        "sustainedMatch Gambling @3\ncontinueIntentionally \"x\" @3 for=600\n"
        "leave Adult @4\nobservationGenerationChanged 5");
    ASSERT_FALSE(replay.policy().suppressionUntil.empty());
    ASSERT_TRUE(replay.policy().outcomeTracker.pending());
    EXPECT_EQ(replay.step("historyDeleted @5"), Lines{"historyStateCleared"});
    const auto& p = replay.policy();
    EXPECT_TRUE(p.phase.isWatching());
    EXPECT_FALSE(p.intentionalUseSession);
    EXPECT_FALSE(p.visibleIntent);
    EXPECT_FALSE(p.outcomeTracker.pending());
    EXPECT_FALSE(p.outcomeTracker.live());
    EXPECT_TRUE(p.holdUntil.empty());
    EXPECT_TRUE(p.suppressionUntil.empty());
    EXPECT_TRUE(p.directContextSwitchTargets.empty());
    EXPECT_EQ(p.activeObservationGeneration, 5u);
    EXPECT_EQ(p.manualSuppression, 60);
}

TEST(InterventionPolicyRestore, HoldsEndingAtOrBeforeNowEndInSortedOrder) {
    InterventionPolicy policy;
    const Date now = Date::fromUnix(1'800'000'000);
    policy.holdUntil = {{"News & Media", now + 5000}};
    const auto effects =
        policy.restoreHolds({{"Sports", now}, {"Adult", now - 10}, {"Gambling", now + 1}}, now);
    EXPECT_EQ(effects, (std::vector<InterventionEffect>{
                           InterventionEffect::holdEnded("Adult", HoldEnd::expired),
                           InterventionEffect::holdEnded("Sports", HoldEnd::expired)}));
    EXPECT_EQ(policy.holdUntil, (InterventionPolicy::TargetDates{{"Gambling", now + 1}}));
}

TEST(InterventionPolicyRestore, GrantIsRestoredOnlyBeforeItsEnd) {
    const Date now = Date::fromUnix(1'800'000'000);
    const IntentionalUseSession grant{"Adult", now - 100, now + 1};

    InterventionPolicy policy;
    policy.visibleIntent = "old";
    EXPECT_TRUE(policy.restoreIntentionalUse(grant, now).empty());
    EXPECT_EQ(policy.intentionalUseSession, grant);
    EXPECT_FALSE(policy.visibleIntent);

    EXPECT_EQ(policy.restoreIntentionalUse(grant, now + 1),
              std::vector<InterventionEffect>{InterventionEffect::intentionalUseExpired("Adult")});
    EXPECT_FALSE(policy.intentionalUseSession);

    policy.intentionalUseSession = grant;
    EXPECT_TRUE(policy.restoreIntentionalUse(std::nullopt, now).empty());
    EXPECT_FALSE(policy.intentionalUseSession);
}

TEST(InterventionPolicyRestore, ApplyOutcomeEventsWrapsAndMarks) {
    InterventionPolicy policy;
    const Date at = Date::fromUnix(1'800'000'000);
    const auto effects = policy.applyOutcomeEvents(
        {OutcomeEvent::sameTargetRecurredWithin10Minutes("Adult", at),
         OutcomeEvent::windowClosed("Adult", OutcomeWindowResult::recurrence, at)});
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[1], InterventionEffect::outcome(OutcomeEvent::windowClosed(
                              "Adult", OutcomeWindowResult::recurrence, at)));
    EXPECT_EQ(policy.directContextSwitchTargets.count("Adult"), 1u);
}

}  // namespace
}  // namespace lumivex
