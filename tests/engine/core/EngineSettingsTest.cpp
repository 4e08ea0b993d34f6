#include <cmath>
#include <limits>

#include "EngineFixture.h"
#include "lumivex/engine/core/EngineSettings.h"
#include "lumivex/engine/core/WatchCategory.h"

namespace lumivex::testing {
namespace {

using Settings = EngineSettings;

TEST_F(EngineTest, NothingStoredGivesTheDefaultsAndTheInitialState) {
    auto& engine = e();
    const auto& p = engine.published();
    EXPECT_EQ(p.interval.get(), 2.0);
    EXPECT_EQ(p.confidenceFloor.get(), 0.45);
    EXPECT_EQ(p.state.get(), AppState::idle);
    EXPECT_EQ(p.lastLabel.get(), "\xE2\x80\x94");
    EXPECT_EQ(p.lastConfidence.get(), 0.0);
    EXPECT_EQ(p.lastSource.get(), "");
    EXPECT_FALSE(p.classifierOK.get());
    EXPECT_FALSE(p.health.get());
    EXPECT_TRUE(p.interventionPhase.get().isWatching());
    EXPECT_TRUE(p.activeCapabilities.get().states.empty());
    EXPECT_FALSE(p.pausedUntil.get());
    EXPECT_EQ(engine.dispatcher().policy(), InterventionPolicy(0));
    EXPECT_EQ(engine.dispatcher().policy().outcomeTracker.maximumFreshGap, 17.0);
    EXPECT_EQ(engine.observationLifecycle(), ObservationLifecycle::unprepared());
    // Constructing starts nothing.
    EXPECT_EQ(classifier->starts, 0);
    EXPECT_FALSE(engine.timerRunning());
}

TEST(EngineSettingsRead, StoredValuesAreTakenOnlyWhenTheyAreFiniteNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Json stored;
        double interval;
    };
    const std::vector<Case> cases = {
        {"integer", Json(5), 5.0},
        {"double", Json(3.5), 3.5},
        {"text", Json("3"), 2.0},
        {"bool", Json(true), 2.0},
        {"array", Json::array({3}), 2.0},
        {"not a number", Json(nan), 2.0},
        {"infinite", Json(inf), 2.0},
        {"zero", Json(0), 2.0},
        {"negative", Json(-4.0), 2.0},
        {"too short", Json(0.01), Settings::kMinimumInterval},
        {"too long", Json(86'400), Settings::kMaximumInterval},
    };
    for (const auto& c : cases) {
        MemoryDefaults defaults;
        defaults.set(Settings::kIntervalKey, c.stored);
        defaults.set(Settings::kConfidenceFloorKey, c.stored);
        defaults.set(Settings::kManualSuppressionKey, c.stored);
        const auto read = Settings::read(defaults);
        EXPECT_EQ(read.interval, c.interval) << c.name;
        EXPECT_TRUE(std::isfinite(read.confidenceFloor)) << c.name;
        EXPECT_TRUE(std::isfinite(read.manualSuppression)) << c.name;
    }
    MemoryDefaults defaults;
    defaults.set(Settings::kConfidenceFloorKey, Json(nan));
    defaults.set(Settings::kManualSuppressionKey, Json(inf));
    EXPECT_EQ(Settings::read(defaults).confidenceFloor, 0.45);
    EXPECT_EQ(Settings::read(defaults).manualSuppression, 0.0);
}

TEST_F(EngineTest, StoredSettingsReachThePublishedValuesAndThePolicy) {
    defaults.set("interval", Json(5));
    defaults.set("confidenceFloor", Json(0.6));
    defaults.set("beta.manualSuppression", Json(120));
    auto& engine = e();
    EXPECT_EQ(engine.published().interval.get(), 5.0);
    EXPECT_EQ(engine.published().confidenceFloor.get(), 0.6);
    EXPECT_EQ(engine.dispatcher().policy().manualSuppression, 120.0);
}

TEST_F(EngineTest, SettersStoreWhatTheyAcceptAndRefuseTheRest) {
    auto& engine = e();
    engine.setInterval(3.0);
    EXPECT_EQ(engine.published().interval.get(), 3.0);
    EXPECT_EQ(defaults.object("interval"), Json(3.0));
    EXPECT_TRUE(defaults.object("interval")->is_number_float());

    for (double refused : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
        engine.setInterval(refused);
        EXPECT_EQ(engine.published().interval.get(), 3.0) << refused;
    }
    engine.setInterval(0.001);
    EXPECT_EQ(engine.published().interval.get(), Settings::kMinimumInterval);

    engine.setConfidenceFloor(0.5);
    EXPECT_EQ(defaults.object("confidenceFloor"), Json(0.5));
    engine.setConfidenceFloor(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(engine.published().confidenceFloor.get(), 0.5);
}

TEST_F(EngineTest, ANewIntervalTakesEffectWhenTheTimerIsScheduledAgain) {
    auto& engine = e();
    engine.start();
    engine.setInterval(5.0);
    int fires = 0;
    engine.schedule(engine.published().interval.get(), [&] { ++fires; });
    advance(4.9);
    EXPECT_EQ(fires, 0);
    advance(0.1);
    EXPECT_EQ(fires, 1);
}

TEST(WatchCategoryValue, EqualityAndHashTakeAllThreeFields) {
    const WatchCategory a{"Adult", "Explicit sites and media", "eye.slash"};
    WatchCategory b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<WatchCategory>{}(a), std::hash<WatchCategory>{}(b));
    b.icon = "dice";
    EXPECT_NE(a, b);
    EXPECT_NE(std::hash<WatchCategory>{}(a), std::hash<WatchCategory>{}(b));
}

}  // namespace
}  // namespace lumivex::testing
