#include <gtest/gtest.h>

#include "LadderFixture.h"
#include "lumivex/engine/ladder/LadderKeys.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"
#include "support/CountingFileSystem.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex::testing {
namespace {

using Kind = StoredScopedState::Kind;

class LadderMemoryTest : public LadderTest {
  protected:
    const std::string social = "Social Media";
};

TEST_F(LadderMemoryTest, LadderEventsStampOneRowPerKey) {
    ladder->noteLadderEvent(social, at(0));
    const Uuid firstID = rows(Kind::leaveMemory).at(0).id;
    ladder->noteLadderEvent(social, at(90));
    ladder->noteLadderEvent("Shopping", at(100));
    EXPECT_EQ(memory.lastLadderEventAt.at(social), at(90));

    const auto stored = rows(Kind::leaveMemory);
    ASSERT_EQ(stored.size(), 2u);
    // The first row was replaced (same id) with the later times.
    EXPECT_EQ(stored[0].scope, EventScope::category(CoarseCategoryID::socialMedia));
    EXPECT_EQ(stored[0].id, firstID);
    EXPECT_EQ(stored[0].startedAt, at(90));
    EXPECT_EQ(stored[0].expiresAt, at(90 + 3600));
    EXPECT_EQ(stored[0].checkpointAt, std::nullopt);
    EXPECT_EQ(stored[0].count, std::nullopt);
    EXPECT_EQ(stored[1].scope, EventScope::category(CoarseCategoryID::shopping));
    EXPECT_GT(storeWrites, 0);
}

TEST_F(LadderMemoryTest, AnExemptIdentityStampsNothing) {
    memory.lastGuardedIdentity[social] = "reddit.com";
    memory.doorExemptUntil[exemptionString(social, "reddit.com")] = at(86'400);
    ladder->noteLadderEvent(social, at(10));
    EXPECT_FALSE(memory.lastLadderEventAt.contains(social));
    EXPECT_TRUE(rows(Kind::leaveMemory).empty());

    // Another identity of the same key is not exempt.
    memory.lastGuardedIdentity[social] = "x.com";
    ladder->noteLadderEvent(social, at(20));
    EXPECT_EQ(memory.lastLadderEventAt.at(social), at(20));
}

TEST_F(LadderMemoryTest, ExemptionsAreStoredAsHashesAndAnsweredFromTheCacheFirst) {
    const auto x = exemptionString(social, "reddit.com");
    memory.doorExemptUntil[x] = at(86'400);
    ladder->persistExemption(x, at(0));

    const auto stored = rows(Kind::doorExemption);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].scope, EventScope(EventScope::Kind::category, stableIdentityHash(x)));
    EXPECT_EQ(stored[0].startedAt, at(0));
    EXPECT_EQ(stored[0].expiresAt, at(86'400));
    // No site name reaches storage in plain text.
    EXPECT_EQ(defaults.data(BetaEventStore::kScopedStateKey)->find("reddit"), std::string::npos);

    EXPECT_TRUE(ladder->isExempt(social, "reddit.com", at(86'399)));
    EXPECT_FALSE(ladder->isExempt(social, "x.com", at(10)));
    EXPECT_FALSE(ladder->isExempt("Shopping", "reddit.com", at(10)));

    // A cache entry that has run out answers false and goes, without asking the stored row,
    // which is still valid here.
    memory.doorExemptUntil[x] = at(100);
    EXPECT_FALSE(ladder->isExempt(social, "reddit.com", at(100)));
    EXPECT_FALSE(memory.doorExemptUntil.contains(x));
    EXPECT_EQ(rows(Kind::doorExemption).size(), 1u);
    // With no cache entry left, the row answers again.
    EXPECT_TRUE(ladder->isExempt(social, "reddit.com", at(200)));
}

TEST_F(LadderMemoryTest, ExemptionsSurviveARelaunchUntilTheirRowExpires) {
    const auto x = exemptionString(social, "");
    ladder->persistExemption(x, at(0));
    relaunch();
    EXPECT_TRUE(memory.doorExemptUntil.empty());
    // The first test answers from the stored row and fills the cache.
    EXPECT_TRUE(ladder->isExempt(social, "", at(3600)));
    EXPECT_EQ(memory.doorExemptUntil.at(x), at(86'400));

    relaunch();
    EXPECT_FALSE(ladder->isExempt(social, "", at(86'400)));
    EXPECT_TRUE(rows(Kind::doorExemption).empty());
    EXPECT_TRUE(memory.doorExemptUntil.empty());
}

TEST_F(LadderMemoryTest, LatchRowsAndRemoval) {
    ladder->persistDoorLatch(social, at(0), at(0));
    ladder->persistDoorLatch(social, at(0), at(60));
    ladder->persistDoorLatch("Shopping", at(5), at(5));
    auto latches = rows(Kind::doorLatch);
    ASSERT_EQ(latches.size(), 2u);
    EXPECT_EQ(latches[0].scope, EventScope::category(CoarseCategoryID::socialMedia));
    EXPECT_EQ(latches[0].startedAt, at(0));
    EXPECT_EQ(latches[0].checkpointAt, at(60));
    EXPECT_EQ(latches[0].expiresAt, at(0));

    // Back to the first key: its own row moves on, not the last key's.
    ladder->persistDoorLatch(social, at(0), at(120));
    latches = rows(Kind::doorLatch);
    ASSERT_EQ(latches.size(), 2u);
    for (const auto& latch : latches) {
        const bool isSocial = latch.scope == EventScope::category(CoarseCategoryID::socialMedia);
        EXPECT_EQ(latch.checkpointAt, isSocial ? at(120) : at(5));
    }

    // Removal by scope takes only the first matching row of that kind.
    ladder->persistLadderContact(social, at(50));
    ladder->removeScopedState(Kind::doorLatch, EventScope::category(CoarseCategoryID::socialMedia));
    latches = rows(Kind::doorLatch);
    ASSERT_EQ(latches.size(), 1u);
    EXPECT_EQ(latches[0].scope, EventScope::category(CoarseCategoryID::shopping));
    EXPECT_EQ(rows(Kind::leaveMemory).size(), 1u);
    const int writes = storeWrites;
    ladder->removeScopedState(Kind::doorLatch, EventScope::category(CoarseCategoryID::sports));
    EXPECT_EQ(storeWrites, writes);
}

TEST_F(LadderMemoryTest, RelaunchRestoresContactsAndLatchesAndTidiesTheRest) {
    ASSERT_EQ(intent->addAmbientApp("com.example.player", "Player"), TargetRuleMutation::added);
    const Uuid appID = intent->ambientRules().apps().at(0).ruleID;
    const std::string appKey = "app:" + appID.lowercased();

    // Launch at T; the rows were written before it.
    const Date launchAt = now();
    ladder->persistLadderContact(social, launchAt - 3599);      // one second left
    ladder->persistLadderContact("Shopping", launchAt - 3660);  // expired a minute ago
    ladder->persistLadderContact(appKey, launchAt - 10);
    ladder->persistDoorLatch(social, launchAt - 4000, launchAt - 1800);    // at the limit
    ladder->persistDoorLatch("Sports", launchAt - 4000, launchAt - 1801);  // past it
    ladder->persistDoorLatch(appKey, launchAt - 7200, launchAt - 7200);
    // A latch without a checkpoint, started two hours ago.
    store->saveScopedState(StoredScopedState{.id = Uuid::random(),
                                             .kind = Kind::doorLatch,
                                             .scope = ambientScope("News & Media"),
                                             .startedAt = launchAt - 7200,
                                             .checkpointAt = std::nullopt,
                                             .expiresAt = launchAt - 7200,
                                             .count = std::nullopt});

    relaunch();
    EXPECT_TRUE(memory.lastLadderEventAt.empty());
    ladder->restoreStoredRows(launchAt);

    EXPECT_EQ(memory.lastLadderEventAt,
              (std::map<std::string, Date>{{social, launchAt - 3599}, {appKey, launchAt - 10}}));
    // The expired contact row is gone rather than kept for ever.
    EXPECT_EQ(rows(Kind::leaveMemory).size(), 2u);

    EXPECT_EQ(memory.doorRequired, (std::map<std::string, bool>{{social, true}}));
    EXPECT_EQ(memory.doorRaisedAt.at(social), launchAt - 4000);
    const auto latches = rows(Kind::doorLatch);
    ASSERT_EQ(latches.size(), 1u);
    EXPECT_EQ(latches[0].scope, ambientScope(social));

    const auto expired = events(BetaEventKind::doorExpired);
    ASSERT_EQ(expired.size(), 3u);
    EXPECT_EQ(expired[0].scope, ambientScope("Sports"));
    EXPECT_EQ(expired[1].scope, EventScope::rule(appID));
    EXPECT_EQ(expired[2].scope, ambientScope("News & Media"));
    for (const auto& e : expired) {
        EXPECT_EQ(e.source, BetaEventSource::system);
        EXPECT_EQ(e.outcome, BetaEventOutcome::ended);
    }
}

TEST_F(LadderMemoryTest, AFailingDiskWarnsAndTheMemoryCarriesOn) {
    TestMemoryFileSystem settingsDisk;
    FileDefaults failing(settingsDisk, "/home/test/.config/lumivex/lumivex.json");
    settings = &failing;
    relaunch();
    settingsDisk.failures().diskFull = true;

    ladder->noteLadderEvent(social, at(0));
    ladder->persistDoorLatch(social, at(0), at(0));
    EXPECT_EQ(memory.lastLadderEventAt.at(social), at(0));
    EXPECT_TRUE(store->persistenceWarning().get().has_value());
    EXPECT_EQ(storeWrites, 2);

    ladder.reset();
    store.reset();
    intent.reset();
}

TEST_F(LadderMemoryTest, ARowIsWrittenOnlyWhenItsContentChanges) {
    TestMemoryFileSystem disk;
    CountingFileSystem counting(disk);
    FileDefaults fileDefaults(counting, "/home/test/.config/lumivex/lumivex.json");
    settings = &fileDefaults;
    relaunch();
    const auto writes = [&] { return counting.writes("lumivex.json"); };

    ladder->persistDoorLatch(social, at(0), at(0));
    const int first = writes();
    EXPECT_GT(first, 0);
    ladder->persistDoorLatch(social, at(0), at(0));
    EXPECT_EQ(writes(), first);
    ladder->persistLadderContact(social, at(0));
    const int afterContact = writes();
    EXPECT_GT(afterContact, first);
    ladder->persistLadderContact(social, at(0));
    EXPECT_EQ(writes(), afterContact);

    // Re-confirmations a tick apart move the checkpoint in memory; the row takes it once it is
    // a minute past the stored one.
    for (int second = 2; second < 60; second += 2)
        ladder->persistDoorLatch(social, at(0), at(second));
    EXPECT_EQ(writes(), afterContact);
    EXPECT_EQ(rows(StoredScopedState::Kind::doorLatch).front().checkpointAt, at(0));
    ladder->persistDoorLatch(social, at(0), at(60));
    const int afterMinute = writes();
    EXPECT_EQ(afterMinute, afterContact + 1);
    ASSERT_EQ(rows(StoredScopedState::Kind::doorLatch).size(), 1u);
    EXPECT_EQ(rows(StoredScopedState::Kind::doorLatch).front().checkpointAt, at(60));

    // A checkpoint still held is written when the ladder goes (at quit), once.
    ladder->persistDoorLatch(social, at(0), at(64));
    EXPECT_EQ(writes(), afterMinute);
    ladder.reset();
    EXPECT_EQ(writes(), afterMinute + 1);
    EXPECT_EQ(rows(StoredScopedState::Kind::doorLatch).front().checkpointAt, at(64));

    // A fresh raise of the key is written at once.
    relaunch();
    ladder->persistDoorLatch(social, at(90), at(90));
    EXPECT_EQ(writes(), afterMinute + 2);
    EXPECT_EQ(rows(StoredScopedState::Kind::doorLatch).front().startedAt, at(90));

    ladder.reset();
    store.reset();
    intent.reset();
}

TEST_F(LadderMemoryTest, AHeldCheckpointDoesNotBringBackARemovedLatch) {
    ladder->persistDoorLatch(social, at(0), at(0));
    ladder->persistDoorLatch(social, at(0), at(10));
    ladder->removeScopedState(StoredScopedState::Kind::doorLatch, ambientScope(social));
    ladder.reset();
    EXPECT_TRUE(rows(StoredScopedState::Kind::doorLatch).empty());
}

TEST_F(LadderMemoryTest, RestoreWithNoRowsChangesNothing) {
    ladder->restoreStoredRows(now());
    EXPECT_TRUE(memory.lastLadderEventAt.empty());
    EXPECT_TRUE(memory.doorRequired.empty());
    EXPECT_TRUE(store->events().empty());
    EXPECT_EQ(storeWrites, 0);
}

TEST_F(LadderMemoryTest, MinutesSinceTheLastLadderEvent) {
    EXPECT_EQ(ladder->minutesSinceLadderEvent(social, at(0)), 0);
    memory.lastLadderEventAt[social] = at(0);
    EXPECT_EQ(ladder->minutesSinceLadderEvent(social, at(59 * 60 + 59)), 59);
    EXPECT_EQ(ladder->minutesSinceLadderEvent(social, at(3600)), 60);
    EXPECT_EQ(ladder->minutesSinceLadderEvent(social, at(-30)), 0);
    EXPECT_EQ(ladder->minutesSinceLadderEvent(social, at(-3600)), 0);
    memory.lastLadderEventAt[social] = Date::distantPast();
    EXPECT_GT(ladder->minutesSinceLadderEvent(social, at(0)), 1'000'000'000);
}

TEST_F(LadderMemoryTest, WeakAndCleanSamplesOnTheEngineSide) {
    // A weak sample makes an entry, even when it is stale, and never opens a run.
    EXPECT_EQ(ladder->holdOpenWeak(social, at(0), at(10)), AttentionRun::Disposition::stale());
    ASSERT_TRUE(memory.attentionRuns.contains(social));
    EXPECT_EQ(memory.attentionRuns.at(social), AttentionRun{});
    EXPECT_EQ(ladder->holdOpenWeak(social, at(0), at(0)), AttentionRun::Disposition::idle());
    EXPECT_FALSE(memory.attentionRuns.at(social).isOpen());

    // Open runs for two keys.
    for (const auto& key : {social, std::string("Shopping")}) {
        memory.attentionRuns[key].sample({AttentionSampleStrength::strong, at(2)}, at(2), interval,
                                         calendar);
    }
    EXPECT_EQ(ladder->holdOpenWeak(social, at(4), at(4)), AttentionRun::Disposition::held());

    // Clean samples for everything except Social Media close Shopping on the third.
    for (double t : {6.0, 8.0, 10.0}) ladder->adviseOtherRuns(social, at(t), at(t));
    EXPECT_TRUE(memory.attentionRuns.at(social).isOpen());
    EXPECT_FALSE(memory.attentionRuns.at("Shopping").isOpen());
    EXPECT_EQ(memory.attentionRuns.at("Shopping").closedAt, at(10));

    // A clean sample for one key; a closed run or a missing key is left alone.
    ladder->adviseOther(social, at(12), at(12));
    EXPECT_EQ(memory.attentionRuns.at(social).cleanStreak, 1);
    const auto shopping = memory.attentionRuns.at("Shopping");
    ladder->adviseOther("Shopping", at(14), at(14));
    EXPECT_EQ(memory.attentionRuns.at("Shopping"), shopping);
    ladder->adviseOther("Sports", at(14), at(14));
    EXPECT_FALSE(memory.attentionRuns.contains("Sports"));

    // Without an exception every open run counts the clean sample.
    ladder->adviseOtherRuns(std::nullopt, at(16), at(16));
    EXPECT_EQ(memory.attentionRuns.at(social).cleanStreak, 2);
}

TEST_F(LadderMemoryTest, SuspensionAndTheTickUseTheEnginesInterval) {
    auto& run = memory.attentionRuns[social];
    run.sample({AttentionSampleStrength::strong, at(0)}, at(0), interval, calendar);
    memory.doorEvidence = DoorEvidence{};
    memory.doorEvidence->target = InterventionTarget(social);
    ladder->suspendAttentionRuns();
    EXPECT_FALSE(memory.doorEvidence);
    EXPECT_TRUE(run.isOpen());
    EXPECT_EQ(run.lastSampleAt, std::nullopt);

    run.sample({AttentionSampleStrength::strong, at(100)}, at(100), interval, calendar);
    interval = 5;  // staleness limit 36 s
    ladder->maintainRun(run, at(130));
    EXPECT_TRUE(run.isOpen());
    interval = 2;  // 18 s
    ladder->maintainRun(run, at(130));
    EXPECT_FALSE(run.isOpen());
}

}  // namespace
}  // namespace lumivex::testing
