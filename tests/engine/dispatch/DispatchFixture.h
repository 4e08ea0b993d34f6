#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "lumivex/engine/core/HealthMirror.h"
#include "lumivex/engine/core/IntentionalUseDeadline.h"
#include "lumivex/engine/dispatch/EngineInterventionDispatcher.h"
#include "lumivex/engine/ladder/LadderMemoryOwner.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex {
inline void PrintTo(const Date& d, std::ostream* os) {
    *os << std::fixed << d.unixSeconds();
}
}  // namespace lumivex

namespace lumivex::testing {

// 2027-01-15T08:00:00Z
inline constexpr double kStart = 1'800'000'000;

// The ladder's memory and step bookkeeping, recording the answer operations; the door evidence
// is current when it names the target (the ladder's own test covers the rest of that rule).
class RecordingLadderHooks final : public LadderMemoryOwner {
  public:
    explicit RecordingLadderHooks(RuleKindLookup ruleKind)
        : LadderMemoryOwner(std::move(ruleKind)) {}

    std::optional<DoorEvidence> currentDoorEvidence(const InterventionTarget& target,
                                                    Date) const override {
        const auto& evidence = memory().doorEvidence;
        if (evidence && evidence->target.rawValue == target.rawValue) return evidence;
        return std::nullopt;
    }
    void resolveDoorOnLeave(const InterventionTarget& target) override {
        calls.push_back("leave " + target.rawValue);
        if (onCall) onCall();
    }
    void resolveDoorOnContinue(const InterventionTarget& target) override {
        calls.push_back("continue " + target.rawValue);
        if (onCall) onCall();
    }
    void rollBackForWrongCall(const InterventionTarget& target, Date) override {
        calls.push_back("wrongCall " + target.rawValue);
        if (onCall) onCall();
    }

    std::vector<std::string> calls;
    // Runs after each answer operation is recorded (lets a test act in the middle of a step).
    std::function<void()> onCall;
};

class RecordingLeave final : public LeavePerformer {
  public:
    void performLeave(const LeaveRequest& request) override { requests.push_back(request); }
    std::vector<LeaveRequest> requests;
};

// The fields the dispatcher works on, and what it publishes.
struct DispatchFields {
    InterventionPolicy policy;
    std::optional<DoorEvidence> interruptionApplication;
    std::optional<Uuid> pendingOutcomeStateID;
    std::optional<Uuid> intentionalUseStateID;
    std::optional<std::int32_t> observationSourcePid;
    EngineInterventionDispatcher::EffectsHandler onInterventionEffects;

    Published<InterventionPhase> interventionPhase;
    Published<std::optional<IntentionalUseStatus>> intentionalUseStatus;
    Published<std::optional<HoldStatus>> holdStatus;
    Published<std::vector<HoldStatus>> holds;
    Published<std::optional<std::string>> health;
};

// A dispatcher over an event store on an in-memory file system, a manual loop whose one-shot
// tasks are the deadlines, recording ladder hooks and a recording Leave. `relaunch()` makes new
// engine fields, store and dispatcher over the same storage, as a second launch would.
class DispatchTest : public ::testing::Test {
  protected:
    DispatchTest() {
        UuidSource::setShared(std::make_shared<SequenceUuidSource>(100));
        launch();
    }
    ~DispatchTest() override {
        dispatcher.reset();
        store.reset();
        UuidSource::setShared(nullptr);
    }

