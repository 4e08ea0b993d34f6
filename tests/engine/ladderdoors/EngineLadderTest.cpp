// The ladder inside the engine: verdicts in virtual time raise a door, and Leave, Continue and
// a wrong call settle the ladder, the policy, the events and the rows through the dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"
#include "support/EngineHarness.h"
#include "support/SequencedUuids.h"

namespace lumivex {
namespace {

class EngineLadderTest : public ::testing::Test {
  protected:
    EngineLadderTest() {
        h.world.intent->setAmbient("Social Media", true);
        h.world.desktop.addApplication(77, "firefox-esr", "Firefox ESR");
        h.world.desktop.bringToFront(77);
    }

    // One confident Social Media verdict for the front window, read now.
    void verdict(const std::string& domain = "x.com") {
        h.engine().record(LadderVerdict{.label = "Social Media",
                                        .conf = 0.9,
                                        .source = VerdictSource::url,
                                        .confirmed = true,
                                        .app = "Firefox ESR",
                                        .domain = domain,
                                        .bundleIdentifier = std::string("firefox-esr"),
                                        .receivedAt = loop.now()});
    }
    // Leave the open door, and let the desktop's work finish.
    void leave() {
        const std::optional<InterventionTarget> door;
        h.engine().handleIntervention(InterventionAction::leave(door, loop.now()));
        loop.runUntilIdle();
    }
    int count(BetaEventKind kind) const {
        return static_cast<int>(std::count_if(h.events.begin(), h.events.end(),
                                              [&](const BetaEvent& e) { return e.kind == kind; }));
    }
    std::optional<BetaEventOutcome> lastResolution() const {
        for (auto it = h.events.rbegin(); it != h.events.rend(); ++it) {
            if (it->kind == BetaEventKind::doorResolved) return it->outcome;
        }
        return std::nullopt;
    }
    const InterventionContext* choice() const {
        return h.published().interventionPhase.get().choice();
    }
    std::size_t latchRows() const {
        return h.world.store->scopedStates(StoredScopedState::Kind::doorLatch).size();
    }

    testing::SequencedUuids ids{1000};
    testing::EngineHarness h;
    ManualLoop& loop = h.world.loop;
};

TEST_F(EngineLadderTest, AVerdictStreamRaisesOneDoorAndLeaveSettlesIt) {
    for (int i = 0; i < 5; ++i) {
        verdict();
        loop.advance(2);
    }
    ASSERT_NE(choice(), nullptr);
    EXPECT_EQ(choice()->target.rawValue, "Social Media");
    EXPECT_EQ(count(BetaEventKind::doorRaisedOnFirstContact), 1);
    EXPECT_EQ(latchRows(), 1u);

    leave();
    EXPECT_EQ(choice(), nullptr);
    EXPECT_EQ(lastResolution(), BetaEventOutcome::leftTarget);
    EXPECT_EQ(latchRows(), 0u);
    EXPECT_TRUE(h.published().holdStatus.get());
    EXPECT_EQ(h.world.store->scopedStates(StoredScopedState::Kind::leaveMemory).size(), 1u);
}

// Every reading that keeps evidence of the guarded window is told as it is kept, the one moment
// the door is sure to be drawable on it: the next read may start before anything posted runs.
TEST_F(EngineLadderTest, KeptEvidenceIsToldWhileTheDoorMayBeDrawnOnIt) {
    std::vector<bool> drawable;
    const auto told = h.published().doorEvidenceKept.subscribe([&](const InterventionTarget& t) {
        EXPECT_EQ(t.rawValue, "Social Media");
        drawable.push_back(h.engine().ladder().mayPresentDoor(false));
    });
    verdict();
    ASSERT_NE(choice(), nullptr);
    loop.advance(2);
    verdict();
    EXPECT_EQ(drawable, (std::vector<bool>{true, true}));

    // A reading that took too long keeps no evidence, and nothing is told.
    loop.advance(2);
    h.engine().record(LadderVerdict{.label = "Social Media",
                                    .conf = 0.9,
                                    .source = VerdictSource::ocr,
                                    .confirmed = true,
                                    .app = "Firefox ESR",
                                    .domain = "x.com",
                                    .bundleIdentifier = std::string("firefox-esr"),
                                    .capturedAt = loop.now() - 6,
                                    .receivedAt = loop.now()});
    EXPECT_EQ(drawable.size(), 2u);
}

TEST_F(EngineLadderTest, ContinueSettlesTheDoorAndStartsTheGrant) {
    verdict();
    ASSERT_NE(choice(), nullptr);
    h.engine().handleIntervention(
        InterventionAction::continueIntentionally("reply to a friend", loop.now(), 600));
    EXPECT_EQ(choice(), nullptr);
    EXPECT_EQ(lastResolution(), BetaEventOutcome::continuedIntentionally);
    EXPECT_EQ(latchRows(), 0u);
    // Samples during the grant raise nothing.
    loop.advance(2);
    verdict();
    EXPECT_EQ(choice(), nullptr);
}

TEST_F(EngineLadderTest, WrongCallExemptsTheSiteButNotAnotherOfTheSameCategory) {
    verdict("x.com");
    ASSERT_NE(choice(), nullptr);
    h.engine().handleIntervention(InterventionAction::wrongCall(loop.now()));
    EXPECT_EQ(lastResolution(), BetaEventOutcome::wrongCall);
    EXPECT_EQ(h.world.store->scopedStates(StoredScopedState::Kind::doorExemption).size(), 1u);
    h.engine().handleIntervention(InterventionAction::recoveryFinished());

    loop.advance(InterventionPolicy::kWrongCallSuppression + 60);
    verdict("x.com");
    EXPECT_EQ(choice(), nullptr);
    loop.advance(120);
    verdict("instagram.example");
    ASSERT_NE(choice(), nullptr);
}

TEST_F(EngineLadderTest, AnAbandonedDoorIsDischargedByTheTick) {
    verdict();
    ASSERT_NE(choice(), nullptr);
    // The person goes elsewhere: the door is no longer drawn over its window.
    h.world.desktop.addApplication(78, "org.gnome.TextEditor", "Text Editor");
    h.world.desktop.bringToFront(78);
    loop.advance(60);
    h.engine().tickDetect();  // stale: closed, discharge armed
    loop.advance(600);
    h.engine().tickDetect();
    EXPECT_EQ(choice(), nullptr);
    EXPECT_EQ(lastResolution(), BetaEventOutcome::leftTarget);
    EXPECT_EQ(latchRows(), 0u);
}

}  // namespace
}  // namespace lumivex
