// The dispatcher inside the assembled engine: resumed at launch by the engine's restore, Leave
// carried out on the desktop, and left alone by a history deletion.
#include <gtest/gtest.h>

#include <algorithm>

#include "lumivex/engine/dispatch/EngineDispatch.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"
#include "support/EngineHarness.h"
#include "support/SequencedUuids.h"

namespace lumivex {
namespace {

const InterventionTarget kSocial{"Social Media"};

class EngineDispatchTest : public ::testing::Test {
  protected:
    EngineDispatchTest() {
        h.world.desktop.addApplication(77, "com.example.chat", "Chat");
        h.world.desktop.bringToFront(77);
    }

    Engine& engine() { return h.engine(); }
    // The full dispatcher, for the deadlines it keeps and its last Leave.
    const EngineDispatch& dispatch() const { return h.assembly->dispatch(); }
    BetaEventStore& store() const { return *h.world.store; }
    std::vector<BetaEventKind> kinds() const {
        std::vector<BetaEventKind> out;
        for (const auto& e : store().events()) out.push_back(e.kind);
        return out;
    }
    bool hidden(std::int32_t pid) const {
        for (const auto& a : h.world.desktop.workspace->runningApplications()) {
            if (a.pid == pid) return a.hidden;
        }
        return false;
    }
    Date at(double seconds) const { return Date::fromUnix(testing::kWorldStart + seconds); }
    const EnginePublished& published() const { return h.published(); }
    // Leave the open door (no target named), and let the desktop's work finish.
    void leave() {
        const std::optional<InterventionTarget> door;
        engine().handleIntervention(InterventionAction::leave(door, loop.now()));
        loop.runUntilIdle();
    }

    testing::SequencedUuids ids{1000};
    testing::EngineHarness h;
    ManualLoop& loop = h.world.loop;
    MemoryLog& diagnostics = h.world.diagnostics;
};

TEST_F(EngineDispatchTest, ALeaveFromTheEngineIsWrittenHeldAndCarriedOut) {
    engine().handleIntervention(InterventionAction::sustainedMatch(
        kSocial, loop.now(), InterventionRunMode::live, DadiReason::firstContact(),
        InterventionPresentationSurface::notch));
    // Without the window the door was escalated on, Leave only logs.
    leave();

    EXPECT_EQ(kinds(), (std::vector<BetaEventKind>{
                           BetaEventKind::interventionPresented, BetaEventKind::leftTarget,
                           BetaEventKind::holdStarted, BetaEventKind::outcomeWindowStarted}));
    EXPECT_EQ(store().scopedStates(StoredScopedState::Kind::leaveHold).size(), 1u);
    EXPECT_EQ(published().holdStatus.get(), (HoldStatus{kSocial, at(900)}));
    EXPECT_EQ(diagnostics.lines().back(),
              "leave: no live application for Social Media \xE2\x80\x94 held nil");
    EXPECT_EQ(h.effects.size(), 2u);

    // The hold ends at its deadline through the engine's scheduler.
    loop.advance(900);
    EXPECT_FALSE(published().holdStatus.get());
    const auto written = kinds();
    EXPECT_NE(std::find(written.begin(), written.end(), BetaEventKind::holdEnded), written.end());
}

TEST_F(EngineDispatchTest, LeaveHidesTheEscalatedApplication) {
    // The ladder raises the door on the chat window in front, which it keeps as the escalated
    // application.
    h.world.intent->setAmbient("Social Media", true);
    engine().record(LadderVerdict{.label = "Social Media",
                                  .conf = 0.9,
                                  .source = VerdictSource::app,
                                  .confirmed = true,
                                  .app = "Chat",
                                  .bundleIdentifier = std::string("com.example.chat"),
                                  .receivedAt = loop.now()});
    const auto* door = published().interventionPhase.get().choice();
    ASSERT_TRUE(door);
    ASSERT_EQ(door->surface, InterventionPresentationSurface::door);
    ASSERT_EQ(door->target, kSocial);
    ASSERT_TRUE(engine().interruptionIdentity());
    EXPECT_EQ(engine().interruptionIdentity()->pid, 77);
    leave();

    EXPECT_TRUE(hidden(77));
    EXPECT_EQ(diagnostics.lines().back(), "leave com.example.chat: app hidden");
    EXPECT_EQ(dispatch().leave().lastLeaveBundle(), std::optional<std::string>("com.example.chat"));

    // The menu bar's early end of a grant.
    engine().handleIntervention(InterventionAction::sustainedMatch(
        InterventionTarget("News & Media"), loop.now(), InterventionRunMode::live,
        DadiReason::firstContact(), InterventionPresentationSurface::door));
    engine().handleIntervention(
        InterventionAction::continueIntentionally("a quick look", loop.now(), 600));
    ASSERT_TRUE(published().intentionalUseStatus.get());
    EXPECT_EQ(h.assembly->endIntentionalUse().size(), 1u);
    EXPECT_FALSE(published().intentionalUseStatus.get());
}

TEST_F(EngineDispatchTest, RelaunchPublishesAndArmsTheLiveGrantAndHold) {
    engine().handleIntervention(InterventionAction::leave(kSocial, loop.now()));  // hold to 900
    loop.advance(100);
    const InterventionTarget news("News & Media");
    engine().handleIntervention(InterventionAction::sustainedMatch(
        news, loop.now(), InterventionRunMode::live, DadiReason::firstContact(),
        InterventionPresentationSurface::door));
    engine().handleIntervention(
        InterventionAction::continueIntentionally("a quick look", loop.now(), 600));  // to 700

    h.assembly.reset();
    loop.advance(300);  // the app was closed meanwhile
    h.relaunch();

    EXPECT_EQ(published().intentionalUseStatus.get(), (IntentionalUseStatus{news, at(700)}));
    EXPECT_EQ(published().holdStatus.get(), (HoldStatus{kSocial, at(900)}));
    EXPECT_EQ(dispatch().dispatcher().intentionalUseDeadlineGeneration(), 1u);
    EXPECT_EQ(dispatch().dispatcher().scheduledHoldExpiry(), at(900));

    loop.advance(299);
    EXPECT_TRUE(published().intentionalUseStatus.get());
    loop.advance(1);
    EXPECT_FALSE(published().intentionalUseStatus.get());
    EXPECT_EQ(kinds().back(), BetaEventKind::intentionalUseSessionExpired);
    loop.advance(200);
    EXPECT_FALSE(published().holdStatus.get());
    EXPECT_TRUE(store().scopedStates(StoredScopedState::Kind::leaveHold).empty());
}

TEST_F(EngineDispatchTest, HistoryDeletionCancelsTheDeadlinesWithoutWriting) {
    engine().handleIntervention(InterventionAction::leave(kSocial, loop.now()));
    ASSERT_TRUE(published().holdStatus.get());
    store().deleteInterventionHistory();

    EXPECT_FALSE(published().holdStatus.get());
    EXPECT_FALSE(dispatch().dispatcher().holdDeadline());
    EXPECT_TRUE(store().events().empty());
    loop.advance(1000);
    EXPECT_TRUE(store().events().empty());
}

}  // namespace
}  // namespace lumivex
