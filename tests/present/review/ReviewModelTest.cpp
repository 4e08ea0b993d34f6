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
    auto subscription = model().onChange([&] { ++told; });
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
        event(now() - static_cast<double>(random() % (29 * 86'400)), kind,
              categories[random() % 4], outcome);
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
