#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumivex/engine/assembly/EngineAssembly.h"
#include "lumivex/engine/ladder/AttentionLadder.h"
#include "lumivex/observation/CapabilitySnapshot.h"
#include "support/ScriptedEngineClassifier.h"
#include "support/TestWorld.h"

namespace lumivex::testing {

// The engine as the app makes it, through the assembly, over a test world with a scripted
// classifier; it keeps every verdict, Always on check, event and effect list the engine reports.
// `relaunch()` makes a new world store and `Intent` and a new engine over the same storage.
class EngineHarness {
  public:
    explicit EngineHarness(TestWorld::Options options = {});
    ~EngineHarness();

    void relaunch();
    Engine& engine() { return assembly->engine(); }
    const EnginePublished& published() const { return assembly->published(); }

    TestWorld world;
    std::shared_ptr<ScriptedEngineClassifier> classifier;
    std::unique_ptr<EngineAssembly> assembly;

    std::vector<LadderVerdict> verdicts;
    std::vector<AmbientSample> ambientSamples;
    std::vector<BetaEvent> events;
    std::vector<std::vector<InterventionEffect>> effects;
    // Also given every effect list, after it is kept (a presenter under test, for instance).
    std::function<void(const std::vector<InterventionEffect>&)> onEffects;

  private:
    void make();
    std::vector<Subscription> subscriptions_;
};

// What this desktop's permissions give with the accessibility bus on: the bus and the native
// classifier ready.
CapabilitySnapshot linuxCapabilities();

}  // namespace lumivex::testing
