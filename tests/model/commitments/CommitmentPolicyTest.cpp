#include <gtest/gtest.h>

#include <memory>

#include "lumivex/model/CommitmentPolicy.h"
#include "lumivex/model/GuardArming.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"

namespace lumivex {
namespace {

constexpr TimeInterval kDay = 86400;

class CommitmentPolicyTest : public ::testing::Test {
  protected:
    CommitmentPolicy& launch() {
        policy_ = std::make_unique<CommitmentPolicy>(
            defaults, [this] { return now; }, Calendar("Europe/Berlin"));
        return *policy_;
    }

    static WorkCommitment commitment(const WorkCommitment& c) { return c; }
    static const WorkCommitment& committed(const CommitmentStart& start) {
        const auto& command = std::get<CommitmentCommand>(start);
        return std::get<WorkGuardContext::Committed>(command.startObservation.value).commitment;
    }
    std::vector<std::string> recentTasks() const {
        std::vector<std::string> out;
        for (const auto& r : policy_->recents()) out.push_back(r.commitment.protectedTask);
        return out;
    }
    Json stored(std::string_view key) const {
        const auto data = defaults.data(key);
        return data ? json::parse(*data).value_or(nullptr) : Json(nullptr);
    }
    void storeJson(std::string_view key, const Json& value) {
        defaults.setData(key, json::dump(value));
    }

    MemoryDefaults defaults;
    Date now = Date::fromReference(800'000'000);

  private:
    std::unique_ptr<CommitmentPolicy> policy_;
};

TEST_F(CommitmentPolicyTest, StartValidatesTheTaskAndTheEnd) {
    CommitmentPolicy& policy = launch();
    using Error = CommitmentValidationError;
    EXPECT_EQ(
        std::get<Error>(policy.startFocus(" \n\t\u2028 ", now + 60, CommitmentSource::newTask)),
        Error::missingProtectedTask);
    EXPECT_EQ(std::get<Error>(policy.startFocus("Write", now, CommitmentSource::newTask)),
              Error::timeBoundaryNotInFuture);
    EXPECT_EQ(std::get<Error>(policy.startFocus("Write", now - 5, CommitmentSource::newTask)),
              Error::timeBoundaryNotInFuture);
    EXPECT_EQ(policy.current(), std::nullopt);
    EXPECT_FALSE(defaults.contains(CommitmentPolicy::Keys::current));
    EXPECT_FALSE(defaults.contains(CommitmentPolicy::Keys::lastOfferOrSkipDay));

    const auto start =
        policy.startFocus("  Write the report \n", now + 1, CommitmentSource::reused);
    const WorkCommitment expected{"Write the report", now, now + 1};
    EXPECT_EQ(std::get<CommitmentCommand>(start),
              (CommitmentCommand{WorkGuardContext::committed(expected, CommitmentSource::reused)}));
    EXPECT_EQ(policy.current(), expected);
    EXPECT_EQ(stored(CommitmentPolicy::Keys::current),
              (Json{{"protectedTask", "Write the report"},
                    {"startedAt", now.referenceSeconds()},
                    {"endsAt", now.referenceSeconds() + 1}}));

    // A refused start leaves the current commitment as it was.
    EXPECT_TRUE(std::holds_alternative<Error>(
        policy.startFocus("", std::nullopt, CommitmentSource::newTask)));
    EXPECT_EQ(policy.current(), expected);

    // No end is allowed, and is left out of the stored object.
    committed(policy.startFocus("Read", std::nullopt, CommitmentSource::newTask));
    EXPECT_FALSE(stored(CommitmentPolicy::Keys::current).contains("endsAt"));
}

TEST_F(CommitmentPolicyTest, RefusalMessages) {
    CatalogLocalizer english;
    EXPECT_EQ(GuardArming::message(CommitmentValidationError::timeBoundaryNotInFuture, english),
              "Choose a future duration.");
    EXPECT_EQ(GuardArming::message(CommitmentValidationError::missingProtectedTask, english),
              "Enter a focus, or clear the field to start without one.");
    EXPECT_EQ(GuardArming::message(Error{5, "disk"}, english),
              "The Focus could not be started. Try again.");
}

TEST_F(CommitmentPolicyTest, StartingWithoutATaskPassesTheEndOnAndMovesTheCurrentAside) {
    CommitmentPolicy& policy = launch();
    committed(policy.startFocus("Draft", std::nullopt, CommitmentSource::newTask));
    now += 600;
    EXPECT_EQ(policy.startWithoutCommitment(now - 100),
              (CommitmentCommand{WorkGuardContext::withoutCommitment(now, now - 100)}));
    EXPECT_EQ(policy.current(), std::nullopt);
    EXPECT_FALSE(defaults.contains(CommitmentPolicy::Keys::current));
    ASSERT_EQ(policy.recents().size(), 1u);
    EXPECT_EQ(policy.recents()[0].savedAt, now);
    EXPECT_EQ(policy.recents()[0].commitment.protectedTask, "Draft");
}

TEST_F(CommitmentPolicyTest, RecentsKeepTheNewestThreeWithoutCaseDuplicates) {
    CommitmentPolicy& policy = launch();
    for (const char* task : {"Alpha", "Beta", "Gamma", "Delta"}) {
        committed(policy.startFocus(task, std::nullopt, CommitmentSource::newTask));
        now += 60;
    }
    // Each start pushed the earlier one, saved at the new start.
    EXPECT_EQ(recentTasks(), (std::vector<std::string>{"Gamma", "Beta", "Alpha"}));
    EXPECT_EQ(policy.recents()[0].savedAt, now - 60);

    committed(policy.startFocus("Omega", std::nullopt, CommitmentSource::newTask));
    now += 60;
    EXPECT_EQ(recentTasks(), (std::vector<std::string>{"Delta", "Gamma", "Beta"}));

    // The same task in other letter case keeps one entry: the newer, in its own case. Folding does
    // not depend on the locale: the German sharp s folds to "ss".
    committed(policy.startFocus("GAMMA", std::nullopt, CommitmentSource::newTask));
    now += 60;
    committed(policy.startFocus("Stra\xC3\x9F\x65", std::nullopt, CommitmentSource::newTask));
    now += 60;
    EXPECT_EQ(recentTasks(), (std::vector<std::string>{"GAMMA", "Omega", "Delta"}));
    const auto ended = policy.endCurrent();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->protectedTask, "Stra\xC3\x9F\x65");
    committed(policy.startFocus("STRASSE", std::nullopt, CommitmentSource::newTask));
    now += 60;
    policy.endCurrent();
    EXPECT_EQ(recentTasks(), (std::vector<std::string>{"STRASSE", "GAMMA", "Omega"}));

