#include <gtest/gtest.h>

#include "lumivex/present/countdown/NotchCountdownSource.h"
#include "lumivex/present/home/HomeWording.h"
#include "lumivex/theme/SkyLayout.h"
#include "lumivex/theme/SkyLook.h"
#include "support/PresenterWorld.h"

namespace lumivex::testing {
namespace {

using namespace lumivex::home;

TEST(HomeGeometry, MoonBottomFollowsTheWindowHeight) {
    struct Case {
        Size size;
        Insets insets;
        double moonBottom;
    };
    const Case cases[] = {
        // 0.14 × 900 = 126; top = max(220.5, 152) − 126 = 94.5; bottom = 94.5 + 252.
        {{1440, 900}, {}, 346.5},
        // Short: r holds at 60; max(0.245 H, 86) + 60 − inset top.
        {{800, 300}, {28, 0, 0, 0}, std::max(0.245 * 328, 86.0) + 60 - 28},
        // Tall: r holds at 136.
        {{800, 1200}, {}, 0.245 * 1200 + 136},
    };
    for (const auto& c : cases) {
        const auto g = columnGeometry(c.size, c.insets);
        EXPECT_DOUBLE_EQ(g.moonBottom, c.moonBottom) << c.size.height;
        EXPECT_EQ(g.paneSize, c.size);
        EXPECT_EQ(g.insets, c.insets);
    }
}

TEST(HomeGeometry, TextsGrowBetween560And1004Points) {
    EXPECT_DOUBLE_EQ(textScale(400), 0);
    EXPECT_DOUBLE_EQ(textScale(560), 0);
    EXPECT_DOUBLE_EQ(15 + textScale(782), 15.5);
    EXPECT_DOUBLE_EQ(textScale(1004), 1);
    EXPECT_DOUBLE_EQ(textScale(2000), 1);
}

TEST(HomeGeometry, ANarrowAreaGivesAZeroWidthPane) {
    const Rect rect = moonTargetRect({100, 600}, {0, 80, 0, 80}, false);
    const Rect expected = HeroSky::moonRect({0, 600}, 0, 80, 0);
    EXPECT_DOUBLE_EQ(rect.origin.x, expected.origin.x + 80);
    EXPECT_DOUBLE_EQ(rect.size.width, expected.size.width);
}

TEST(HomeColourScheme, LightOnlyAboveTheThresholdWithTheSkyDrawn) {
    EXPECT_EQ(colourScheme(true, 12, false), Theme::Appearance::light);
    EXPECT_EQ(colourScheme(true, 0, false), Theme::Appearance::dark);
    // Review turns noon to the night look.
    EXPECT_EQ(colourScheme(true, 12, true), Theme::Appearance::dark);
    // No drawn sky: dark at every hour.
    for (double hour : {0.0, 6.0, 12.0, 18.0})
        EXPECT_EQ(colourScheme(false, hour, false), Theme::Appearance::dark);
    // The test is strictly greater: find an hour whose luminance sits at the threshold's edge and
    // check the scheme agrees with `>` on both sides of it.
    for (double hour = 4; hour < 9; hour += 0.01) {
        const float l = HeroSky::relativeLuminance(HeroSky::look(hour).horizonHex);
        EXPECT_EQ(colourScheme(true, hour, false) == Theme::Appearance::light, l > 0.19f) << hour;
    }
}

class HomeWordingTest : public ::testing::Test, protected PresenterWorld {
  protected:
    NotchCountdownSource countdowns{loop.clock(), localizer};
};

TEST_F(HomeWordingTest, StatusLineTable) {
    const Date now = loop.now();
    HomeState idle;
    idle.alwaysOnLine = "Always on \xC2\xB7 Adult";
    idle.activeModeName = "Deep work";
    EXPECT_EQ(statusLineText(idle, countdowns, now, localizer, calendar), idle.alwaysOnLine);
    EXPECT_FALSE(statusLineTicks(idle));

    HomeState running = idle;
    running.state = AppState::watching;
    EXPECT_EQ(statusLineText(running, countdowns, now, localizer, calendar), "Deep work")
        << "watching without a known start shows the running label, fixed";
    EXPECT_FALSE(statusLineTicks(running));

    running.guardStartedAt = now - 65;
    running.currentFocus = "Write the report & send";
    EXPECT_EQ(statusLineText(running, countdowns, now, localizer, calendar),
              "1:05 \xC2\xB7 Write the report & send");
    EXPECT_TRUE(statusLineTicks(running));
    running.guardEndsAt = now + 600;
    EXPECT_EQ(statusLineText(running, countdowns, now, localizer, calendar),
              "10:00 \xC2\xB7 Write the report & send");

    HomeState paused = running;
    paused.state = AppState::paused;
    EXPECT_EQ(statusLineText(paused, countdowns, now, localizer, calendar), "Focus paused");
    EXPECT_FALSE(statusLineTicks(paused)) << "a paused Focus with a known start shows no clock";

    // A grant reported before the source holds it falls through to the Focus wording.
    HomeState granted = running;
    granted.intentionalUseEndsAt = now + 300;
    EXPECT_EQ(statusLineText(granted, countdowns, now, localizer, calendar),
              "10:00 \xC2\xB7 Write the report & send");
    // A grant and a hold at once: the grant's countdown.
    countdowns.presentHold("adult", 900);
    countdowns.presentGrant("adult", 300);
    granted.holdRunning = true;
    EXPECT_EQ(statusLineText(granted, countdowns, now, localizer, calendar),
              countdowns.grant()->line(now, localizer));
    EXPECT_TRUE(statusLineTicks(granted));

    // Paused during a Continue: the pause is said, not the grant counting down.
    HomeState pausedGrant = granted;
    pausedGrant.state = AppState::paused;
    pausedGrant.pausedUntil = now + 900;
    EXPECT_EQ(statusLineText(pausedGrant, countdowns, now, localizer, calendar),
              "Focus paused \xC2\xB7 resumes " + localizer.shortTime(now + 900, calendar));
    EXPECT_FALSE(statusLineTicks(pausedGrant));

    // A door waiting for an answer is said before any countdown or readout, and goes with it.
    for (HomeState waiting : {idle, running, paused, granted}) {
        waiting.choosing = true;
        waiting.choosingOnDoor = true;
        waiting.doorWaiting = "Shopping";
        EXPECT_EQ(statusLineText(waiting, countdowns, now, localizer, calendar),
                  "The door for Shopping waits for your answer.");
    }
}

// Several holds at once: the status line counts down one, a quiet row names the rest.
TEST_F(HomeWordingTest, EveryHeldTargetIsSaid) {
    HomeState s;
    s.state = AppState::watching;
    const auto holdsRow = [&](const HomeState& state) -> std::optional<std::string> {
        for (const auto& row : banners(state, true, localizer, calendar))
            if (row.kind == BannerKind::holds) return row.text;
        return std::nullopt;
    };
    s.holdRunning = true;
    s.heldTargets = {"Social Media"};
    EXPECT_EQ(holdsRow(s), std::nullopt) << "one hold: the status line says it";
    s.heldTargets = {"Social Media", "Games & Gaming", "news.example"};
    EXPECT_EQ(holdsRow(s), "Also held: Games & Gaming, news.example");
    s.intentionalUseEndsAt = loop.now() + 300;
    EXPECT_EQ(holdsRow(s), "Held: Social Media, Games & Gaming, news.example");
}

TEST_F(HomeWordingTest, BannersShowInOrderWhileTheirConditionsHold) {
    auto kinds = [&](const HomeState& s, bool trusted) {
        std::vector<BannerKind> out;
        for (const auto& b : banners(s, trusted, localizer, calendar)) out.push_back(b.kind);
        return out;
    };
    HomeState s;
    EXPECT_EQ(kinds(s, true), std::vector<BannerKind>{});
    EXPECT_EQ(kinds(s, false), std::vector<BannerKind>{BannerKind::accessibility});
    s.capabilityNotice = "Screen text is not readable.";
    s.intentionalUseEndsAt = loop.now() + 300;
    EXPECT_EQ(kinds(s, true), std::vector<BannerKind>{})
        << "capability and grant rows need watching";
    s.state = AppState::paused;
    EXPECT_EQ(kinds(s, false), std::vector<BannerKind>{});
    s.state = AppState::watching;
    s.notice = "Something & more";
    s.lostAccess = {PermissionCapability::screenRecording()};
    s.health = "Event history could not be saved.";
    EXPECT_EQ(kinds(s, false), (std::vector<BannerKind>{BannerKind::notice, BannerKind::lostAccess,
                                                        BannerKind::health, BannerKind::capability,
                                                        BannerKind::intentionalUse}))
        << "watching hides the accessibility suggestion";

    const auto rows = banners(s, false, localizer, calendar);
    EXPECT_EQ(rows[0].text, "Something & more");
    EXPECT_EQ(rows[0].symbol, Symbol::exclamationmarkArrowCirclepath);
    EXPECT_EQ(rows[0].tone, BannerTone::warning);
    ASSERT_EQ(rows[1].actions.size(), 1u);
    EXPECT_EQ(rows[1].actions[0].title, "Allow Screen Capture\xE2\x80\xA6");
    EXPECT_EQ(rows[4].actions.at(0).kind, BannerActionKind::endContinue);
    EXPECT_EQ(rows[4].actions.at(0).title, "End Continue");

    s.notice = "Your Focus came back on when Lumivex started again.";
    const auto known = banners(s, false, localizer, calendar).at(0);
    EXPECT_EQ(known.symbol, Symbol::checkmarkShield);
    EXPECT_EQ(known.tone, BannerTone::calm);
}

TEST(HomeGuardDot, Table) {
    struct Case {
        AppState state;
        bool ambient, reduceMotion, skyPaused;
        GuardDot::Ink ink;
        bool breathing;
    };
    const Case cases[] = {
        {AppState::watching, false, false, false, GuardDot::Ink::watching, true},
        {AppState::idle, true, false, false, GuardDot::Ink::alwaysOn, true},
        {AppState::idle, true, true, false, GuardDot::Ink::alwaysOn, false},
        {AppState::idle, true, false, true, GuardDot::Ink::alwaysOn, false},
        {AppState::paused, false, false, false, GuardDot::Ink::unarmed, false},
        {AppState::paused, true, false, false, GuardDot::Ink::alwaysOn, true},
    };
    for (const auto& c : cases) {
        HomeState s;
        s.state = c.state;
        s.ambientArmed = c.ambient;
        const auto dot = guardDot(s, c.reduceMotion, c.skyPaused);
        EXPECT_EQ(dot.ink, c.ink);
        EXPECT_EQ(dot.breathing, c.breathing);
        EXPECT_EQ(dot.armed, c.ink != GuardDot::Ink::unarmed);
    }
}

TEST(HomeBuildIdentity, MissingValuesReadAsQuestionMarks) {
    EXPECT_EQ(buildIdentity("1.4.2", "3f2c1ab"), "1.4.2 \xC2\xB7 3f2c1ab");
    EXPECT_EQ(buildIdentity("1.4.2", std::nullopt), "1.4.2 \xC2\xB7 ?");
    EXPECT_EQ(buildIdentity(std::nullopt, std::nullopt), "? \xC2\xB7 ?");
}

TEST_F(HomeWordingTest, ExplanationOpensByTheShownReading) {
    NurtureMoon::Reading r;
    EXPECT_TRUE(recordExplanation(r, localizer).starts_with("No lit days recorded yet.\n\n"));
    r.everMarked = true;
    EXPECT_TRUE(recordExplanation(r, localizer)
                    .starts_with("No lit days in this window, so the moon is barely lit."));
    r.marks = 30;
    EXPECT_TRUE(recordExplanation(r, localizer).starts_with("The moon is fully lit."));
    EXPECT_NE(recordExplanation(r, localizer).find("up to 30 within 90 calendar days"),
              std::string::npos);
    r.marks = 12;
    EXPECT_EQ(recordCaption(r, localizer), "12 of 30");
    EXPECT_EQ(moonLitLine(r, localizer), "12 of 30 days lit");
}

}  // namespace
}  // namespace lumivex::testing
