#include <gtest/gtest.h>

#include <vector>

#include "lumivex/engine/policy/OutcomeTracker.h"

namespace lumivex {
namespace {

using Events = std::vector<OutcomeEvent>;
using R = OutcomeWindowResult;
using F = ObservationFreshness;
using P = TargetPresence;

const Date t = Date::fromUnix(1'800'000'000);
const InterventionTarget adult("Adult");

class OutcomeTrackerTest : public testing::Test {
  protected:
    // A fresh observation of the left target, captured and received at t + offset.
    Events seen(TimeInterval offset, P presence = P::absent) {
        return tracker.observe(adult, presence, F::fresh, t + offset, t + offset);
    }
    // Fresh absent observations every `step` seconds from `from` to `to`, none closing anything.
    void watch(TimeInterval from, TimeInterval to, TimeInterval step) {
        for (TimeInterval s = from; s <= to; s += step) ASSERT_TRUE(seen(s).empty()) << s;
    }

    OutcomeTracker tracker;
};

TEST_F(OutcomeTrackerTest, StartOpensA600SecondWindowAndANewLeaveClosesTheOld) {
    EXPECT_EQ(tracker.start(adult, t), Events{OutcomeEvent::windowStarted(adult, t)});
    EXPECT_EQ(tracker.pending(), (OutcomeTracker::Snapshot{adult, t, t + 600}));
    EXPECT_EQ(tracker.live()->deadline, t + 600);

    EXPECT_EQ(tracker.start("Sports", t + 100),
              (Events{OutcomeEvent::windowClosed(adult, R::inconclusive, t + 100),
                      OutcomeEvent::windowStarted("Sports", t + 100)}));
    EXPECT_EQ(tracker.pending(), (OutcomeTracker::Snapshot{"Sports", t + 100, t + 700}));
}

TEST_F(OutcomeTrackerTest, FreshPresentObservationIsARecurrenceEvenAfterAHole) {
    tracker.start(adult, t);
    EXPECT_TRUE(tracker.observe(adult, P::absent, F::stale, t + 100, t + 120).empty());
    EXPECT_TRUE(tracker.live()->recurrenceContinuityBroken);
    EXPECT_EQ(seen(300, P::present),
              (Events{OutcomeEvent::sameTargetRecurredWithin10Minutes(adult, t + 300),
                      OutcomeEvent::windowClosed(adult, R::recurrence, t + 300)}));
    EXPECT_FALSE(tracker.pending());
    EXPECT_FALSE(tracker.live());
}

TEST_F(OutcomeTrackerTest, WhatBreaksTheWatchWithoutClosingIt) {
    struct Case {
        const char* name;
        InterventionTarget target;
        P presence;
        F freshness;
    };
    const Case cases[] = {
        {"stale present", adult, P::present, F::stale},
        {"unrated", adult, P::unknown, F::unrated},
        {"fresh but unknown", adult, P::unknown, F::fresh},
        {"another target", "Sports", P::present, F::fresh},
    };
    for (const auto& c : cases) {
        OutcomeTracker fresh;
        fresh.start(adult, t);
        EXPECT_TRUE(fresh.observe(c.target, c.presence, c.freshness, t + 300, t + 300).empty())
            << c.name;
        ASSERT_TRUE(fresh.live()) << c.name;
        EXPECT_TRUE(fresh.live()->recurrenceContinuityBroken) << c.name;
        EXPECT_FALSE(fresh.live()->lastFreshAt) << c.name;
    }
}

TEST_F(OutcomeTrackerTest, GapOf18SecondsBreaksTheWatchAnd17DoesNot) {
    tracker.start(adult, t);
    seen(10);
    seen(27);
    EXPECT_FALSE(tracker.live()->recurrenceContinuityBroken);
    EXPECT_EQ(tracker.live()->lastFreshAt, t + 27);
    seen(45);
    EXPECT_TRUE(tracker.live()->recurrenceContinuityBroken);
}

TEST_F(OutcomeTrackerTest, AdvanceAfterTheDeadlineJudgesTheLastFreshObservation) {
    struct Case {
        TimeInterval advanceTo;
        R expected;
    };
    // The last fresh observation is at t + 598.
    for (const auto& c : {Case{605, R::noRecurrenceObserved}, Case{615, R::noRecurrenceObserved},
                          Case{616, R::inconclusive}, Case{620, R::inconclusive}}) {
        OutcomeTracker window;
        window.start(adult, t);
        for (TimeInterval s = 13; s <= 598; s += 15) {
            ASSERT_TRUE(window.observe(adult, P::absent, F::fresh, t + s, t + s).empty());
        }
        EXPECT_EQ(window.advance(t + c.advanceTo),
                  Events{OutcomeEvent::windowClosed(adult, c.expected, t + 600)})
            << c.advanceTo;
        EXPECT_FALSE(window.pending());
    }
}

TEST_F(OutcomeTrackerTest, AdvanceBeforeTheDeadlineOrWithoutAnyFreshSample) {
    tracker.start(adult, t);
    EXPECT_TRUE(tracker.advance(t + 599).empty());
    EXPECT_TRUE(tracker.pending());
    EXPECT_EQ(tracker.advance(t + 600),
              Events{OutcomeEvent::windowClosed(adult, R::inconclusive, t + 600)});
    EXPECT_TRUE(tracker.advance(t + 700).empty());
}

TEST_F(OutcomeTrackerTest, LastFreshSampleTooEarlyBeforeTheDeadlineIsInconclusive) {
    tracker.start(adult, t);
    watch(10, 580, 15);  // last at t + 580: 20 s before the deadline
    EXPECT_EQ(tracker.advance(t + 600),
              Events{OutcomeEvent::windowClosed(adult, R::inconclusive, t + 600)});
}

TEST_F(OutcomeTrackerTest, ObservationsAtAndAfterTheDeadlineClose) {
    {
        // A fresh absent sample received exactly at the deadline closes cleanly.
        tracker.start(adult, t);
        watch(10, 595, 15);
        EXPECT_EQ(seen(600),
                  Events{OutcomeEvent::windowClosed(adult, R::noRecurrenceObserved, t + 600)});
    }
    {
        // One received after the deadline closes at the deadline, judged by the gap to it.
        tracker.start(adult, t);
        watch(10, 595, 15);
        EXPECT_EQ(seen(605),
                  Events{OutcomeEvent::windowClosed(adult, R::noRecurrenceObserved, t + 600)});
    }
    {
        // A present sample after the deadline is no recurrence: the window already ran out.
        tracker.start(adult, t);
        watch(10, 595, 15);
        EXPECT_EQ(seen(605, P::present),
                  Events{OutcomeEvent::windowClosed(adult, R::inconclusive, t + 600)});
    }
    {
        // A broken watch closes inconclusive at the deadline.
        tracker.start(adult, t);
        watch(10, 595, 30);
        EXPECT_EQ(seen(600), Events{OutcomeEvent::windowClosed(adult, R::inconclusive, t + 600)});
    }
}

TEST_F(OutcomeTrackerTest, ObservationsCapturedBeforeTheLeaveChangeNothing) {
    tracker.start(adult, t);
    EXPECT_TRUE(tracker.observe(adult, P::present, F::fresh, t - 1, t + 2).empty());
    EXPECT_TRUE(tracker.targetReturned(t - 1, t + 2).empty());
    EXPECT_EQ(tracker.live(), (OutcomeTracker::Pending{adult, t, t + 600, std::nullopt, false}));
}

TEST_F(OutcomeTrackerTest, ReturnAtTheDeadlineIsARecurrenceAndAfterItIsNot) {
    tracker.start(adult, t);
    EXPECT_EQ(tracker.targetReturned(t + 600, t + 601),
              (Events{OutcomeEvent::sameTargetRecurredWithin10Minutes(adult, t + 601),
                      OutcomeEvent::windowClosed(adult, R::recurrence, t + 601)}));
    tracker.start(adult, t);
    EXPECT_EQ(tracker.targetReturned(t + 601, t + 602),
              Events{OutcomeEvent::windowClosed(adult, R::inconclusive, t + 600)});
    EXPECT_FALSE(tracker.live());
}

TEST_F(OutcomeTrackerTest, RestoredWindowNeverEndsAsNoRecurrence) {
    const OutcomeTracker::Snapshot snapshot{adult, t, t + 600};
    EXPECT_EQ(tracker.restore(snapshot, t + 600),
              Events{OutcomeEvent::windowClosed(adult, R::inconclusive, t + 600)});
    EXPECT_FALSE(tracker.pending());

    EXPECT_TRUE(tracker.restore(snapshot, t + 599).empty());
    EXPECT_EQ(tracker.pending(), snapshot);
    EXPECT_TRUE(tracker.live()->recurrenceContinuityBroken);
    // A perfect watch afterwards cannot mend the hole of the relaunch.
    EXPECT_TRUE(seen(599).empty());
    EXPECT_EQ(tracker.advance(t + 601),
              Events{OutcomeEvent::windowClosed(adult, R::inconclusive, t + 600)});

    tracker.start("Sports", t);
    EXPECT_TRUE(tracker.restore(std::nullopt, t).empty());
    EXPECT_FALSE(tracker.pending());
}

TEST_F(OutcomeTrackerTest, InterruptClosesInconclusiveAndIsQuietWithoutAWindow) {
    EXPECT_TRUE(tracker.interrupt(t).empty());
    tracker.start(adult, t);
    EXPECT_EQ(tracker.abandon(t + 5),
              Events{OutcomeEvent::windowClosed(adult, R::inconclusive, t + 5)});
    EXPECT_FALSE(tracker.pending());
}

TEST(OutcomeTrackerSnapshot, JsonFormNeedsAllThreeKeys) {
    const OutcomeTracker::Snapshot snapshot{"site-rule", t, t + 600};
    const Json coded = snapshot.toJson();
    EXPECT_EQ(json::dump(coded),
              R"({"deadline":821693400,"target":"site-rule","windowStartedAt":821692800})");
    EXPECT_EQ(OutcomeTracker::Snapshot::fromJson(coded), snapshot);
    for (const char* key : {"target", "windowStartedAt", "deadline"}) {
        Json missing = coded;
        missing.erase(key);
        EXPECT_FALSE(OutcomeTracker::Snapshot::fromJson(missing)) << key;
    }
    Json wrong = coded;
    wrong["deadline"] = "soon";
    EXPECT_FALSE(OutcomeTracker::Snapshot::fromJson(wrong));
}

}  // namespace
}  // namespace lumivex
