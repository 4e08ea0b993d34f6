#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"
#include "support/EngineHarness.h"

namespace lumivex::testing {
namespace {

constexpr std::int32_t kFirefox = 501;

CapabilitySnapshot sourcesReady() {
    CapabilitySnapshot snapshot;
    snapshot.states = {
        {CapabilityID::accessibilityObservation, CapabilityAvailability::ready()},
        {CapabilityID::nativeClassifier, CapabilityAvailability::ready()},
    };
    return snapshot;
}

class EngineAssemblyTest : public ::testing::Test {
  protected:
    explicit EngineAssemblyTest(TestWorld::Options options = {}) : h(options) {}

    // A Focus that interrupts Social Media and blocks instagram.com, with Firefox in front: its
    // page is read from the accessibility bus.
    void watch(const std::string& url, const std::string& title) {
        auto& intent = *h.world.intent;
        const std::string mode = intent.activeModeID();
        intent.setPolicy(CategoryPolicy::interrupt, "Social Media", mode);
        intent.addBlockedDomain("instagram.com", mode);
        h.world.desktop.addBrowser(kFirefox, "firefox-esr", "Firefox ESR", url, title);
        h.world.desktop.bringToFront(kFirefox);
        h.engine().start();
        h.engine().beginObservation(sourcesReady());
    }
    int count(BetaEventKind kind) const {
        return static_cast<int>(std::count_if(h.events.begin(), h.events.end(),
                                              [kind](const auto& e) { return e.kind == kind; }));
    }

