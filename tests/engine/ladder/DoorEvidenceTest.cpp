#include <gtest/gtest.h>

#include "LadderFixture.h"

namespace lumivex::testing {
namespace {

constexpr std::int32_t kOwnPid = 99;
constexpr std::int32_t kBrowserPid = 42;

class DoorEvidenceTest : public LadderTest {
  protected:
    DoorEvidence evidence(const InterventionTarget& t, Date capturedAt,
                          std::optional<std::int32_t> pid = kBrowserPid) const {
        DoorEvidence e;
        e.generation = generation;
        e.target = t;
        e.identity = {pid, "firefox-esr", "Firefox ESR", "reddit.com"};
        e.capturedAt = capturedAt;
        return e;
    }
    void openDoorChoice(const InterventionTarget& t, InterventionPresentationSurface surface =
                                                         InterventionPresentationSurface::door) {
        dispatcher.handleIntervention(InterventionAction::sustainedMatch(
            t, now(), InterventionRunMode::live, DadiReason::firstContact(), surface));
        ASSERT_TRUE(dispatcher.policy.phase.isChoosing());
    }

    const InterventionTarget social{"Social Media"};
};

TEST_F(DoorEvidenceTest, FreshnessEdges) {
    struct Case {
        double capturedFromNow;
        bool current;
    };
    const Case cases[] = {{1.0, true},  {1.001, false},  {0, true},
                          {-5.0, true}, {-5.001, false}, {-60, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capturedFromNow);
        memory.doorEvidence = evidence(social, now() + c.capturedFromNow);
        EXPECT_EQ(ladder->currentDoorEvidence(social, now()).has_value(), c.current);
    }
}

TEST_F(DoorEvidenceTest, TargetGenerationAndObservedProcess) {
    memory.doorEvidence = evidence(social, now());
    // Targets match by raw value alone.
    EXPECT_TRUE(
        ladder->currentDoorEvidence(InterventionTarget("Social Media", "x", std::nullopt), now()));
    EXPECT_FALSE(ladder->currentDoorEvidence(InterventionTarget("Shopping"), now()));

    // Without an observation source process the frontmost test is skipped.
    sourcePid.reset();
    frontmostPid.reset();
    EXPECT_TRUE(ladder->currentDoorEvidence(social, now()));
    // With one, it must be frontmost.
    sourcePid = kBrowserPid;
    EXPECT_FALSE(ladder->currentDoorEvidence(social, now()));
    frontmostPid = 7;
    EXPECT_FALSE(ladder->currentDoorEvidence(social, now()));
    frontmostPid = kBrowserPid;
    EXPECT_EQ(ladder->currentDoorEvidence(social, now()), memory.doorEvidence);

    // A new observation generation (the frontmost application changed) retires it.
    ++generation;
    EXPECT_FALSE(ladder->currentDoorEvidence(social, now()));
}

TEST_F(DoorEvidenceTest, ANewDoorNeedsCurrentEvidenceOfAnotherFrontmostProcess) {
    frontmostPid = kBrowserPid;
    EXPECT_FALSE(ladder->doorPresentationEligible(social, now(), frontmostPid, kOwnPid, false));

    memory.doorEvidence = evidence(social, now());
    EXPECT_TRUE(ladder->doorPresentationEligible(social, now(), frontmostPid, kOwnPid, false));
    // Someone else in front, nobody in front, or stale evidence.
    EXPECT_FALSE(ladder->doorPresentationEligible(social, now(), 7, kOwnPid, false));
    EXPECT_FALSE(ladder->doorPresentationEligible(social, now(), std::nullopt, kOwnPid, false));
    EXPECT_FALSE(ladder->doorPresentationEligible(social, now() + 6, frontmostPid, kOwnPid, false));

    // The window belongs to this app itself.
    memory.doorEvidence = evidence(social, now(), kOwnPid);
    EXPECT_FALSE(ladder->doorPresentationEligible(social, now(), kOwnPid, kOwnPid, false));
    // The window's owner is not known.
    memory.doorEvidence = evidence(social, now(), std::nullopt);
    EXPECT_FALSE(ladder->doorPresentationEligible(social, now(), frontmostPid, kOwnPid, false));
}

TEST_F(DoorEvidenceTest, AVisibleDoorStaysWhileItsWindowOrItsOwnPanelIsInFront) {
    // Its own panel in front: eligible whatever else holds.
    EXPECT_TRUE(ladder->doorPresentationEligible(social, now(), kOwnPid, kOwnPid, true));
    // Otherwise a door choice for the target, escalated on the frontmost window.
    EXPECT_FALSE(ladder->doorPresentationEligible(social, now(), kBrowserPid, kOwnPid, true));
    openDoorChoice(social);
    EXPECT_FALSE(ladder->doorPresentationEligible(social, now(), kBrowserPid, kOwnPid, true));
    dispatcher.interruption = evidence(social, now() - 3600);  // age does not matter here
    EXPECT_TRUE(ladder->doorPresentationEligible(social, now(), kBrowserPid, kOwnPid, true));
    EXPECT_FALSE(ladder->doorPresentationEligible(social, now(), 7, kOwnPid, true));
    EXPECT_FALSE(ladder->doorPresentationEligible(social, now(), std::nullopt, kOwnPid, true));
    // The escalated window is of another target, or the choice is.
    dispatcher.interruption = evidence(InterventionTarget("Shopping"), now());
    EXPECT_FALSE(ladder->doorPresentationEligible(social, now(), kBrowserPid, kOwnPid, true));
    dispatcher.interruption = evidence(social, now());
    EXPECT_FALSE(ladder->doorPresentationEligible(InterventionTarget("Shopping"), now(),
                                                  kBrowserPid, kOwnPid, true));
}

TEST_F(DoorEvidenceTest, AChoiceOnAnotherSurfaceDoesNotKeepTheDoor) {
    openDoorChoice(social, InterventionPresentationSurface::dadi);
    dispatcher.interruption = evidence(social, now());
    EXPECT_FALSE(ladder->doorPresentationEligible(social, now(), kBrowserPid, kOwnPid, true));
}

TEST_F(DoorEvidenceTest, PeriodEndIsTheLaterOfGrantAndHold) {
    const Date noon = calendar.date(2027, 1, 15, 12, 0);
    const Date grantEnd = noon + 600;
    const Date holdEnd = noon + 900;
    dispatcher.policy.intentionalUseSession = IntentionalUseSession{social, noon, grantEnd};
    EXPECT_EQ(ladder->periodEnd(social, noon + 60), grantEnd);
    dispatcher.policy.holdUntil[social] = holdEnd;
    EXPECT_EQ(ladder->periodEnd(social, noon + 60), holdEnd);
    // At 12:10 the grant is over; the hold still runs.
    EXPECT_EQ(ladder->periodEnd(social, grantEnd), holdEnd);
    EXPECT_EQ(ladder->periodEnd(social, noon + 1200), std::nullopt);
    // A grant for another target does not count.
    dispatcher.policy.holdUntil.clear();
    EXPECT_EQ(ladder->periodEnd(InterventionTarget("Shopping"), noon), std::nullopt);
}

TEST_F(DoorEvidenceTest, ObservedHostsExpireAtTheirEnd) {
    const Date until = now() + 600;
    memory.observedHosts[social] = ObservedHosts{{"reddit.com", "x.com"}, until};
    EXPECT_EQ(ladder->hostsObserved(social, until - 0.5),
              (std::set<std::string>{"reddit.com", "x.com"}));
    EXPECT_TRUE(ladder->hostsObserved(InterventionTarget("Shopping"), now()).empty());

    ladder->restampObservedHosts(social, until + 300);
    EXPECT_EQ(memory.observedHosts.at(social).until, until + 300);
    EXPECT_EQ(memory.observedHosts.at(social).hosts.size(), 2u);
    // Asked at exactly the end, the entry is gone.
    EXPECT_TRUE(ladder->hostsObserved(social, until + 300).empty());
    EXPECT_FALSE(memory.observedHosts.contains(social));
    // Restamping a target without an entry makes none.
    ladder->restampObservedHosts(social, until + 900);
    EXPECT_FALSE(memory.observedHosts.contains(social));
}

}  // namespace
}  // namespace lumivex::testing
