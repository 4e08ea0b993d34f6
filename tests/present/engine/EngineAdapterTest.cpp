// The presenters over today's engine through the adapter: the engine's published phase reaches
// the door, its effect lists reach the card presenter inside `handleIntervention`, and the
// answers come back as actions the real policy accepts.
#include <gtest/gtest.h>

#include <memory>

#include "lumivex/history/BetaEventStore.h"
#include "lumivex/present/EngineInterventionAdapter.h"
#include "lumivex/present/card/InterventionPresenter.h"
#include "lumivex/present/door/DoorPresenter.h"
#include "support/EngineHarness.h"
#include "support/SequencedUuids.h"

namespace lumivex {
namespace {

const InterventionTarget kSocial{"Social Media"};

class EngineAdapterTest : public ::testing::Test {
  protected:
    EngineAdapterTest() {
        adapter = std::make_unique<EngineInterventionAdapter>(h.engine());
        card = std::make_unique<InterventionPresenter>(InterventionPresenter::Environment{
            *adapter, loop, localizer, countdown, [] { return std::nullopt; }});
        h.onEffects = [this](const std::vector<InterventionEffect>& effects) {
            card->consume(effects);
        };
        door = std::make_unique<DoorPresenter>(DoorPresenter::Environment{
            *adapter, loop, localizer, h.world.diagnostics, *h.world.desktop.workspace,
            *h.world.desktop.capture, displays});
        loop.runUntilIdle();
    }
    ~EngineAdapterTest() override {
        h.onEffects = nullptr;
        door.reset();
        card.reset();
    }

    void raise(InterventionPresentationSurface surface) {
        h.engine().handleIntervention(InterventionAction::sustainedMatch(
            kSocial, loop.now(), InterventionRunMode::live, DadiReason::firstContact(), surface));
        loop.runUntilIdle();
    }

    testing::SequencedUuids ids{1000};
    testing::EngineHarness h;
    ManualLoop& loop = h.world.loop;
    const CatalogLocalizer& localizer = h.world.localizer;
    SimulatedDisplays displays;
    NotchCountdownSource countdown{loop.clock(), localizer};
    std::unique_ptr<EngineInterventionAdapter> adapter;
    std::unique_ptr<InterventionPresenter> card;
    std::unique_ptr<DoorPresenter> door;
};

TEST_F(EngineAdapterTest, DoorChoiceIsGrantedAndCountedDown) {
    raise(InterventionPresentationSurface::door);
    ASSERT_TRUE(door->card());
    EXPECT_FALSE(card->state());

    door->requestContinue(DoorPresenter::InputSource::button);
    ASSERT_TRUE(countdown.grant());
    EXPECT_EQ(countdown.grant()->line(loop.now(), localizer),
              "Continuing Social Media \u00B7 10:00");
    loop.runUntilIdle();
    EXPECT_FALSE(door->card());
    // The engine counted the door's grant once, and its next Continue there is held.
    const auto streak = h.world.store->scopedStates(StoredScopedState::Kind::continueGrantStreak);
    ASSERT_EQ(streak.size(), 1u);
    EXPECT_EQ(streak.front().count, 1);
    EXPECT_EQ(adapter->continueTypedTierCount("Social Media"), 1);

    // The door's chip counts the grant's last seconds, then the engine ends it.
    loop.advance(591);
    EXPECT_EQ(door->chipSecondsLeft(), 9);
    loop.advance(10);
    EXPECT_FALSE(adapter->intentionalUseStatus());
    EXPECT_FALSE(countdown.grant());
    EXPECT_EQ(door->chipSecondsLeft(), std::nullopt);

    // The next door on the target asks a held Continue, and that grant is counted too.
    raise(InterventionPresentationSurface::door);
    ASSERT_TRUE(door->card());
    EXPECT_EQ(std::get<DoorPresenter::Card>(*door->card()).friction, ContinueFriction::hold);
    door->requestContinue(DoorPresenter::InputSource::hold);
    loop.runUntilIdle();
    EXPECT_EQ(adapter->continueTypedTierCount("Social Media"), 2);
}

TEST_F(EngineAdapterTest, CardChoiceRunsReentrantlyThroughThePolicy) {
    raise(InterventionPresentationSurface::dadi);
    EXPECT_FALSE(door->card());
    ASSERT_TRUE(card->state());
    card->requestIntent();
    card->setIntentionalUseText("  ");
    card->continueIntentionally();
    ASSERT_TRUE(card->state()->as<InterventionSurfaceState::IntentEntry>());
    EXPECT_EQ(card->state()->as<InterventionSurfaceState::IntentEntry>()->validation,
              "Say what you\u2019ll go back to.");

    card->setIntentionalUseText(" reply to Sam ");
    card->continueIntentionally();
    EXPECT_FALSE(card->state());
    EXPECT_TRUE(adapter->interventionPhase().isWatching());
    ASSERT_TRUE(countdown.grant());
    EXPECT_EQ(adapter->continueTypedTierCount("Social Media"), 0) << "the card's grants count not";
    EXPECT_TRUE(h.world.store->scopedStates(StoredScopedState::Kind::continueGrantStreak).empty());

    // A wrong call recovers on the card and finishes on its own.
    loop.advance(700);
    raise(InterventionPresentationSurface::dadi);
    card->wrongCall();
    ASSERT_TRUE(card->state());
    EXPECT_TRUE(card->state()->isTerminal());
    loop.advance(1.8);
    EXPECT_FALSE(card->state());
    EXPECT_TRUE(adapter->interventionPhase().isWatching());
}

}  // namespace
}  // namespace lumivex