    EngineHarness h;
};

TEST_F(EngineAssemblyTest, VerdictsDoorAndLeaveRunThroughTheWiredParts) {
    watch("https://www.instagram.com/explore/", "Instagram");
    h.world.loop.advance(20);

    // The intake's verdicts reach observers before the ladder, which raised the door.
    ASSERT_FALSE(h.verdicts.empty());
    EXPECT_EQ(h.verdicts.back().source, VerdictSource::rule);
    EXPECT_EQ(h.verdicts.back().domain, "instagram.com");
    EXPECT_EQ(h.published().lastSource.get(), "rule");
    const auto* choice = h.published().interventionPhase.get().choice();
    ASSERT_TRUE(choice);
    EXPECT_EQ(count(BetaEventKind::doorRaisedOnFirstContact), 1);
    EXPECT_EQ(h.events.size(), h.world.store->events().size());
    EXPECT_FALSE(h.effects.empty());

    // Leave goes through the dispatcher, which asks the ladder it was given for the door's
    // evidence and hands the ladder the answer: the latch is gone.
    const InterventionTarget target = choice->target;
    const std::string key = h.assembly->ladder().ambientKey(target);
    EXPECT_TRUE(h.assembly->ladder().memory().doorRequired.contains(key));
    h.engine().handleIntervention(InterventionAction::leave(std::nullopt, h.world.loop.now()));
    h.world.loop.runUntilIdle();
    EXPECT_FALSE(h.assembly->ladder().memory().doorRequired.contains(key));
    EXPECT_TRUE(h.world.store->scopedStates(StoredScopedState::Kind::doorLatch).empty());
    EXPECT_FALSE(h.published().interventionPhase.get().isChoosing());
}

TEST_F(EngineAssemblyTest, AStorageFailureReachesHealthThroughTheOneMirror) {
    const Published<std::optional<std::string>>& health = h.published().health;
    std::vector<std::optional<std::string>> seen;
    auto observed = health.subscribeDidChange(
        [&](const std::optional<std::string>& value) { seen.push_back(value); });

    h.world.memoryFs.failures().open = true;
    h.engine().recordQuitDialogOutcome("paused");
    ASSERT_TRUE(health.get());
    EXPECT_EQ(health.get(), h.world.store->persistenceWarning().get());
    EXPECT_EQ(seen.size(), 1u);
    ASSERT_EQ(h.events.size(), 1u);  // recorded in memory, told to observers
    EXPECT_EQ(h.events[0].kind, BetaEventKind::quitPaused);

    // A warning already set when the engine is made shows at once.
    h.world.memoryFs.failures().open = false;
    h.world.store->record({.kind = BetaEventKind::quitConfirmed});
    h.assembly.reset();
    h.world.memoryFs.failures().open = true;
    h.world.store->record({.kind = BetaEventKind::quitConfirmed});
    ASSERT_TRUE(h.world.store->persistenceWarning().get());
    EngineAssembly again(
        {.desktop = h.world.desktop.services(h.world.activity, h.world.queues, h.world.loop),
         .store = *h.world.store,
         .intent = *h.world.intent,
         .classifier = h.classifier,
         .calendar = h.world.calendar,
         .localizer = h.world.localizer,
         .diagnostics = h.world.diagnostics});
    EXPECT_EQ(again.published().health.get(), h.world.store->persistenceWarning().get());
}

TEST_F(EngineAssemblyTest, ADesktopWarningShowsUnlessStorageHasOne) {
    const auto& health = h.published().health;
    h.engine().setDesktopHealth("no display");
    EXPECT_EQ(health.get(), "no display");
    h.engine().start();  // the start keeps it
    EXPECT_EQ(health.get(), "no display");
    h.engine().setDesktopHealth(std::nullopt);
    EXPECT_EQ(health.get(), std::nullopt);

    h.world.memoryFs.failures().open = true;
    h.engine().recordQuitDialogOutcome("paused");
    const auto storage = h.world.store->persistenceWarning().get();
    ASSERT_TRUE(storage);
    h.engine().setDesktopHealth("no display");
    EXPECT_EQ(health.get(), storage);
    h.engine().start();
    EXPECT_EQ(health.get(), storage);
}

// With the settings in a file, as the app keeps them: an hour on a page no guard cares about
// writes neither the settings nor the event log.
class QuietHourTest : public EngineAssemblyTest {
  protected:
    QuietHourTest() : EngineAssemblyTest({.fileDefaults = true}) {}
};

TEST_F(QuietHourTest, AnHourOnOnePageWritesNothing) {
    NativeResult reference;
    reference.label = "Reference";
    reference.conf = 0.9;
    reference.confirmed = true;
    h.classifier->verdicts["Introduction - Example docs"] = reference;
    watch("https://docs.example.org/guide/intro", "Introduction - Example docs");
    h.world.loop.advance(60);  // the first ticks settle (first-day records and the like)
    const auto verdictsBefore = h.verdicts.size();
    h.world.fs.resetCounts();

    h.world.loop.advance(3600);

    EXPECT_GT(h.verdicts.size(), verdictsBefore + 1000);  // it did observe all hour
    EXPECT_EQ(h.world.fs.writes(), 0) << [&] {
        std::string written;
        for (const auto& [path, n] : h.world.fs.writesByPath()) {
            written += path + " x" + std::to_string(n) + "\n";
        }
        return written;
    }();

    // A real change is still written.
    h.engine().setInterval(4);
    EXPECT_EQ(h.world.fs.writes(), 1);
}

// A door left standing is latched: the page stays in front and the tick goes on sampling it,
// moving the latch's last activity. The stored row takes it once a minute, not on every tick.
TEST_F(QuietHourTest, ALatchedDoorWaitingWritesOnceAMinuteAtMost) {
    watch("https://www.instagram.com/explore/", "Instagram");
    h.world.loop.advance(20);
    ASSERT_TRUE(h.published().interventionPhase.get().isChoosing());
    ASSERT_EQ(h.world.store->scopedStates(StoredScopedState::Kind::doorLatch).size(), 1u);
    const auto verdictsBefore = h.verdicts.size();
    const auto written = [&] {
        std::string paths;
        for (const auto& [path, n] : h.world.fs.writesByPath()) {
            paths += path + " x" + std::to_string(n) + "\n";
        }
        return paths;
    };
    h.world.fs.resetCounts();

    h.world.loop.advance(40);
    EXPECT_GT(h.verdicts.size(), verdictsBefore + 15);  // it kept sampling the page
    EXPECT_EQ(h.world.fs.writes(), 0) << written();

    h.world.loop.advance(600);
    EXPECT_TRUE(h.published().interventionPhase.get().isChoosing());
    EXPECT_LE(h.world.fs.writes(), 11) << written();
    const auto latch = h.world.store->scopedStates(StoredScopedState::Kind::doorLatch).at(0);
    ASSERT_TRUE(latch.checkpointAt);
    EXPECT_LT(h.world.loop.now() - *latch.checkpointAt, 60);

    // At quit the last activity is written as it stands.
    h.relaunch();
    const auto restored = h.world.store->scopedStates(StoredScopedState::Kind::doorLatch).at(0);
    EXPECT_GE(*restored.checkpointAt, h.world.loop.now() - 2);
}

// Ending a grant early must leave the category guarded as a grant that runs out does: staying on
// the page, or coming back within a minute, raises the door again; so does a new Focus.
class GrantEndTest : public EngineAssemblyTest {
  protected:
    static constexpr std::int32_t kEditor = 777;

