// The door evidence before a step, the ladder's bookkeeping after it, and the Leave effects
// handed to the desktop.
#include "DispatchFixture.h"

namespace lumivex::testing {
namespace {

class DispatchStateTest : public DispatchTest {
  protected:
    DoorEvidence evidence(const InterventionTarget& target, std::uint64_t ofGeneration) const {
        DoorEvidence e;
        e.generation = ofGeneration;
        e.target = target;
        e.identity = {31, std::string("firefox-esr"), "Firefox ESR", std::string("x.com")};
        e.capturedAt = now();
        return e;
    }
    InterventionAction observation(const InterventionTarget& target, TargetPresence presence,
                                   TimeInterval receivedAfterCapture,
                                   std::uint64_t ofGeneration = 7) const {
        return InterventionAction::observation({ofGeneration, target, presence, now()},
                                               now() + receivedAfterCapture);
    }
};

TEST_F(DispatchStateTest, DoorEvidenceFollowsTheAction) {
    struct Case {
        const char* name;
        std::uint64_t evidenceGeneration;
        InterventionAction action;
        bool kept;
    };
    const Case cases[] = {
        {"generation change", 7, InterventionAction::observationGenerationChanged(8), false},
        {"pause", 7, InterventionAction::observationPaused(now()), false},
        {"end guard", 7, InterventionAction::endGuard(now()), false},
        {"history deleted", 7, InterventionAction::historyDeleted(now()), false},
        {"application gone", 7, InterventionAction::interruptionApplicationUnavailable(), false},
        {"time passes", 7, InterventionAction::timeAdvanced(now()), true},
        {"older observation", 7, observation(kSocial, TargetPresence::absent, 0, 6), true},
        {"fresh present", 7, observation(kSocial, TargetPresence::present, 1), true},
        {"received before capture", 7, observation(kSocial, TargetPresence::present, -1), true},
        {"received 5 s after", 7, observation(kSocial, TargetPresence::present, 5), true},
        {"received 5.5 s after", 7, observation(kSocial, TargetPresence::present, 5.5), false},
        {"fresh absent", 7, observation(kSocial, TargetPresence::absent, 0), false},
        {"unknown", 7, observation(kSocial, TargetPresence::unknown, 0), false},
        {"another target, current evidence", 7, observation(kNews, TargetPresence::absent, 0),
         true},
        {"another target, old evidence, absent", 6, observation(kNews, TargetPresence::absent, 0),
         false},
        {"another target, old evidence, present", 6, observation(kNews, TargetPresence::present, 0),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ladder().doorEvidence = evidence(kSocial, c.evidenceGeneration);
        fields->observationSourcePid = 31;
        handle(c.action);
        EXPECT_EQ(ladder().doorEvidence.has_value(), c.kept);
        if (c.action.as<InterventionAction::ObservationGenerationChanged>() ||
            c.action.as<InterventionAction::EndGuard>()) {
            EXPECT_FALSE(fields->observationSourcePid.has_value());
        }
    }
}

TEST_F(DispatchStateTest, GrantStartMovesTheEndOfHostsAlreadySeen) {
    ladder().observedHosts[kSocial] = {{"x.com"}, now() + 60};
    openDoor(kSocial);
    handle(InterventionAction::continueIntentionally("answer a friend", now(), 600));
    EXPECT_EQ(ladder().observedHosts.at(kSocial), (ObservedHosts{{"x.com"}, now() + 600}));

    // No entry is made for a target that had none.
    dispatcher->endIntentionalUse();
    EXPECT_FALSE(ladder().observedHosts.contains(kSocial));  // the end removes it
    openDoor(kSocial);
    handle(InterventionAction::continueIntentionally("answer a friend", now(), 600));
    EXPECT_FALSE(ladder().observedHosts.contains(kSocial));
}

TEST_F(DispatchStateTest, ExpiryKeepsHostsOnlyWhenHandledSoonAfterTheEndOnCurrentEvidence) {
    for (const double late : {3.0, 6.0}) {
        SCOPED_TRACE(late);
        openDoor(kSocial);
        handle(InterventionAction::continueIntentionally("answer a friend", now(), 600));
        const Date end = now() + 600;
        auto& ladder = this->ladder();
        ladder.observedHosts[kSocial] = {{"x.com", "m.x.com"}, end};
        AttentionRun run;
        run.openSince = now();
        run.lastSampleAt = now();
        run.cleanStreak = 2;
        run.banked = 40;
        ladder.attentionRuns["Social Media"] = run;
        ladder.doorOwed["Social Media"] = now();

        // The deadline fires late: the clock moves on without the loop running it.
        loop.virtualClock().advance(600 + late);
        ladder.doorEvidence = evidence(kSocial, 7);
        handle(InterventionAction::timeAdvanced(now()));

        ASSERT_FALSE(policy().intentionalUseSession.has_value());
        const auto& kept = ladder.attentionRuns.at("Social Media");
        EXPECT_FALSE(kept.openSince || kept.lastSampleAt || kept.closedAt);
        EXPECT_EQ(kept.cleanStreak, 0);
        EXPECT_EQ(kept.banked, 40);
        EXPECT_FALSE(ladder.doorOwed.contains("Social Media"));
        if (late <= 5) {
            EXPECT_EQ(ladder.observedHosts.at(kSocial).until, end + 600);
        } else {
            EXPECT_FALSE(ladder.observedHosts.contains(kSocial));
        }
        loop.runUntilIdle();
    }
}

TEST_F(DispatchStateTest, RecoveriesAndHoldEndingsDropObservedHostsByKind) {
    auto& observed = ladder().observedHosts;
    // A manual recovery keeps them, a wrong call drops them.
    observed[kSocial] = {{"x.com"}, now() + 900};
    openDoor(kSocial);
    handle(InterventionAction::manualRecovery(now()));
    EXPECT_TRUE(observed.contains(kSocial));
    handle(InterventionAction::recoveryFinished());
    loop.advance(1);
    openDoor(kNews);
    observed[kNews] = {{"news.example"}, now() + 900};
    handle(InterventionAction::wrongCall(now()));
    EXPECT_FALSE(observed.contains(kNews));

    // A hold that ends by Continue keeps them; one that expires drops them.
    handle(InterventionAction::recoveryFinished());
    handle(InterventionAction::leave(kSocial, now()));
    openDoor(kSocial);
    handle(InterventionAction::continueIntentionally("one reply", now(), 60));
    EXPECT_TRUE(observed.contains(kSocial));
    dispatcher->endIntentionalUse();
    observed[kSocial] = {{"x.com"}, now() + 2000};
    handle(InterventionAction::leave(kSocial, now()));
    loop.advance(900);
    EXPECT_FALSE(observed.contains(kSocial));

    observed[kNews] = {{"news.example"}, now() + 900};
    handle(InterventionAction::historyDeleted(now()));
    EXPECT_TRUE(observed.empty());
}

TEST_F(DispatchStateTest, HideTargetHandsTheEscalatedWindowToLeave) {
    const auto rule = *Uuid::parse("6F1C2A8E-4B7D-4C3E-9A1B-2D3E4F5A6B7C");
    ruleKinds[rule] = TargetRuleKind::app;
    const InterventionTarget app(rule.lowercased(), "Blocked app", rule);
    ladder().observedHosts[app] = {{"game.example"}, now() + 30};
    openDoor(app);
    handle(InterventionAction::leave(std::nullopt, now()));

    ASSERT_EQ(leave.requests.size(), 1u);
    const LeaveRequest expected{std::string("firefox-esr"),
                                std::string("Firefox ESR"),
                                std::string("www.example.com"),
                                4242,
                                std::set<std::string>{"game.example"},
                                true};
    EXPECT_EQ(leave.requests[0], expected);

    // A site rule's door is not about an app; an observed entry past its end gives no hosts and
    // is removed.
    const auto site = *Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    ruleKinds[site] = TargetRuleKind::domain;
    const InterventionTarget siteTarget(site.lowercased(), "Blocked site", site);
    ladder().observedHosts[siteTarget] = {{"old.example"}, now()};
    openDoor(siteTarget);
    handle(InterventionAction::leave(std::nullopt, now()));
    ASSERT_EQ(leave.requests.size(), 2u);
    EXPECT_FALSE(leave.requests[1].targetIsAnApp);
    EXPECT_TRUE(leave.requests[1].observed.empty());
    EXPECT_FALSE(ladder().observedHosts.contains(siteTarget));
}

TEST_F(DispatchStateTest, HideTargetWithoutItsWindowOnlyLogs) {
    openDoor(kSocial);
    fields->interruptionApplication = evidence(kNews, 7);
    handle(InterventionAction::leave(std::nullopt, now()));
    fields->interruptionApplication.reset();
    handle(InterventionAction::leave(kNews, now()));

    EXPECT_TRUE(leave.requests.empty());
    EXPECT_EQ(diagnostics.lines(),
              (std::vector<std::string>{
                  "door answered: Social Media \xE2\x80\x94 Leave",
                  "leave: no live application for Social Media \xE2\x80\x94 held firefox-esr",
                  "leave: no live application for News & Media \xE2\x80\x94 held nil"}));
    // The policy's own state for those Leaves stands.
    EXPECT_EQ(policy().holdUntil.size(), 2u);
}

TEST_F(DispatchStateTest, ReleaseClearsOnlyItsOwnTargetsWindow) {
    openDoor(kSocial);
    fields->interruptionApplication = evidence(kNews, 7);
    handle(InterventionAction::interruptionApplicationUnavailable());  // releases Social Media
    EXPECT_TRUE(fields->interruptionApplication.has_value());

    openDoor(kNews);
    handle(InterventionAction::observationPaused(now()));  // releases News & Media
    EXPECT_FALSE(fields->interruptionApplication.has_value());
}

}  // namespace
}  // namespace lumivex::testing
