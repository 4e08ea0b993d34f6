#include <gtest/gtest.h>

#include <vector>

#include "lumivex/observation/CapabilitySnapshotBuilder.h"
#include "lumivex/platform/loop/ManualLoop.h"

namespace lumivex {
namespace {

using A = CapabilityAvailability;
using State = PermissionState;

TEST(PermissionStateMapping, EachStateHasOneAvailability) {
    const std::vector<std::pair<State, A>> table = {
        {State::granted(), A::ready()},
        {State::notRequested(), A::needsConsent()},
        {State::denied(), A::denied()},
        {State::unsupported("No display to capture"), A::unavailable()},
        {State::degraded("Checking access"), A::failed("Checking access")},
    };
    for (const auto& [state, availability] : table) {
        EXPECT_EQ(capabilityAvailability(state), availability) << caseName(state.kind());
    }
}

class CapabilitySnapshotBuilderTest : public ::testing::Test {
  protected:
    CapabilitySnapshotBuilderTest() {
        functions.screenProbe = [this] { return screen; };
    }

    ManualLoop loop;
    LoopWorkQueues queues{loop};
    MemoryDefaults defaults;
    CatalogLocalizer localizer;
    PermissionCoordinator::Functions functions;
    State screen = State::notRequested();
};

TEST_F(CapabilitySnapshotBuilderTest, MapsEverySource) {
    PermissionCoordinator coordinator(loop, queues, defaults, localizer, functions);
    coordinator.retry(PermissionCapability::screenRecording());
    loop.runUntilIdle();

    const auto snapshot =
        buildCapabilitySnapshot(coordinator, true, ClassifierHealth{true, ""}, localizer);
    EXPECT_EQ(snapshot, (CapabilitySnapshot{{
                            {CapabilityID::accessibilityObservation, A::ready()},
                            {CapabilityID::screenObservation, A::needsConsent()},
                            {CapabilityID::nativeClassifier, A::ready()},
                        }}));
    EXPECT_TRUE(snapshot.addressReady());

    const auto untrusted =
        buildCapabilitySnapshot(coordinator, false, ClassifierHealth{true, ""}, localizer);
    EXPECT_EQ(*untrusted.availability(CapabilityID::accessibilityObservation), A::needsConsent());
    EXPECT_FALSE(untrusted.addressReady());
}

TEST_F(CapabilitySnapshotBuilderTest, ClassifierFailureCarriesTheClassifiersOwnReason) {
    PermissionCoordinator coordinator(loop, queues, defaults, localizer, functions);
    const auto failed = [&](const ClassifierHealth& health) {
        return *buildCapabilitySnapshot(coordinator, true, health, localizer)
                    .availability(CapabilityID::nativeClassifier);
    };
    EXPECT_EQ(failed({false, "The native head could not be read"}),
              A::failed("The native head could not be read"));
    EXPECT_EQ(failed({false, ""}), A::failed("Classifier unavailable"));
    EXPECT_EQ(failed({false, " \n"}), A::failed("Classifier unavailable"));
    EXPECT_EQ(failed({true, "stale reason"}), A::ready());
}

}  // namespace
}  // namespace lumivex
