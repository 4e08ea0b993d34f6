#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "lumivex/engine/ladder/AttentionLadder.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex {
// Dates print as Unix seconds in test failures.
inline void PrintTo(const Date& d, std::ostream* os) {
    *os << std::fixed << d.unixSeconds();
}
}  // namespace lumivex

namespace lumivex::testing {

// 2027-01-15T08:00:00Z
inline constexpr double kStart = 1'800'000'000;

// Steps a real policy directly and keeps every action it was handed.
class RecordingDispatcher final : public LadderDispatcher {
  public:
    void handleIntervention(const InterventionAction& action) override {
        actions.push_back(action);
        const auto effects = policy.handle(action);
        if (onEffects) onEffects(effects);
    }
    const InterventionPolicy& interventionPolicy() const override { return policy; }
    const std::optional<DoorEvidence>& interruptionApplication() const override {
        return interruption;
    }
    void setInterruptionApplication(const std::optional<DoorEvidence>& evidence) override {
        interruption = evidence;
    }
    void setInterruptionApplication(const DoorEvidence& evidence) override {
        interruption = evidence;
    }

    InterventionPolicy policy;
    std::optional<DoorEvidence> interruption;
    std::vector<InterventionAction> actions;
    // Told of each step's effects, as the engine applies them (a Leave acting on the desktop).
    std::function<void(const std::vector<InterventionEffect>&)> onEffects;
};

// A ladder over an event store on an in-memory file system and in-memory defaults, an Intent
// over the same defaults, a manual loop and a recording dispatcher. `relaunch()` makes a new
// store, Intent, memory and ladder over the same storage, as a second launch would.
class LadderTest : public ::testing::Test {
  protected:
    LadderTest() {
        UuidSource::setShared(std::make_shared<SequenceUuidSource>(500));
        launch();
    }
    ~LadderTest() override {
        ladder.reset();
        store.reset();
        intent.reset();
        UuidSource::setShared(nullptr);
    }

    void launch() {
        ladder.reset();
        store.reset();
        intent.reset();
        memory = LadderMemory{};
        store = std::make_unique<BetaEventStore>(
            BetaEventStore::Environment{fs, *settings, loop, calendar, systemLog, localizer});
        intent = std::make_unique<Intent>(*settings, loop.clock(), localizer);
        ladder = std::make_unique<AttentionLadder>(AttentionLadder::Environment{
            .memory = memory,
            .store = *store,
            .intent = *intent,
            .dispatcher = dispatcher,
            .calendar = calendar,
            .clock = [this] { return loop.now(); },
            .interval = [this] { return interval; },
            .observationGeneration = [this] { return generation; },
            .observationSourcePid = [this] { return sourcePid; },
            .frontmostProcessID = [this] { return frontmostPid; },
            .afterStoreWrite = [this] { ++storeWrites; },
        });
    }
    void relaunch() { launch(); }

    Date now() const { return loop.now(); }
    Date at(double secondsFromStart) const { return Date::fromUnix(kStart + secondsFromStart); }

    std::vector<StoredScopedState> rows(StoredScopedState::Kind kind) const {
        return store->scopedStates(kind);
    }
    std::vector<BetaEvent> events(BetaEventKind kind) const {
        std::vector<BetaEvent> out;
        for (const auto& e : store->events()) {
            if (e.kind == kind) out.push_back(e);
        }
        return out;
    }

    ManualLoop loop{Date::fromUnix(kStart)};
    TestMemoryFileSystem fs;
    MemoryDefaults defaults;
    // Where the store and Intent keep their settings; `defaults` unless a test swaps it.
    UserDefaults* settings = &defaults;
    Calendar calendar{"UTC"};
    MemoryLog systemLog;
    CatalogLocalizer localizer;
    RecordingDispatcher dispatcher;

    TimeInterval interval = 2.0;
    std::uint64_t generation = 7;
    std::optional<std::int32_t> sourcePid;
    std::optional<std::int32_t> frontmostPid;
    int storeWrites = 0;

    LadderMemory memory;
    std::unique_ptr<BetaEventStore> store;
    std::unique_ptr<Intent> intent;
    std::unique_ptr<AttentionLadder> ladder;
};

}  // namespace lumivex::testing
