#include <gtest/gtest.h>

#include "lumivex/present/door/KeysBehindTheDoor.h"

namespace lumivex::door {
namespace {

InterventionPhase doorOver(const std::string& key, InterventionPresentationSurface surface =
                                                       InterventionPresentationSurface::door) {
    InterventionContext context;
    context.target = InterventionTarget(key);
    context.surface = surface;
    return InterventionPhase::choosing(context);
}

const Date t0 = Date::fromUnix(1'800'000'000);

// Keys typed into the page as its door rose (or as a hold put its window away) are not the app's:
// they are dropped for a bounded while, and only while a door is open.
TEST(KeysBehindTheDoor, KeysAreDroppedOnlyWhileADoorIsNewlyOpen) {
    KeysBehindTheDoor keys;
    EXPECT_FALSE(keys.swallows(t0)) << "no door";

    keys.phaseChanged(doorOver("Sports"), t0);
    EXPECT_TRUE(keys.swallows(t0));
    EXPECT_TRUE(keys.swallows(t0 + 2.9));
    EXPECT_FALSE(keys.swallows(t0 + KeysBehindTheDoor::kQuietFor)) << "never deaf for long";
    EXPECT_FALSE(keys.swallows(t0 - 60)) << "a clock set back";

    // The same door published again keeps its start; a door that replaces it starts again.
    keys.phaseChanged(doorOver("Sports"), t0 + 2);
    EXPECT_FALSE(keys.swallows(t0 + 3.5));
    keys.phaseChanged(doorOver("Shopping"), t0 + 3.5);
    EXPECT_TRUE(keys.swallows(t0 + 4));

    keys.phaseChanged(InterventionPhase::watching(), t0 + 4);
    EXPECT_FALSE(keys.swallows(t0 + 4)) << "the door ended";

    keys.phaseChanged(doorOver("Sports", InterventionPresentationSurface::dadi), t0 + 5);
    EXPECT_FALSE(keys.swallows(t0 + 5)) << "the card panel keeps the app's keys";
}

}  // namespace
}  // namespace lumivex::door
