#include "support/EngineHarness.h"
#include "lumivex/history/BetaEventStore.h"

namespace lumivex::testing {

EngineHarness::EngineHarness(TestWorld::Options options)
    : world(options), classifier(std::make_shared<ScriptedEngineClassifier>(world.loop)) {
    make();
}

EngineHarness::~EngineHarness() {
    subscriptions_.clear();
    assembly.reset();
}

void EngineHarness::relaunch() {
    subscriptions_.clear();
    assembly.reset();
    world.relaunch();
    make();
}

void EngineHarness::make() {
    assembly = std::make_unique<EngineAssembly>(EngineAssembly::Environment{
        .desktop = world.desktop.services(world.activity, world.queues, world.loop),
        .store = *world.store,
        .intent = *world.intent,
        .classifier = classifier,
        .calendar = world.calendar,
        .localizer = world.localizer,
        .diagnostics = world.diagnostics,
    });
    subscriptions_.push_back(assembly->verdictRecorded().subscribe(
        [this](const LadderVerdict& verdict) { verdicts.push_back(verdict); }));
    subscriptions_.push_back(assembly->ambientSampleChecked().subscribe(
        [this](const AmbientSample& sample) { ambientSamples.push_back(sample); }));
    subscriptions_.push_back(assembly->eventRecorded().subscribe(
        [this](const BetaEvent& event) { events.push_back(event); }));
    assembly->setOnInterventionEffects([this](const std::vector<InterventionEffect>& list) {
        effects.push_back(list);
        if (onEffects) onEffects(list);
    });
}

CapabilitySnapshot linuxCapabilities() {
    CapabilitySnapshot snapshot;
    snapshot.states = {
        {CapabilityID::accessibilityObservation, CapabilityAvailability::ready()},
        {CapabilityID::nativeClassifier, CapabilityAvailability::ready()},
    };
    return snapshot;
}

}  // namespace lumivex::testing
