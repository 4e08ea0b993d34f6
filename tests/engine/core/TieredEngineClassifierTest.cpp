#include "EngineFixture.h"
#include "lumivex/classifier/NativeClassifier.h"
#include "lumivex/engine/core/TieredEngineClassifier.h"
#include "support/ScriptedAccurateTier.h"

namespace lumivex::testing {
namespace {

// The engine over the real classifier front: a native tier that cannot start (no embedding, no
// head) and a scripted accurate tier.
class TieredEngineTest : public EngineTest {
  protected:
    TieredEngineTest() {
        auto native = std::make_unique<NativeClassifier>(
            []() -> std::optional<NativeEmbeddingSource> { return std::nullopt; },
            []() -> std::optional<std::string> { return std::nullopt; });
        front = std::make_shared<TieredClassifier>(loop, queues, classifierLog, gemma,
                                                   std::move(native));
    }

    LoopWorkQueues queues{loop};
    MemoryLog classifierLog;
    std::shared_ptr<ScriptedAccurateTier> gemma = std::make_shared<ScriptedAccurateTier>(loop);
    std::shared_ptr<TieredClassifier> front;
};

TEST_F(TieredEngineTest, TheAdapterForwardsTheFrontsState) {
    TieredEngineClassifier adapter(front);
    adapter.start();
    EXPECT_FALSE(adapter.nativeReady());
    ASSERT_TRUE(adapter.nativeFailure());
    EXPECT_EQ(adapter.nativeFailure(), front->nativeFailure());
    EXPECT_FALSE(adapter.accurateReady());
    gemma->finishStarts(StartOutcome::started());
    loop.runUntilIdle();
    EXPECT_TRUE(adapter.accurateReady());
    EXPECT_EQ(adapter.usingGemma(), front->usingGemma());
    adapter.stop();
    EXPECT_FALSE(adapter.usingGemma());
}

TEST_F(TieredEngineTest, AStartWithoutAReadyTierNamesTheNativeFailure) {
    classifier.reset();
    auto engineClassifier = std::make_shared<TieredEngineClassifier>(front);
    engine = std::make_unique<Engine>(Engine::Environment{.store = *store,
                                                          .intent = *intent,
                                                          .clock = {},
                                                          .loop = loop,
                                                          .workspace = workspace,
                                                          .accessibility = accessibility,
                                                          .processActivity = activity,
                                                          .diagnostics = diagnostics,
                                                          .localizer = localizer,
                                                          .classifier = engineClassifier,
                                                          .components = standInComponents()});
    engine->start();
    EXPECT_FALSE(engine->published().classifierOK.get());
    EXPECT_EQ(
        *engine->published().activeCapabilities.get().availability(CapabilityID::nativeClassifier),
        CapabilityAvailability::failed(*front->nativeFailure()));
}

TEST_F(EngineTest, TheDetectorsLogLinesGoToTheDiagnosticsLog) {
    Detector::Services services;
    engine = std::make_unique<Engine>(Engine::Environment{.store = *store,
                                                          .intent = *intent,
                                                          .clock = {},
                                                          .loop = loop,
                                                          .workspace = workspace,
                                                          .accessibility = accessibility,
                                                          .processActivity = activity,
                                                          .diagnostics = diagnostics,
                                                          .localizer = localizer,
                                                          .classifier = classifier,
                                                          .detector = &services,
                                                          .components = standInComponents()});
    ASSERT_TRUE(services.observationLogSink);
    services.observationLogSink("capture: no window");
    EXPECT_EQ(diagnosticLines(), std::vector<std::string>{"capture: no window"});
}

}  // namespace
}  // namespace lumivex::testing
