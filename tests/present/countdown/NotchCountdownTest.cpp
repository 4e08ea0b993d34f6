#include <gtest/gtest.h>

#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/countdown/NotchCountdownSource.h"
#include "support/PresenterWorld.h"

namespace lumivex {
namespace {

constexpr double kStart = 1'800'000'000;

class NotchCountdownTest : public ::testing::Test, protected lumivex::testing::PresenterWorld {
  protected:
    NotchCountdownTest() {
        watch = source.changed().subscribe([this](Change) { ++changes; });
    }
    Date at(double seconds) const { return Date::fromUnix(kStart + seconds); }

    NotchCountdownSource source{loop.clock(), localizer};
    int changes = 0;
    Subscription watch;
};

TEST_F(NotchCountdownTest, TimeLeftIsWrittenByGranularity) {
    struct Case {
        NotchCountdown::Granularity granularity;
        double total;
        double observed;
        double readAt;  // seconds after the countdown was made
        const char* text;
    };
    using G = NotchCountdown::Granularity;
    const Case cases[] = {
        {G::seconds, 600, 0, 0, "10:00"},     {G::seconds, 600, 0, 0.5, "10:00"},
        {G::seconds, 600, 0, 1, "9:59"},      {G::seconds, 582, 0, 0, "9:42"},
        {G::seconds, 5, 0, 0, "0:05"},        {G::seconds, 3725, 0, 0, "62:05"},
        {G::seconds, 600, 0, 700, "0:00"},    {G::seconds, 600, 0, -30, "10:00"},
        {G::seconds, 600, 100, 0, "8:20"},    {G::seconds, -20, 0, 0, "0:00"},
        {G::minutes, 840, 0, 0, "14 min"},    {G::minutes, 841, 0, 0, "15 min"},
        {G::minutes, 1, 0, 0, "1 min"},       {G::minutes, 0, 0, 0, "0 min"},
        {G::minutes, 900, 0, 60.5, "14 min"},
    };
    for (const auto& c : cases) {
        const NotchCountdown countdown{"Holding",  "Adult", "Adult",      c.total,
                                       c.observed, at(0),   c.granularity};
        EXPECT_EQ(countdown.time(at(c.readAt), localizer), c.text)
            << c.total << " s read at +" << c.readAt;
    }
}

TEST_F(NotchCountdownTest, SourceBuildsGrantAndHoldLines) {
    source.presentGrant("Social Media", 582);
    source.presentHold("Blocked site", 840);
    ASSERT_TRUE(source.grant() && source.hold());
    EXPECT_EQ(source.grant()->line(at(0), localizer), "Continuing Social Media \u00B7 9:42");
    EXPECT_EQ(source.hold()->line(at(0), localizer), "Holding Flagged site \u00B7 14 min");
    EXPECT_EQ(source.hold()->category, "Blocked site");
    EXPECT_EQ(source.grant()->at, at(0));
    // Readers show the grant while both run.
    EXPECT_EQ(source.current(), source.grant());
}

TEST_F(NotchCountdownTest, NegativeLengthsAndListenerCounts) {
    source.presentHold("Adult", -5);
    EXPECT_EQ(source.hold()->total, 0);
    source.presentGrant("Adult", -5);
    EXPECT_EQ(source.grant()->total, -5);
    EXPECT_EQ(source.grant()->time(at(0), localizer), "0:00");
    EXPECT_EQ(changes, 2);

    // The same grant twice is told twice.
    source.presentGrant("Adult", 600);
    source.presentGrant("Adult", 600);
    EXPECT_EQ(changes, 4);

    source.retireHold();
    source.retireHold();
    source.retireGrant();
    source.retireGrant();
    EXPECT_EQ(changes, 6);
    EXPECT_FALSE(source.current());
}

TEST_F(NotchCountdownTest, RestartsDwellOnlyForANewStateOrTarget) {
    using G = NotchCountdown::Granularity;
    const NotchCountdown adultGrant{"Continuing", "Adult", "Adult", 600, 0, at(0), G::seconds};
    NotchCountdown adultGrantAgain = adultGrant;
    adultGrantAgain.total = 300;
    adultGrantAgain.at = at(40);
    const NotchCountdown adultHold{"Holding", "Adult", "Adult", 900, 0, at(0), G::minutes};
    NotchCountdown gamblingGrant = adultGrant;
    gamblingGrant.category = "Gambling";

    EXPECT_FALSE(NotchCountdown::restartsDwell(std::nullopt, std::nullopt));
    EXPECT_TRUE(NotchCountdown::restartsDwell(std::nullopt, adultGrant));
    EXPECT_FALSE(NotchCountdown::restartsDwell(adultGrant, adultGrantAgain));
    EXPECT_TRUE(NotchCountdown::restartsDwell(adultGrant, adultHold));
    EXPECT_TRUE(NotchCountdown::restartsDwell(adultGrant, gamblingGrant));
    EXPECT_FALSE(NotchCountdown::restartsDwell(adultGrant, std::nullopt));
}

}  // namespace
}  // namespace lumivex
