#include <random>
#include <set>

#include "StoreFixture.h"
#include "lumivex/history/BetaEventStore.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex::testing {
namespace {

// A thousand launches, each ended by a power cut (or, every fourth, a kill -9) at a random step
// of its appends, rewrites (repair, retention, deletion) and settings writes. After each the next
// launch must find everything the store promises: every event recorded while the disk still
// answered, the daily counts of the log's days agreeing with the log, the latest setting written,
// every file readable and no temp file left behind.
TEST(StorePowerLoss, NothingPromisedIsLostOverAThousandPowerCuts) {
    UuidSource::setShared(std::make_shared<SequenceUuidSource>(1));
    ManualLoop loop{Date::fromUnix(kStart)};
    TestMemoryFileSystem fs;
    Calendar calendar{"UTC"};
    MemoryLog systemLog;
    CatalogLocalizer localizer;
    const std::string settingsPath = FileDefaults::defaultPath(fs);
    const std::vector<BetaEventKind> kinds{BetaEventKind::quitCancelled, BetaEventKind::quitPaused,
                                           BetaEventKind::wrongCallReported};
    std::mt19937_64 random(20261214);
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };

    std::map<Uuid, Date> committed;  // durable events the next launch must show
    std::set<Uuid> everRecorded;     // anything else it shows must at least be one of these
    std::int64_t committedCounter = 0, attemptedCounter = 0;
    std::size_t cutsDuringRecord = 0, cutsDuringRewrite = 0;

    std::string trail;  // what the last launch did, for a failure's message ("!": the power failed)
    for (int launch = 0; launch < 1000; ++launch) {
        fs.restorePower();
        FileDefaults settings(fs, settingsPath);
        BetaEventStore store(
            BetaEventStore::Environment{fs, settings, loop, calendar, systemLog, localizer});
        SCOPED_TRACE("launch " + std::to_string(launch));

        // What the last launch promised.
        ASSERT_FALSE(settings.loadError());
        ASSERT_FALSE(store.loadWarning().get()) << *store.loadWarning().get();
        ASSERT_FALSE(store.persistenceWarning().get()) << *store.persistenceWarning().get();
        const Date cutoff = loop.now() - (BetaEventStore::kEventRetention - 1);
        std::set<Uuid> loaded;
        std::map<std::pair<BetaEventKind, double>, std::int64_t> perDay;
        for (const auto& event : store.events()) {
            ASSERT_TRUE(loaded.insert(event.id).second) << "an event twice";
            ASSERT_TRUE(everRecorded.contains(event.id)) << "an event never recorded";
            ++perDay[{event.kind, calendar.startOfDay(event.at).unixSeconds()}];
        }
        for (const auto& [id, at] : committed) {
            if (at >= cutoff) {
                ASSERT_TRUE(loaded.contains(id))
                    << "a committed event was lost " << id.string() << " at " << at.unixSeconds()
                    << " now " << loop.now().unixSeconds() << " trail " << trail;
            }
        }
        // The days the log covers whole (the day 30 days ago keeps its stored count as events
        // expire from it).
        const Date firstWholeDay = calendar.addingDays(calendar.startOfDay(loop.now()), -29);
        for (const auto& [key, count] : perDay) {
            if (key.second < firstWholeDay.unixSeconds()) continue;
            ASSERT_EQ(store.aggregateCount(key.first, Date::fromUnix(key.second)), count);
        }
        const auto counter = settings.integer("powerLoss.counter").value_or(0);
        ASSERT_GE(counter, committedCounter) << "an older settings file came back";
        ASSERT_LE(counter, attemptedCounter);
        for (const auto& folder : {parentPath(settingsPath), parentPath(store.eventLogPath())}) {
            const auto names = fs.list(folder);
            for (const auto& name : names ? *names : std::vector<std::string>{}) {
                ASSERT_EQ(name.find(".tmp-"), std::string::npos) << "left behind: " << name;
            }
        }
        committedCounter = counter;
        committed.clear();
        for (const auto& event : store.events()) committed[event.id] = event.at;
        attemptedCounter = counter;

        trail.clear();
        // This launch's work, until the power fails.
        const std::size_t cutStep = 1 + random() % 40;
        if (launch % 4 == 3) {
            fs.killProcessAt(cutStep);
            trail += "kill";
        } else {
            fs.cutPowerAt(cutStep);
        }
        for (int op = 0; op < 30 && fs.powered(); ++op) {
            if (chance(70)) {
                store.record(
                    {.kind = kinds[random() % kinds.size()], .source = BetaEventSource::system});
                const auto& event = store.events().back();
                trail += " rec " + event.id.string() + (fs.powered() ? "" : "!");
                everRecorded.insert(event.id);
                if (fs.powered()) {
                    committed[event.id] = event.at;
                } else {
                    ++cutsDuringRecord;
                }
            } else if (chance(50)) {
                settings.setInteger("powerLoss.counter", ++attemptedCounter);
                trail += std::string(" set") + (fs.powered() ? "" : "!");
                if (fs.powered()) committedCounter = attemptedCounter;
            } else if (chance(95)) {
                // Hours to days later: retention rewrites the log as events expire.
                loop.advance(static_cast<double>(3600 + random() % (3 * 86'400)));
                if (!fs.powered()) ++cutsDuringRewrite;
                trail += std::string(" adv") + (fs.powered() ? "" : "!");
            } else {
                const bool removed = store.deleteInterventionHistory();
                trail += std::string(" del") + (fs.powered() ? "" : "!");
                // Cut mid-way, either outcome is fine: nothing of before is promised any more.
                if (removed || !fs.powered()) committed.clear();
            }
        }
        if (fs.powered()) fs.losePower();
    }
    // The runs above reached the interesting moments, not only quiet ones.
    EXPECT_GT(cutsDuringRecord, 0u);
    EXPECT_GT(cutsDuringRewrite, 0u);
    UuidSource::setShared(nullptr);
}

}  // namespace
}  // namespace lumivex::testing
