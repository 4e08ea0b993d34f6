#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>

#include "lumivex/ui/home/HomeView.h"
#include "lumivex/ui/sky/HeroSkyView.h"
#include "present/home/HomeFixture.h"
#include "ui/UiTestSupport.h"

// Home on a real X server: a window wholly covered by another is not visible, though it stays
// mapped and exposed, and its sky stops drawing and nothing of Home ticks; uncovered, it draws
// and ticks again.

namespace lumivex::testing {
namespace {

class CoveredHome : public HomeTest {
  protected:
    CoveredHome() { ui::test::application(); }
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "covering is told by the X server";
    }
};

TEST_F(CoveredHome, ACoveredWindowPausesTheSkyAndAnUncoveredOneRunsIt) {
    make();
    ui::HomeView::Options options;
    options.hour = [] { return 12.0; };
    ui::HomeView view(*model, loop, localizer, std::move(options));
    view.setGeometry(100, 100, 800, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->windowVisible(); }));
    // A running Focus, whose clock ticks on the status line.
    auto state = model->state();
    state.ambientArmed = true;
    state.state = AppState::watching;
    state.guardStartedAt = loop.now() - 5;
    state.currentFocus = "Notes";
    model->setState(state);
    ui::test::processEvents();
    ASSERT_TRUE(view.statusTicking());

    QWidget cover;
    cover.setGeometry(50, 50, 1000, 800);
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->windowVisible(); }))
        << "wholly covered, the window cannot be seen";
    EXPECT_TRUE(model->skyPaused());
    EXPECT_TRUE(view.windowHandle()->isExposed()) << "though Qt still calls it exposed";
    // Its timers stop as the view hears of it, which may be a turn of the loop later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.anyTimerRunning(); }))
        << "a covered Home ticks nothing";
    EXPECT_FALSE(view.sky()->framesRunning());

    // Half uncovered is visible again.
    cover.setGeometry(500, 50, 600, 800);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->windowVisible(); }));
    EXPECT_TRUE(view.statusTicking()) << "seen again, the Focus's clock ticks again";
    cover.hide();
    ui::test::processEvents();
    EXPECT_TRUE(model->windowVisible());

    // Minimised, it ticks nothing either.
    view.showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->windowVisible(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.anyTimerRunning(); }));
    view.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->windowVisible(); }));
    EXPECT_TRUE(view.statusTicking());
}

}  // namespace
}  // namespace lumivex::testing
