#include <gtest/gtest.h>

#include "lumivex/model/Intent.h"
#include "tests/present/launcher/LauncherFixture.h"

namespace lumivex::launcher::testing {
namespace {

using MotionKind = LauncherModel::MotionKind;

class LauncherMotion : public LauncherTest {
  protected:
    void SetUp() override {
        LauncherTest::SetUp();
        const Date t = Date::fromReference(700'000'000);
        useModes({modeNamed("a", {}, {}, t + 3), modeNamed("b", {}, {}, t + 2),
                  modeNamed("c", {}, {}, t + 1)},
                 "a");
    }

    // Counts frames and notes what was active when each motion began.
    void watch() {
        subscriptions.push_back(model().changed().subscribe([this](Change change) {
            if (change == Change::motionStart) {
                started.push_back(model().startingMotion());
                activeAtStart.push_back(intent().activeModeID());
                openAtStart.push_back(model().isOpen());
            } else if (change == Change::motion) {
                ++frames;
            }
        }));
    }

    std::vector<Subscription> subscriptions;
    std::vector<MotionKind> started;
    std::vector<std::string> activeAtStart;
    std::vector<bool> openAtStart;
    int frames = 0;
};

TEST_F(LauncherMotion, ASelectedNameTravelsIntoTheHeadingWithTheLauncherMotion) {
    watch();
    model().openLauncher();
    model().select("c");
    // Told before the selection changed, so the rows could still be seen where they were.
    ASSERT_EQ(started, std::vector<MotionKind>{MotionKind::nameMove});
    EXPECT_EQ(activeAtStart.front(), "a");
    EXPECT_EQ(model().nameMove(), (LauncherModel::NameMove{"c", "a", true}));
    EXPECT_EQ(model().nameMoveProgress(), 0);

    // Ease-in-out over 0.28 s: slow at first, half way at half time.
    loop.advance(0.07);
    EXPECT_GT(model().nameMoveProgress(), 0);
    EXPECT_LT(model().nameMoveProgress(), 0.25);
    loop.advance(0.07);
    EXPECT_NEAR(model().nameMoveProgress(), 0.5, 0.02);
    const int midway = frames;
    EXPECT_GE(midway, 7);
    loop.advance(0.14);
    EXPECT_EQ(model().nameMove(), std::nullopt);
    EXPECT_EQ(model().nameMoveProgress(), 1);
    // Nothing more once it has ended.
    const int ended = frames;
    loop.advance(1);
    EXPECT_EQ(frames, ended);
}

TEST_F(LauncherMotion, UnderReduceMotionTheNameFadesInTheShorterTime) {
    model().setReduceMotion(true);
    model().select("b");
    EXPECT_EQ(model().nameMove(), (LauncherModel::NameMove{"b", "a", false}));
    loop.advance(0.19);
    EXPECT_TRUE(model().nameMove().has_value());
    loop.advance(0.02);
    EXPECT_EQ(model().nameMove(), std::nullopt);
}

TEST_F(LauncherMotion, OnlyAChangeOfModeMovesANameAndANewSelectionStartsOver) {
    watch();
    model().select("a");        // already selected
    model().select("missing");  // no such mode
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(model().nameMove(), std::nullopt);

    model().select("b");
    loop.advance(0.2);
    model().select("c");
    EXPECT_EQ(model().nameMove(), (LauncherModel::NameMove{"c", "b", true}));
    EXPECT_EQ(model().nameMoveProgress(), 0);
    loop.advance(0.2);
    EXPECT_TRUE(model().nameMove().has_value());
    loop.advance(0.1);
    EXPECT_EQ(model().nameMove(), std::nullopt);
}

TEST_F(LauncherMotion, TheColumnSwitchesWhenAFocusStartsOrEndsButNotOnAPause) {
    watch();
    model().openLauncher();
    struct Step {
        AppState state;
        std::optional<bool> toReadout;  // none: no switch
    };
    const std::vector<Step> steps{{AppState::watching, true},
                                  {AppState::paused, std::nullopt},
                                  {AppState::watching, std::nullopt},
                                  {AppState::idle, false}};
    for (const auto& step : steps) {
        started.clear();
        host.stateValue = step.state;
        host.publish();
        if (!step.toReadout) {
            EXPECT_TRUE(started.empty());
            continue;
        }
        ASSERT_EQ(started, std::vector<MotionKind>{MotionKind::contentSwitch});
        EXPECT_EQ(model().contentSwitch(), (LauncherModel::ContentSwitch{*step.toReadout}));
        loop.advance(0.14);
        EXPECT_NEAR(model().contentSwitchProgress(), 0.5, 0.02);
        loop.advance(0.14);
        EXPECT_EQ(model().contentSwitch(), std::nullopt);
    }
    // The first switch began while the launcher that shows it was still open.
    EXPECT_TRUE(openAtStart.front());
}

}  // namespace
}  // namespace lumivex::launcher::testing