    void launch() {
        dispatcher.reset();
        store.reset();
        armed.clear();
        callbacks.clear();
        fields = std::make_unique<DispatchFields>();
        hooks = std::make_unique<RecordingLadderHooks>(ruleKindLookup());
        store = std::make_unique<BetaEventStore>(
            BetaEventStore::Environment{fs, *storeDefaults, loop, calendar, systemLog, localizer});
        auto& f = *fields;
        dispatcher = std::make_unique<EngineInterventionDispatcher>(
            EngineInterventionDispatcher::Environment{
                .state = {f.policy, f.interruptionApplication, f.pendingOutcomeStateID,
                          f.intentionalUseStateID, f.observationSourcePid, f.onInterventionEffects},
                .published = {f.interventionPhase, f.intentionalUseStatus, f.holdStatus, f.holds},
                .store = *store,
                .ruleKind = ruleKindLookup(),
                .clock = [this] { return loop.now(); },
                .observationGeneration = [this] { return generation; },
                .scheduler = scheduler(),
                .ladder = *hooks,
                .leave = leave,
                .diagnostics = diagnostics,
                .wake = &wake,
            });
        f.onInterventionEffects = [this](const std::vector<InterventionEffect>& effects) {
            callbacks.push_back(effects);
        };
        healthMirror = mirrorPersistenceWarning(*store, f.health);
    }
    void relaunch() { launch(); }

    RuleKindLookup ruleKindLookup() {
        return [this](const Uuid& id) -> std::optional<TargetRuleKind> {
            const auto it = ruleKinds.find(id);
            if (it == ruleKinds.end()) return std::nullopt;
            return it->second;
        };
    }

    // The deadlines: one-shot tasks on the manual loop after the delay (monotonic time), each
    // also kept so that a test can run one at a moment of its choosing.
    IntentionalUseScheduler scheduler() {
        return [this](TimeInterval delay, std::function<void()> action) {
            armed.push_back({delay, action});
            return liveIntentionalUseScheduler(loop)(delay, std::move(action));
        };
    }

    std::vector<InterventionEffect> handle(const InterventionAction& action) {
        return dispatcher->handleIntervention(action);
    }
    InterventionPolicy& policy() { return fields->policy; }
    // The ladder memory the steps keep through the ladder's bookkeeping.
    LadderMemory& ladder() { return hooks->memory(); }

    // Opens a live choice on the door for the target, as the ladder's escalation does, with the
    // window it was escalated on.
    void openDoor(const InterventionTarget& target,
                  InterventionPresentationSurface surface = InterventionPresentationSurface::door,
                  InterventionRunMode mode = InterventionRunMode::live) {
        DoorEvidence evidence;
        evidence.generation = generation;
        evidence.target = target;
        evidence.identity = {4242, std::string("firefox-esr"), "Firefox ESR",
                             std::string("www.example.com")};
        evidence.capturedAt = loop.now();
        fields->interruptionApplication = evidence;
        handle(InterventionAction::sustainedMatch(target, loop.now(), mode,
                                                  DadiReason::firstContact(), surface));
    }

    Date now() const { return loop.now(); }
    Date at(double secondsFromStart) const { return Date::fromUnix(kStart + secondsFromStart); }

    std::vector<StoredScopedState> rows(StoredScopedState::Kind kind) const {
        return store->scopedStates(kind);
    }
    // The kinds of the recorded events, oldest first.
    std::vector<BetaEventKind> kinds() const {
        std::vector<BetaEventKind> out;
        for (const auto& e : store->events()) out.push_back(e.kind);
        return out;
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
    // Where the store keeps its rows; a test may put others in place before `relaunch()`.
    UserDefaults* storeDefaults = &defaults;
    Calendar calendar{"UTC"};
    MemoryLog systemLog;
    MemoryLog diagnostics;
    CatalogLocalizer localizer;
    RecordingLeave leave;
    Signal<> wake;
    std::map<Uuid, TargetRuleKind> ruleKinds;
    std::uint64_t generation = 7;
    struct Armed {
        TimeInterval delay;
        std::function<void()> action;
    };
    std::vector<Armed> armed;
    std::vector<std::vector<InterventionEffect>> callbacks;

    std::unique_ptr<DispatchFields> fields;
    std::unique_ptr<RecordingLadderHooks> hooks;
    std::unique_ptr<BetaEventStore> store;
    Subscription healthMirror;  // the engine mirrors the store's warning the same way
    std::unique_ptr<EngineInterventionDispatcher> dispatcher;
};

inline const InterventionTarget kSocial{"Social Media"};
inline const InterventionTarget kNews{"News & Media"};

}  // namespace lumivex::testing
