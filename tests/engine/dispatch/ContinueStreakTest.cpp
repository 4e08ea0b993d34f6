// The rising friction of Continue: the dispatcher counts a grant at the door as it takes it and
// stores the streak first; the card's grants are not counted.
#include <algorithm>

#include "DispatchFixture.h"

namespace lumivex::testing {
namespace {

using Kind = StoredScopedState::Kind;

const EventScope kSocialScope = EventScope::category(CoarseCategoryID::socialMedia);
constexpr const char* kFile = "/config/lumivex/lumivex.json";

class ContinueStreakTest : public DispatchTest {
  protected:
    std::vector<InterventionEffect> grantAt(InterventionPresentationSurface surface,
                                            std::string reason = "continued") {
        return handle(
            InterventionAction::continueIntentionally(std::move(reason), now(), 600, surface));
    }
    std::int64_t count(const std::string& key = "Social Media") const {
        return dispatcher->continueTypedTierCount(key, now());
    }
    std::vector<StoredScopedState> streakRows() const { return rows(Kind::continueGrantStreak); }
};

TEST_F(ContinueStreakTest, ADoorGrantIsCountedOnceAndItsStreakStoredBeforeItTakesEffect) {
    // What the rows held when the grant was published.
    std::vector<StoredScopedState> rowsAtGrant;
    const auto watch = fields->intentionalUseStatus.subscribeDidChange(
        [&](const std::optional<IntentionalUseStatus>& grant) {
            if (grant) rowsAtGrant = streakRows();
        });
    openDoor(kSocial);
    grantAt(InterventionPresentationSurface::door);

    ASSERT_TRUE(policy().intentionalUseSession);
    ASSERT_EQ(rowsAtGrant.size(), 1u);
    const StoredScopedState row = rowsAtGrant.front();
    EXPECT_EQ(row.scope, kSocialScope);
    EXPECT_EQ(row.count, 1);
    EXPECT_EQ(row.startedAt, at(0));
    EXPECT_EQ(row.checkpointAt, at(0));
    EXPECT_EQ(row.expiresAt, at(0));
    EXPECT_EQ(count(), 1) << "one grant, counted once";

    // The next door grant replaces the row under the same id; the count asks a typed reason.
    loop.advance(600);
    openDoor(kSocial);
    grantAt(InterventionPresentationSurface::door);
    ASSERT_EQ(streakRows().size(), 1u);
    EXPECT_EQ(streakRows().front().id, row.id);
    EXPECT_EQ(streakRows().front().count, 2);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(frictionFor(count()), ContinueFriction::typed);
    EXPECT_EQ(count("News & Media"), 0) << "another target has its own count";
}

TEST_F(ContinueStreakTest, OnlyDoorGrantsThePolicyTakesAreCounted) {
    // The card's grant takes effect but raises no friction at the door.
    openDoor(kSocial, InterventionPresentationSurface::dadi);
    grantAt(InterventionPresentationSurface::dadi);
    EXPECT_TRUE(policy().intentionalUseSession);
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(streakRows().empty());

    // A door grant without a reason is refused, and one with no choice open goes nowhere.
    handle(InterventionAction::intentionalUseEnded(kSocial, now()));
    openDoor(kSocial);
    grantAt(InterventionPresentationSurface::door, " \n ");
    EXPECT_TRUE(fields->interventionPhase.get().isChoosing());
    handle(InterventionAction::leave(std::nullopt, now()));
    grantAt(InterventionPresentationSurface::door);
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(streakRows().empty());
}

TEST_F(ContinueStreakTest, TheStreakSurvivesARelaunchButTheDaysCountDoesNot) {
    openDoor(kSocial);
    grantAt(InterventionPresentationSurface::door);
    loop.advance(601);  // the grant has run out: a door may rise again
    openDoor(kSocial);
    grantAt(InterventionPresentationSurface::door);
    ASSERT_EQ(streakRows().front().count, 2);

    loop.advance(600);
    relaunch();
    EXPECT_EQ(count(), 0);
    openDoor(kSocial);
    grantAt(InterventionPresentationSurface::door);
    EXPECT_EQ(streakRows().front().count, 3);
    EXPECT_EQ(count(), 1);

    // More than an hour later a relaunch finds the streak run out.
    loop.advance(3601);
    relaunch();
    openDoor(kSocial);
    grantAt(InterventionPresentationSurface::door);
    ASSERT_EQ(streakRows().size(), 1u);
    EXPECT_EQ(streakRows().front().count, 1);
}

TEST_F(ContinueStreakTest, AStreakThatCannotBeStoredLeavesAWarningAndTheGrantStands) {
    FileDefaults files{fs, kFile};
    storeDefaults = &files;
    relaunch();
    openDoor(kSocial);
    ASSERT_FALSE(fields->health.get());

    fs.failures().rename = true;
    const auto effects = grantAt(InterventionPresentationSurface::door);
    EXPECT_TRUE(fields->health.get()) << "the failed write is a health warning";
    EXPECT_TRUE(policy().intentionalUseSession) << "protection goes on with the grant";
    EXPECT_TRUE(fields->intentionalUseStatus.get());
    EXPECT_TRUE(std::ranges::any_of(effects, [](const InterventionEffect& e) {
        return e.as<InterventionEffect::IntentionalUseStarted>() != nullptr;
    }));
    EXPECT_EQ(count(), 1) << "the count in memory still rises";

    // A later write that lands stores the streak.
    fs.failures().rename = false;
    loop.advance(601);
    openDoor(kSocial);
    grantAt(InterventionPresentationSurface::door);
    ASSERT_EQ(streakRows().size(), 1u);
    EXPECT_EQ(streakRows().front().count, 2);
    EXPECT_TRUE(FileDefaults(fs, kFile).object(BetaEventStore::kScopedStateKey));

    storeDefaults = &defaults;
    relaunch();  // the store lets go of the file's settings before they go
}

}  // namespace
}  // namespace lumivex::testing
