#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QTest>

#include "history/store/StoreFixture.h"
#include "lumivex/present/countdown/NotchCountdownSource.h"
#include "lumivex/present/home/HomeModel.h"
#include "lumivex/present/launcher/LauncherModel.h"
#include "lumivex/present/review/ReviewModel.h"
#include "lumivex/ui/home/HomeCorners.h"
#include "lumivex/ui/home/HomeView.h"
#include "lumivex/ui/review/ReviewView.h"
#include "present/home/HomeFixture.h"
#include "ui/UiTestSupport.h"

namespace lumivex::testing {
namespace {

// Home with its Review pane over a store with history.
class HomeReviewTest : public StoreTest {
  protected:
    HomeReviewTest() { ui::test::application(); }
    ~HomeReviewTest() override { view.reset(); }

    ui::HomeView& show() {
        fs.put(logPath, line(iso(now() - 3600), "doorRaisedOnBudget", 1,
                             ",\"scope\":{\"identifier\":\"sports\",\"kind\":\"category\"}"));
        open();
        defaults->setBool(launcher::LauncherModel::kLauncherOpenedKey, true);
        reviewModel = std::make_unique<review::ReviewModel>(review::ReviewModel::Environment{
            *store, calendar, localizer, loop, [this] { return loop.now(); }});
        model = std::make_unique<home::HomeModel>(home::HomeModel::Environment{
            port, *defaults, loop, countdowns, localizer, calendar, systemLog, false});
        ui::HomeView::Options options;
        options.allowGl = false;
        options.hour = [] { return 12.0; };
        options.reviewModel = reviewModel.get();
        view = std::make_unique<ui::HomeView>(*model, loop, localizer, options);
        view->resize(1200, 800);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Home learns it is on screen one turn after the window is exposed.
        QCoreApplication::processEvents();
        frame(1);
        return *view;
    }
    void frame(double seconds) { loop.advance(seconds); }
    static double opacity(QWidget* w) {
        auto* effect = static_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
        return effect->isEnabled() ? effect->opacity() : 1.0;
    }

    FakeHomePort port;
    NotchCountdownSource countdowns{loop.clock(), localizer};
    std::unique_ptr<review::ReviewModel> reviewModel;
    std::unique_ptr<home::HomeModel> model;
    std::unique_ptr<ui::HomeView> view;
};

TEST_F(HomeReviewTest, ReviewAndTheColumnCrossOverAndTheSkyPansTheReportedHologram) {
    auto& v = show();
    EXPECT_EQ(v.gear()->opacity(), 1) << "the corners came in";
    QTest::mouseClick(v.reviewCorner(), Qt::LeftButton);
    frame(0.1);
    EXPECT_FALSE(v.reviewView()->isVisible()) << "Review waits 0.25 s";
    EXPECT_TRUE(v.column()->isVisible());
    frame(0.3);
    EXPECT_TRUE(v.reviewView()->isVisible());
    EXPECT_TRUE(v.column()->isVisible()) << "both are drawn while they cross";
    EXPECT_GT(opacity(v.reviewView()), 0);
    EXPECT_LT(opacity(v.reviewView()), 1);
    frame(0.3);
    EXPECT_FALSE(v.column()->isVisible());
    EXPECT_EQ(opacity(v.reviewView()), 1);
    ASSERT_TRUE(v.skyInputs().scene.hologram) << "Review reports its chart to the sky";
    EXPECT_EQ(v.skyInputs().scene.hologram->pan, v.homeSky().numbers().pan);

    QTest::keyClick(&v, Qt::Key_Escape);
    frame(0.1);
    EXPECT_TRUE(v.column()->isVisible()) << "the column comes back at once";
    frame(0.4);
    EXPECT_FALSE(v.reviewView()->isVisible());
}

}  // namespace
}  // namespace lumivex::testing
