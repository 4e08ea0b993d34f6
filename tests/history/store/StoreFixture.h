#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lumivex/history/BetaEventStore.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/text/Text.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex::testing {

// 2027-01-15T08:00:00Z
inline constexpr double kStart = 1'800'000'000;
inline constexpr double kDay = 86'400;

inline std::string iso(Date d) {
    return json::iso8601(d);
}

inline std::string line(const std::string& at, const std::string& kind, int n = 1,
                        const std::string& extra = "") {
    char id[40];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
    return "{\"at\":\"" + at + "\",\"id\":\"" + id + "\",\"kind\":\"" + kind + "\"" + extra + "}\n";
}

// A store over an in-memory file system, in-memory defaults and a manual loop; reopened to
// simulate a relaunch.
class StoreTest : public ::testing::Test {
  protected:
    StoreTest() { UuidSource::setShared(std::make_shared<SequenceUuidSource>(1000)); }
    ~StoreTest() override {
        store.reset();
        UuidSource::setShared(nullptr);
    }

    BetaEventStore& open() {
        store.reset();
        store = std::make_unique<BetaEventStore>(
            BetaEventStore::Environment{fs, *defaults, loop, calendar, systemLog, localizer});
        return *store;
    }

    void record(BetaEventKind kind, std::optional<EventScope> scope = std::nullopt,
                std::optional<BetaEventOutcome> outcome = std::nullopt) {
        store->record({.kind = kind,
                       .scope = std::move(scope),
                       .source = BetaEventSource::system,
                       .outcome = outcome});
    }

    std::string logText() const { return fs.contents(logPath).value_or("<none>"); }
    std::vector<std::string> logLines() const { return text::split(logText(), '\n'); }
    Date now() { return loop.now(); }

    void storeAggregates(const std::vector<BetaDailyAggregate>& rows) {
        Json array = Json::array();
        for (const auto& r : rows) array.push_back(r.toJson());
        defaults->setData(BetaEventStore::kAggregateKey, json::dump(array));
    }
    std::vector<BetaDailyAggregate> aggregates() const { return store->dailyAggregates().get(); }
    std::optional<std::string> persistenceWarning() const {
        return store->persistenceWarning().get();
    }
    std::optional<std::string> loadWarning() const { return store->loadWarning().get(); }

    ManualLoop loop{Date::fromUnix(kStart)};
    TestMemoryFileSystem fs;
    std::unique_ptr<UserDefaults> defaults = std::make_unique<MemoryDefaults>();
    Calendar calendar{"UTC"};
    MemoryLog systemLog;
    CatalogLocalizer localizer;
    const std::string logPath = "/home/test/.local/share/lumivex/beta-events.jsonl";
    const std::string legacyPath = "/home/test/.local/share/lumivex/events.jsonl";
    std::unique_ptr<BetaEventStore> store;
};

}  // namespace lumivex::testing