    void SetUp() override {
        NativeResult social;
        social.label = "Social Media";
        social.conf = 0.9;
        social.confirmed = true;
        h.classifier->verdicts["Feed - Friendface"] = social;
        h.world.desktop.addApplication(kEditor, "org.example.Editor", "Editor");
        watch("https://friendface.example.net/feed", "Feed - Friendface");
        h.world.loop.advance(20);
        ASSERT_TRUE(h.published().interventionPhase.get().isChoosing());
        h.engine().handleIntervention(
            InterventionAction::continueIntentionally("a quick look", h.world.loop.now(), 600));
        h.world.loop.runUntilIdle();
        ASSERT_TRUE(h.published().intentionalUseStatus.get());
        h.world.loop.advance(30);  // a while on the page under the grant: no door
        ASSERT_FALSE(h.published().interventionPhase.get().isChoosing());
    }
    void expectDoorAgain(TimeInterval awayFor) {
        EXPECT_FALSE(h.published().intentionalUseStatus.get());
        if (awayFor > 0) {
            h.world.desktop.bringToFront(kEditor);
            h.world.loop.advance(awayFor);
            EXPECT_FALSE(h.published().interventionPhase.get().isChoosing());
            h.world.desktop.bringToFront(kFirefox);
        }
        EXPECT_TRUE(doorWithin(20));
        EXPECT_EQ(count(BetaEventKind::doorRaisedAfterLeave), 1);
    }
    bool doorWithin(TimeInterval seconds) {
        for (TimeInterval t = 0; t < seconds; t += 1) {
            h.world.loop.advance(1);
            if (h.published().interventionPhase.get().isChoosing()) return true;
        }
        return false;
    }
};

TEST_F(GrantEndTest, TheDoorComesBackWhenTheGrantRunsOut) {
    h.world.loop.advance(600);
    expectDoorAgain(0);
}

TEST_F(GrantEndTest, TheDoorComesBackAfterAnEarlyEndOnThePage) {
    (void)h.assembly->endIntentionalUse();
    expectDoorAgain(0);
}

TEST_F(GrantEndTest, TheDoorComesBackAfterAnEarlyEndAndAReturnWithinAMinute) {
    (void)h.assembly->endIntentionalUse();
    expectDoorAgain(30);
}

TEST_F(GrantEndTest, AFocusEndedDuringAGrantGuardsAgainWhenStartedAgain) {
    h.engine().stop();
    h.world.loop.runUntilIdle();
    EXPECT_FALSE(h.published().intentionalUseStatus.get());
    h.engine().start();
    h.engine().beginObservation(sourcesReady());
    EXPECT_TRUE(doorWithin(20));
}

}  // namespace
}  // namespace lumivex::testing