    const Json list = stored(CommitmentPolicy::Keys::recents);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["commitment"]["protectedTask"], "STRASSE");
    EXPECT_EQ(list[0]["savedAt"], now.referenceSeconds());  // ended at the clock's time
}

TEST_F(CommitmentPolicyTest, NormalisingDropsWhatIsTooOldOrInTheFuture) {
    auto recent = [&](const char* task, TimeInterval age) {
        return RecentCommitment{WorkCommitment{task, now - age - 60, std::nullopt}, now - age};
    };
    const auto kept = CommitmentPolicy::normalized(
        {recent("exactly thirty days", 30 * kDay), recent("one second too old", 30 * kDay + 1),
         recent("from the future", -1), recent("today", 0)},
        now);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].commitment.protectedTask, "today");
    EXPECT_EQ(kept[1].commitment.protectedTask, "exactly thirty days");
}

TEST_F(CommitmentPolicyTest, ACommitmentThatRanOutWhileClosedJoinsTheRecentsAtItsEnd) {
    storeJson(CommitmentPolicy::Keys::current,
              WorkCommitment{"Essay", now - 7200, now - 3600}.toJson());
    storeJson(
        CommitmentPolicy::Keys::recents,
        Json::array(
            {RecentCommitment{{"essay", now - 9000, std::nullopt}, now - 8000}.toJson(),
             RecentCommitment{{"Old", now - 40 * kDay, std::nullopt}, now - 40 * kDay}.toJson()}));
    CommitmentPolicy& policy = launch();
    EXPECT_EQ(policy.current(), std::nullopt);
    EXPECT_FALSE(defaults.contains(CommitmentPolicy::Keys::current));
    ASSERT_EQ(policy.recents().size(), 1u);
    EXPECT_EQ(policy.recents()[0],
              (RecentCommitment{{"Essay", now - 7200, now - 3600}, now - 3600}));
    EXPECT_EQ(stored(CommitmentPolicy::Keys::recents).size(), 1u);
    EXPECT_TRUE(policy.unreadableKeys().empty());

    // One whose end lies more than 30 days back is dropped at once; one still running stays.
    storeJson(CommitmentPolicy::Keys::current,
              WorkCommitment{"Ancient", now - 50 * kDay, now - 31 * kDay}.toJson());
    EXPECT_EQ(launch().recents().size(), 1u);
    storeJson(CommitmentPolicy::Keys::current, WorkCommitment{"Live", now - 60, now + 60}.toJson());
    EXPECT_EQ(launch().current(), (WorkCommitment{"Live", now - 60, now + 60}));
}

