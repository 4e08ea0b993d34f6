// The swap rule for a door that cannot be seen: another guarded target's window in front ends
// the open door only when that target's own door will really rise in its place, and only a door
// (not another surface's choice, not a recovery notice) gives way.
#include "DoorFixture.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"

namespace lumivex::testing {
namespace {

using ::testing::Contains;
using ::testing::Not;

constexpr std::int32_t kChromium = 601;
constexpr std::int32_t kFirefox = 602;
const std::string kSwapLine =
    "door raised but not drawn ended: Shopping gave way to Social Media, whose window is in front";

class DoorSwapRuleTest : public DoorTest {
  protected:
    // Each case on a day of its own, in the same store, with both targets guarded.
    void newDay() {
        launch();
        rebuild();
        intent->setAmbient("Social Media", true);
        intent->setAmbient("Shopping", true);
        dispatcher = RecordingDispatcher{};
        diagnostics.clear();
        loop.advance(86'400);
    }
    // The Shopping door raised over Chromium; then Firefox in front, showing a Social Media page
    // (the current evidence of the window in front).
    void shoppingDoorThenFirefox() {
        sourcePid = kChromium;
        frontmostPid = kChromium;
        ladder->ambientCheck(sample("Shopping", "amazon.com"));
        ASSERT_NE(choice(), nullptr);
        ASSERT_EQ(choice()->target.rawValue, "Shopping");
        loop.advance(2);
        firefoxInFront();
    }
    void firefoxInFront() {
        sourcePid = kFirefox;
        frontmostPid = kFirefox;
        memory.doorEvidence = DoorEvidence{generation, "Social Media",
                                           TargetIdentity{.pid = kFirefox,
                                                          .bundleIdentifier = "firefox-esr",
                                                          .localizedName = "Firefox ESR",
                                                          .host = "instagram.com"},
                                           now()};
    }
    void raiseSocial(bool fresh) {
        ladder->raiseOrConfirmDoor(
            "Social Media", "Social Media",
            fresh ? DadiReason::firstContact() : DadiReason::recentContact(2), fresh, now(), now());
    }
    void holdSocialAfterLeaveAgo(TimeInterval seconds) {
        dispatcher.policy.holdUntil.insert_or_assign("Social Media", now() + 600);
        memory.lastExplicitLeaveAt["Social Media"] = now() - seconds;
    }
    void socialRaisedTwelveTimesLastAgo(TimeInterval seconds) {
        for (int i = 0; i < AttentionLadder::kRunawayRaisesPerDay; ++i) {
            store->record({.kind = BetaEventKind::doorRaisedOnFirstContact,
                           .scope = ambientScope("Social Media"),
                           .source = BetaEventSource::system,
                           .outcome = BetaEventOutcome::presented});
        }
        memory.lastDoorRaiseAt["Social Media"] = now() - seconds;
    }
    // The open choice: its target and surface.
    std::string shown() const {
        if (!choice()) return "nothing";
        return choice()->target.rawValue +
               (choice()->surface == InterventionPresentationSurface::door ? " on the door"
                                                                           : " elsewhere");
    }
    bool released() const {
        for (const auto& a : dispatcher.actions) {
            if (a.as<InterventionAction::InterruptionApplicationUnavailable>()) return true;
        }
        return false;
    }
};

TEST_F(DoorSwapRuleTest, TheUnseenDoorEndsOnlyWhenTheOtherTargetsDoorWillRise) {
    struct Case {
        const char* name;
        std::function<void()> before;  // with Firefox in front
        bool fresh;                    // a new contact, or a latched door's
        bool swapped;
    };
    const Case cases[] = {
        {"nothing holds Social Media back", [] {}, true, true},
        {"its hold, 3 s after its Leave: inside the settling window",
         [this] { holdSocialAfterLeaveAgo(3); }, true, false},
        {"its hold, 5 s after its Leave: still inside", [this] { holdSocialAfterLeaveAgo(5); },
         true, false},
        {"its hold, 6 s after its Leave: settled", [this] { holdSocialAfterLeaveAgo(6); }, true,
         true},
        {"twelve doors today, the last 60 s ago: the runaway spacing",
         [this] { socialRaisedTwelveTimesLastAgo(60); }, true, false},
        {"twelve doors today, the last 119 s ago", [this] { socialRaisedTwelveTimesLastAgo(119); },
         true, false},
        {"twelve doors today, the last 120 s ago: spaced enough",
         [this] { socialRaisedTwelveTimesLastAgo(120); }, true, true},
        {"twelve doors today, the last 60 s ago, for a latched door: the fuse spaces new doors",
         [this] { socialRaisedTwelveTimesLastAgo(60); }, false, true},
        {"twelve doors today, but held and settled: the fuse does not count a hold's door",
         [this] {
             socialRaisedTwelveTimesLastAgo(60);
             holdSocialAfterLeaveAgo(30);
         },
         true, true},
        {"no current evidence of the window in front (an older observation)",
         [this] { memory.doorEvidence->generation = generation - 1; }, true, false},
        {"the evidence is too old", [this] { memory.doorEvidence->capturedAt = now() - 6; }, true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        newDay();
        shoppingDoorThenFirefox();
        c.before();
        raiseSocial(c.fresh);
        if (c.swapped) {
            EXPECT_TRUE(released());
            EXPECT_FALSE(latched("Shopping"));
            EXPECT_THAT(lines(), Contains(kSwapLine));
            EXPECT_EQ(shown(), "Social Media on the door");
            // A latched door's confirmation leaves its latch as it was.
            EXPECT_EQ(latched("Social Media"), c.fresh);
        } else {
            // The unseen door stays: ending it would leave no door at all.
            EXPECT_FALSE(released());
            EXPECT_TRUE(latched("Shopping"));
            EXPECT_THAT(lines(), Not(Contains(kSwapLine)));
            EXPECT_EQ(shown(), "Shopping on the door");
            EXPECT_FALSE(latched("Social Media"));
        }
    }
}

TEST_F(DoorSwapRuleTest, OnlyAnOpenDoorGivesWayAndOnlyWhileWatchingDoesADoorRise) {
    struct Case {
        const char* name;
        std::function<void()> open;  // what the policy shows for Shopping
    };
    const Case cases[] = {
        {"Shopping's choice on the card",
         [this] {
             dispatcher.handleIntervention(InterventionAction::sustainedMatch(
                 "Shopping", now(), InterventionRunMode::live, DadiReason::firstContact(),
                 InterventionPresentationSurface::dadi));
         }},
        {"Shopping's choice in the notch",
         [this] {
             dispatcher.handleIntervention(InterventionAction::sustainedMatch(
                 "Shopping", now(), InterventionRunMode::live, DadiReason::firstContact(),
                 InterventionPresentationSurface::notch));
         }},
        {"a recovery notice after a wrong call",
         [this] {
             dispatcher.policy.phase = InterventionPhase::recovering(
                 RecoveryNotice{"Shopping", RecoveryKind::wrongCall, now() + 60,
                                InterventionPresentationSurface::door});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        newDay();
        c.open();
        ASSERT_FALSE(dispatcher.policy.phase.isWatching());
        const auto phase = dispatcher.policy.phase;
        const auto actions = dispatcher.actions.size();
        firefoxInFront();
        for (const bool fresh : {true, false}) raiseSocial(fresh);
        EXPECT_TRUE(dispatcher.policy.phase == phase) << "now: " << shown();
        EXPECT_EQ(dispatcher.actions.size(), actions);
        EXPECT_FALSE(latched("Social Media"));
        EXPECT_THAT(lines(), Not(Contains(kSwapLine)));
        EXPECT_EQ(count(BetaEventKind::doorResolved), 0);
    }
}

}  // namespace
}  // namespace lumivex::testing
