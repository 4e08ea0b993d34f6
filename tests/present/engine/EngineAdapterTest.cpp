// The presenters over today's engine through the adapter: the engine's published phase reaches
// the door, its effect lists reach the card presenter inside `handleIntervention`, and the
// answers come back as actions the real policy accepts.
#include <gtest/gtest.h>

#include <memory>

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
        streaks = std::make_unique<ContinueStreaks>(*h.world.store);
        card = std::make_unique<InterventionPresenter>(InterventionPresenter::Environment{
            *adapter, loop, localizer, countdown, [] { return std::nullopt; }});
        h.onEffects = [this](const std::vector<InterventionEffect>& effects) {
            card->consume(effects);
        };
        door = std::make_unique<DoorPresenter>(DoorPresenter::Environment{
            *adapter, loop, localizer, h.world.diagnostics, *streaks, *h.world.desktop.workspace,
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
    std::unique_ptr<ContinueStreaks> streaks;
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
    EXPECT_EQ(h.world.store->scopedStates(StoredScopedState::Kind::continueGrantStreak).size(), 1u);

    // The door's chip counts the grant's last seconds, then the engine ends it.
    loop.advance(591);
    EXPECT_EQ(door->chipSecondsLeft(), 9);
    loop.advance(10);
    EXPECT_FALSE(adapter->intentionalUseStatus());
    EXPECT_FALSE(countdown.grant());
    EXPECT_EQ(door->chipSecondsLeft(), std::nullopt);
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