// A start with nothing stored and nothing to keep writes nothing.
TEST_F(CommitmentPolicyTest, AStartWithNothingStoredWritesNothing) {
    launch();
    EXPECT_TRUE(defaults.keys().empty()) << ::testing::PrintToString(defaults.keys());
}

TEST_F(CommitmentPolicyTest, UnreadableStoredValuesAreKeptAsideAndReplaced) {
    defaults.setData(CommitmentPolicy::Keys::current, "{not json");
    storeJson(CommitmentPolicy::Keys::recents,
              Json::array({RecentCommitment{{"Fine", now - 60, std::nullopt}, now}.toJson(),
                           Json{{"savedAt", "yesterday"}}}));
    CommitmentPolicy& policy = launch();
    EXPECT_EQ(policy.current(), std::nullopt);
    EXPECT_TRUE(policy.recents().empty());
    EXPECT_FALSE(defaults.contains(CommitmentPolicy::Keys::current));
    EXPECT_EQ(stored(CommitmentPolicy::Keys::recents), Json::array());
    EXPECT_EQ(policy.unreadableKeys(),
              (std::vector<std::string>{"beta.commitment.current", "beta.commitment.recents"}));
    EXPECT_EQ(defaults.data("beta.commitment.current.backup"), "{not json");
    EXPECT_TRUE(defaults.contains("beta.commitment.recents.backup"));

    // A value of another kind (a string instead of data) is unreadable too.
    defaults.setString(CommitmentPolicy::Keys::current, "Essay");
    EXPECT_EQ(launch().current(), std::nullopt);
    EXPECT_EQ(defaults.string("beta.commitment.current.backup-2"), "Essay");
}

TEST_F(CommitmentPolicyTest, EndingAndDeleting) {
    CommitmentPolicy& policy = launch();
    const Json before = stored(CommitmentPolicy::Keys::recents);
    EXPECT_EQ(policy.endCurrent(), std::nullopt);
    EXPECT_EQ(stored(CommitmentPolicy::Keys::recents), before);

    committed(policy.startFocus("Plan", now + 600, CommitmentSource::newTask));
    now += 120;
    EXPECT_EQ(policy.endCurrent(), (WorkCommitment{"Plan", now - 120, now + 480}));
    EXPECT_EQ(policy.recents().front().savedAt, now);

    committed(policy.startFocus("Build", std::nullopt, CommitmentSource::newTask));
    policy.deleteAll();
    EXPECT_EQ(policy.current(), std::nullopt);
    EXPECT_TRUE(policy.recents().empty());
    EXPECT_FALSE(defaults.contains(CommitmentPolicy::Keys::current));
    EXPECT_FALSE(defaults.contains(CommitmentPolicy::Keys::recents));
    EXPECT_TRUE(defaults.contains(CommitmentPolicy::Keys::lastOfferOrSkipDay));
}

TEST_F(CommitmentPolicyTest, DayTokenIsTheLocalDayWithoutLeadingZeros) {
    const Calendar berlin("Europe/Berlin");
    EXPECT_EQ(CommitmentPolicy::localDayToken(berlin.date(2026, 3, 7, 12), berlin), "1-2026-3-7");
    // 23:30 UTC on 6 March is already 7 March in Berlin.
    const Date lateUtc = Calendar::utc().date(2026, 3, 6, 23, 30);
    EXPECT_EQ(CommitmentPolicy::localDayToken(lateUtc, berlin), "1-2026-3-7");
    EXPECT_EQ(CommitmentPolicy::localDayToken(lateUtc, Calendar::utc()), "1-2026-3-6");

    now = lateUtc;
    CommitmentPolicy& policy = launch();
    policy.startWithoutCommitment(std::nullopt);
    EXPECT_EQ(defaults.string(CommitmentPolicy::Keys::lastOfferOrSkipDay), "1-2026-3-7");
}

}  // namespace
}  // namespace lumivex
