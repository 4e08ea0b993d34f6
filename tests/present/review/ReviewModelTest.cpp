#include <random>

#include "ReviewFixture.h"

namespace lumivex::testing {
namespace {

using namespace lumivex::review;

class ReviewModelTest : public ReviewTest {
  protected:
    ReviewModel& model() {
        if (!model_) {
            model_ = std::make_unique<ReviewModel>(ReviewModel::Environment{
                *store, calendar, localizer, loop, [this] { return loop.now(); }});
        }
        return *model_;
    }
    void reset() { model_.reset(); }

  private:
    std::unique_ptr<ReviewModel> model_;
};

TEST_F(ReviewModelTest, OpensOnThirtyDaysAndPageOne) {
    event(daysAgo(1), "doorRaisedOnBudget");
    openWithHistory();
    EXPECT_EQ(model().range(), ReviewRange::thirty);
    EXPECT_EQ(model().page(), 0);
    model().showPage(1);
    EXPECT_EQ(model().page(), 1);
}

TEST_F(ReviewModelTest, WithoutHistoryThereIsOnePageAndNoFigures) {
    // A notice older than the 90 days the counts keep is gone.
    storeAggregates({{calendar.startOfDay(daysAgo(91)), BetaEventKind::doorRaisedOnBudget,
                      std::nullopt, std::nullopt, 2}});
    open();
    const auto& snapshot = model().snapshot();
    EXPECT_FALSE(snapshot.hasHistory);
    EXPECT_TRUE(snapshot.days.bars.empty());
    model().showPage(1);
    EXPECT_EQ(model().page(), 0);
}

TEST_F(ReviewModelTest, ThePersistenceWarningComesBeforeTheLoadWarning) {
    StoreTest::fs.put(logPath, "not json\n");
    open();
    ASSERT_TRUE(loadWarning());
    EXPECT_EQ(model().snapshot().warning, loadWarning());
    StoreTest::fs.failures().diskFull = true;
    record(BetaEventKind::doorRaisedOnBudget);
    ASSERT_TRUE(persistenceWarning());
    EXPECT_EQ(model().snapshot().warning, persistenceWarning());
}

TEST_F(ReviewModelTest, StoreChangesAreToldOnceOnTheNextTurn) {
    open();
    int told = 0;
    auto subscription = model().changed().subscribe([&](Change) { ++told; });
    record(BetaEventKind::doorRaisedOnBudget);
    record(BetaEventKind::leftTarget, EventScope::category(CoarseCategoryID::adult),
           BetaEventOutcome::leftTarget);
    EXPECT_EQ(told, 0);
    loop.runUntilIdle();
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(model().snapshot().hasHistory);
    EXPECT_EQ(model().snapshot().days.timesLeft, 1);
    model().setRange(ReviewRange::seven);
    model().setRange(ReviewRange::seven);
    EXPECT_EQ(told, 2);
}

// The kept snapshot must always equal the one computed afresh: after new events, a change of
// range, of day, of time zone, and as notices leave the hour ring's 30-day window.
TEST_F(ReviewModelTest, TheKeptSnapshotEqualsAFreshOne) {
    std::mt19937 random(7);
    const char* kinds[] = {"doorRaisedOnBudget", "ambientHoldPresented", "leftTarget",
                           "doorRaisedOnFirstContact", "continuedIntentionally"};
    const char* categories[] = {"adult", "sports", "socialMedia", "blockedApp"};
    for (int i = 0; i < 300; ++i) {
        const std::string kind = kinds[random() % 5];
        const std::string outcome = kind == "leftTarget"               ? "leftTarget"
                                    : kind == "continuedIntentionally" ? "continuedIntentionally"
                                                                       : "";
        event(now() - static_cast<double>(random() % (29 * 86'400)), kind, categories[random() % 4],
              outcome);
    }
    storeAggregates({{calendar.startOfDay(daysAgo(70)), BetaEventKind::doorRaisedOnScatter,
                      EventScope::category(CoarseCategoryID::shopping), std::nullopt, 6}});
    openWithHistory();
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        const auto kept = model().snapshot();
        EXPECT_EQ(kept, ReviewModel::compute(*store, model().range(), now(), calendar, localizer,
                                             "en_US"));
    };
    check("first");
    model().setRange(ReviewRange::seven);
    check("range");
    model().setRange(ReviewRange::ninety);
    check("range again");
    record(BetaEventKind::doorRaisedOnBudget, EventScope::category(CoarseCategoryID::sports));
    check("new event");
    calendar.setTimeZone("Asia/Tokyo");
    check("time zone");
    for (int hour = 0; hour < 24 * 3; ++hour) {
        loop.virtualClock().jumpWall(3600);
        check("an hour later");
    }
    model().setRange(ReviewRange::thirty);
    loop.virtualClock().jumpWall(20 * 86'400.0);
    check("weeks later");
}

}  // namespace
}  // namespace lumivex::testing

namespace lumivex::testing {
namespace {

using namespace lumivex::review;

TEST_F(ReviewTest, NightsAreTheThirtyDaysBeforeToday) {
    event(daysAgo(1), "guardArmedDay");  // yesterday: recorded and lit
    event(daysAgo(0), "guardArmedDay");  // today: never in the strip
    event(daysAgo(2), "doorRaisedOnBudget");
    openWithHistory();
    const auto snapshot = compute();
    EXPECT_EQ(snapshot.nightsCounted & (1u << 29), 1u << 29);
    EXPECT_EQ(snapshot.nightsMarked & (1u << 29), 1u << 29);
    EXPECT_EQ(snapshot.nightsCounted >> 30, 0u);

    const auto sky = ReviewModel::hologram(snapshot, 0.5);
    EXPECT_EQ(sky.pan, 0.5);
    EXPECT_EQ(sky.nightsMarked, snapshot.nightsMarked);
    ASSERT_EQ(sky.bars.size(), 30u);
    EXPECT_EQ(sky.bars[27], (Float4{1, 0, 0, 0}));
    EXPECT_TRUE(sky.hours.empty());       // one notice is no pattern
    EXPECT_TRUE(sky.categories.empty());  // it has no category
}

TEST_F(ReviewTest, NoRecordedNightLeavesTheMasksEmpty) {
    event(daysAgo(0), "doorRaisedOnBudget", "sports");
    events(5, daysAgo(0, 3), "doorRaisedOnBudget", "adult");
    openWithHistory();
    const auto snapshot = compute();
    EXPECT_EQ(snapshot.nightsCounted, 0u);
    const auto sky = ReviewModel::hologram(snapshot, 0);
    EXPECT_EQ(sky.hours.size(), 12u);
    EXPECT_EQ(sky.categories, (std::vector<float>{5.0f / 6.0f, 1.0f / 6.0f}));
}

TEST_F(ReviewTest, TheFirstLitReadingIsRememberedOnce) {
    event(daysAgo(1), "guardArmedDay");
    event(daysAgo(1), "doorRaisedOnBudget");
    openWithHistory();
    ReviewModel model({*store, calendar, localizer, loop, [this] { return loop.now(); }});
    int writes = 0;
    auto watch = defaults->onChange(NurtureMoon::kFirstMarkLandedKey, [&] { ++writes; });
    EXPECT_TRUE(model.nurtureReading().everMarked);
    EXPECT_EQ(defaults->boolean(NurtureMoon::kFirstMarkLandedKey), true);
    model.nurtureReading();
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(model.hologram().has_value());
}

}  // namespace
}  // namespace lumivex::testing
