#include "EngineFixture.h"

namespace lumivex::testing {
namespace {

TEST(LiveIntentionalUseScheduler, RunsOnceAfterTheDelayUnlessCancelled) {
    ManualLoop loop;
    auto schedule = liveIntentionalUseScheduler(loop);
    int kept = 0;
    int cancelled = 0;
    auto keep = schedule(5, [&] { ++kept; });
    auto drop = schedule(5, [&] { ++cancelled; });
    drop->cancel();
    drop->cancel();  // a second cancel does nothing
    EXPECT_FALSE(drop->cancellation);
    loop.advance(4.9);
    EXPECT_EQ(kept, 0);
    loop.advance(0.1);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(cancelled, 0);
    keep.reset();  // dropping the handle after it ran changes nothing
    loop.advance(10);
    EXPECT_EQ(kept, 1);
}

TEST_F(EngineTest, TheStandInDispatcherCallsBackOnlyForEffectsOrANewPhase) {
    auto& engine = e();
    std::vector<std::vector<InterventionEffect>> seen;
    engine.setOnInterventionEffects([&](const auto& effects) { seen.push_back(effects); });

    engine.handleIntervention(InterventionAction::observationGenerationChanged(3));
    EXPECT_TRUE(seen.empty());

    engine.handleIntervention(InterventionAction::sustainedMatch(
        "Gambling", loop.now(), InterventionRunMode::live, DadiReason::firstContact(),
        InterventionPresentationSurface::door));
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_TRUE(published().interventionPhase.get().choice());
    EXPECT_EQ(published().interventionPhase.get().choice()->target.rawValue, "Gambling");
}

TEST_F(EngineTest, SuspendingAttentionKeepsRunsOpenButForgetsTheirLastSample) {
    auto& engine = e();
    auto& run = ladderMemory().attentionRuns["Social Media"];
    run.openSince = loop.now();
    run.lastSampleAt = loop.now();
    run.banked = 12;
    ladderMemory().doorEvidence = DoorEvidence{};
    engine.suspendAttentionRuns();
    const auto& after = ladderMemory().attentionRuns.at("Social Media");
    EXPECT_TRUE(after.isOpen());
    EXPECT_FALSE(after.lastSampleAt);
    EXPECT_EQ(after.banked, 12);
    EXPECT_FALSE(ladderMemory().doorEvidence);
}

}  // namespace
}  // namespace lumivex::testing
