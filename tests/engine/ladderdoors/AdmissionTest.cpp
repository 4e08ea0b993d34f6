// Strong-sample admission: contacts, owed doors, the Leave settling window, freshness.
#include "DoorFixture.h"
#include "lumivex/model/Intent.h"

namespace lumivex::testing {
namespace {

// Opens a run whose door is refused (no window owner, so no evidence), then closes it.
void openRefusedAndClose(DoorTest& t, AttentionLadder& ladder, const AmbientSample& s) {
    auto blind = s;
    blind.sample.reset();
    ladder.ambientCheck(blind);
    (void)t;
}

TEST_F(DoorTest, ContactWindowIsSixtySeconds) {
    for (const TimeInterval gap : {59.0, 60.0}) {
        SCOPED_TRACE(gap);
        launch();
        rebuild();
        dispatcher.policy = InterventionPolicy{};
        intent->setAmbient("Social Media", true);
        openRefusedAndClose(*this, *ladder, sample("Social Media", "x.com"));
        loop.advance(2);
        lookAway();  // closed at the third clean sample
        const Date closed = *memory.attentionRuns.at("Social Media").closedAt;
        loop.advanceTo(closed + gap);
        strong();
        EXPECT_EQ(latched(), gap >= 60);
    }
}

TEST_F(DoorTest, NewContactWithinTheHourRaisesTheOwedDoorWithMinutesSinceTheLastEvent) {
    strong();
    answerContinue();
    dispatcher.policy.intentionalUseSession.reset();
    lookAway();
    loop.advance(50 * 60 - 6);
    strong();
    ASSERT_NE(choice(), nullptr);
    EXPECT_EQ(choice()->reason, DadiReason::recentContact(50));
    EXPECT_EQ(count(BetaEventKind::doorRaisedAfterLeave), 1);
    EXPECT_FALSE(memory.doorOwed.contains("Social Media"));
}

TEST_F(DoorTest, RefusedOwedDoorIsRetriedOnTheNextStrongSample) {
    intent->setAmbient("Shopping", true);
    sourcePid = frontmostPid = 501;
    memory.lastLadderEventAt["Social Media"] = now() - 600;
    // Another target's choice is open over the same page: the owed door is refused but stays
    // owed.
    strong("shop.example", "Shopping");
    loop.advance(2);
    strong("shop.example");
    EXPECT_TRUE(memory.doorOwed.contains("Social Media"));
    EXPECT_FALSE(latched());
    dispatcher.policy.phase = InterventionPhase::watching();
    loop.advance(2);
    strong("shop.example");  // continues the run, but the door is owed
    EXPECT_TRUE(latched());
    EXPECT_EQ(choice()->reason, DadiReason::recentContact(10));
}

TEST_F(DoorTest, OwedDoorOlderThanAnHourLapses) {
    auto blind = sample("Social Media", "x.com");
    blind.sample.reset();
    ladder->ambientCheck(blind);  // opens the run; its first-contact door is refused
    memory.doorOwed["Social Media"] = now() - 3601;
    loop.advance(2);
    strong();
    EXPECT_FALSE(memory.doorOwed.contains("Social Media"));
    EXPECT_FALSE(latched());
}

TEST_F(DoorTest, StrongSamplesInsideTheLeaveSettlingWindowCountAsWeak) {
    strong();
    answerLeave();
    const auto& run = memory.attentionRuns.at("Social Media");
    loop.advance(3);
    strong();
    EXPECT_FALSE(latched());
    EXPECT_FALSE(run.isOpen());  // a weak sample never opens a run
    EXPECT_EQ(dispatcher.policy.phase.choice(), nullptr);
    loop.advance(2.5);
    // The page left stays in place: no door on it again. Another page of the held category is
    // admitted: its owed door re-closes the hold.
    strong();
    EXPECT_FALSE(latched());
    strong("y.example");
    EXPECT_TRUE(latched());
}

// A page the person answered Leave on and stayed on raises no door again while it stays in
// front: one door per return. Another window or page in front, and it is a return.
TEST_F(DoorTest, APageLeftInPlaceRaisesOneDoorPerReturn) {
    strong();
    answerLeave();
    for (int i = 0; i < 30; ++i) {
        loop.advance(2);
        strong();
        ASSERT_EQ(choice(), nullptr) << "a door again after " << 2 * (i + 1) << " s";
    }
    EXPECT_TRUE(memory.leftInPlace.contains("Social Media"));
    ladder->ambientCheck(sample("Other", "docs.example.org"));
    EXPECT_FALSE(memory.leftInPlace.contains("Social Media"));
    loop.advance(2);
    strong();
    ASSERT_NE(choice(), nullptr);
    EXPECT_TRUE(choice()->heldUntil);

    // Another application coming to the front is a return too, this app's Home among them.
    answerLeave();
    const DoorEvidence left = memory.leftInPlace.at("Social Media");
    ladder->frontmostChanged(workspace.ownProcessID(), now());
    EXPECT_FALSE(memory.leftInPlace.contains("Social Media")) << "Home is somewhere else";
    memory.leftInPlace.emplace("Social Media", left);
    ladder->frontmostChanged(4242, now());
    EXPECT_FALSE(memory.leftInPlace.contains("Social Media"));
}

// A browser page the bus could not give is judged from the screen: that reading, without the
// page's address, raises the door as a reading with it does.
TEST_F(DoorTest, AScreenReadingOfABrowserPageWithoutItsAddressRaisesTheDoor) {
    const LadderVerdict verdict{.label = "Social Media",
                                .conf = 0.95,
                                .source = VerdictSource::ocr,
                                .confirmed = true,
                                .app = "Firefox ESR",
                                .bundleIdentifier = std::string("firefox-esr"),
                                .receivedAt = now()};
    ladder->record(verdict);
    EXPECT_NE(choice(), nullptr);
}

TEST_F(DoorTest, FreshnessWindowIsOneSecondAheadToFiveSecondsLate) {
    struct Case {
        TimeInterval receiptMinusCapture;
        bool admitted;
    };
    for (const auto& c : {Case{-1.0, true}, Case{-1.5, false}, Case{5.0, true}, Case{5.5, false}}) {
        SCOPED_TRACE(c.receiptMinusCapture);
        memory = LadderMemory{};
        auto s = sample("Social Media", "x.com");
        s.capturedAt = now() - c.receiptMinusCapture;
        ladder->admitStrong("Social Media", "Social Media", s.domain, s.bundleIdentifier, s.sample,
                            s.capturedAt, s.receivedAt);
        EXPECT_EQ(memory.attentionRuns.contains("Social Media"), c.admitted);
        dispatcher.policy = InterventionPolicy{};
    }
}

TEST_F(DoorTest, EmptyIdentityKeepsTheLastGuardedIdentity) {
    memory.lastGuardedIdentity["Social Media"] = "x.com";
    auto s = sample("Social Media", "");
    s.bundleIdentifier.reset();
    ladder->ambientCheck(s);
    EXPECT_EQ(memory.lastGuardedIdentity.at("Social Media"), "x.com");
}

// The evidence names the running application that owns the window: resolved against the
// running applications when no source process is known, the source process otherwise. Only an
// owner with a process id that is in front lets the door be drawn.
TEST_F(DoorTest, EvidenceOwnerIsTheResolvedRunningApplication) {
    const auto application = [](std::int32_t pid, std::string bundle, std::string name) {
        RunningApplication a;
        a.pid = pid;
        a.bundleIdentifier = std::move(bundle);
        a.localizedName = std::move(name);
        return a;
    };
    struct Case {
        const char* what;
        std::vector<RunningApplication> running;
        std::vector<std::int32_t> terminated;
        std::optional<std::int32_t> source;
        std::optional<std::int32_t> expectedPid;
    };
    const Case cases[] = {
        {"the browser by its bundle identifier",
         {application(30, "firefox-esr", "Firefox ESR")},
         {},
         std::nullopt,
         30},
        {"a namesake of another application is not the browser",
         {application(31, "com.example.other", "Firefox ESR")},
         {},
         std::nullopt,
         std::nullopt},
        {"a quit browser leaves the owner unresolved",
         {application(32, "firefox-esr", "Firefox ESR")},
         {32},
         std::nullopt,
         std::nullopt},
        {"the observed source process wins over the running list",
         {application(30, "firefox-esr", "Firefox ESR")},
         {},
         44,
         44},
        {"nothing running leaves the owner unresolved", {}, {}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        memory = LadderMemory{};
        dispatcher.policy = InterventionPolicy{};
        dispatcher.interruption.reset();
        for (const auto& app : workspace.runningApplications())
            workspace.removeApplication(app.pid);
        for (const auto& app : c.running) workspace.addApplication(app);
        for (const auto pid : c.terminated) workspace.setTerminated(pid);
        sourcePid = c.source;
        frontmostPid = c.source ? c.source : std::optional<std::int32_t>(30);

        strong();
        ASSERT_TRUE(memory.doorEvidence);
        const auto& owner = memory.doorEvidence->identity;
        EXPECT_EQ(owner.pid, c.expectedPid);
        EXPECT_EQ(owner.bundleIdentifier, "firefox-esr");
        EXPECT_EQ(owner.host, "x.com");
        ASSERT_TRUE(dispatcher.interruption);
        EXPECT_EQ(dispatcher.interruption->identity, owner);
        const bool drawable = ladder->doorPresentationEligible(
            "Social Media", now(), c.expectedPid ? c.expectedPid : frontmostPid, 1, false);
        EXPECT_EQ(drawable, c.expectedPid.has_value());
        loop.advance(120);
    }
}

// A target first seen while another target's door is open keeps its first-contact door and gets
// it on a later strong sample once that door is gone, though its run never closed; a kept door
// lapses after an hour.
TEST_F(DoorTest, AFirstContactSeenWhileAnotherDoorIsOpenIsRaisedLater) {
    intent->setAmbient("Shopping", true);
    // The open door stands over its own page, read as Shopping too.
    sourcePid = frontmostPid = 501;
    strong();
    ASSERT_TRUE(latched());
    loop.advance(2);
    strong("x.com", "Shopping");
    EXPECT_FALSE(latched("Shopping"));
    EXPECT_EQ(choice()->target.rawValue, "Social Media");
    loop.advance(2);
    strong("x.com", "Shopping");  // still busy: kept since the first sample
    EXPECT_EQ(memory.firstContactPending.at("Shopping"), now() - 2);

    dispatcher.policy.phase = InterventionPhase::watching();  // the first door was answered
    loop.advance(2);
    strong("shop.example", "Shopping");
    EXPECT_TRUE(latched("Shopping"));
    ASSERT_NE(choice(), nullptr);
    EXPECT_EQ(choice()->target.rawValue, "Shopping");
    EXPECT_EQ(choice()->reason, DadiReason::firstContact());
    EXPECT_EQ(count(BetaEventKind::doorRaisedOnFirstContact), 2);
    EXPECT_FALSE(memory.firstContactPending.contains("Shopping"));

    // A kept door older than an hour lapses; the open run raises nothing.
    dispatcher.policy.phase = InterventionPhase::watching();
    memory.doorRequired.erase("Shopping");
    memory.firstContactPending["Shopping"] = now() - 3601;
    loop.advance(2);
    strong("shop.example", "Shopping");
    EXPECT_FALSE(latched("Shopping"));
    EXPECT_FALSE(memory.firstContactPending.contains("Shopping"));
}

}  // namespace
}  // namespace lumivex::testing
