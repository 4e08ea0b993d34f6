#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/observation/PermissionState.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex {

// Knows the state of the permission granted per source besides Accessibility: Screen Recording
// (screen capture). Probes and asks for it, watches for a grant after asking, and remembers in user
// defaults that it was granted once. A browser's page is read from the accessibility bus here, so
// no browser has a permission of its own.
//
// Used on the main loop only. Probes run on the shared user-initiated queue, because they may
// block; each has a time limit, and one that does not answer in time
// leaves the permission `degraded` with the reason (its answer, when it comes later, still counts).
class PermissionCoordinator {
  public:
    using State = PermissionState;
    using Capability = PermissionCapability;
    using Completion = std::function<void()>;

    struct Snapshot {
        State screenRecording = State::notRequested();
        bool operator==(const Snapshot&) const = default;
    };

    enum class ScreenRecordingRemedy {
        ask,             // let the system ask, in the app
        systemSettings,  // send the person to System Settings
    };

    // The desktop's checks (a desktop bundle gives its own; one left out answers that the check is
    // missing, and `openSettings` that nothing opened). `screenProbe` is also run on the main loop
    // by the Screen Recording watch, and `screenRequest` and `openSettings` only there: those must
    // answer at once.
    struct Functions {
        std::function<State()> screenProbe;
        std::function<State()> screenRequest;
        std::function<bool(Capability)> openSettings;
    };

    struct Options {
        // How long the watch after a Screen Recording request waits for a grant.
        TimeInterval screenGrantWindow = 180.0;
        // How long a probe without asking may take before the permission shows as degraded.
        TimeInterval probeTimeLimit = 10.0;
    };

    static constexpr std::string_view kEverGrantedPrefix = "capabilityEverGranted.";

    // Starts from the ever-granted flags: a permission granted once is `degraded` ("Checking
    // access") until probed, any other `notRequested`. Probes nothing.
    PermissionCoordinator(MainLoop& loop, WorkQueues& queues, UserDefaults& defaults,
                          const Localizer& localizer, Functions functions, Options options);
    PermissionCoordinator(MainLoop& loop, WorkQueues& queues, UserDefaults& defaults,
                          const Localizer& localizer, Functions functions)
        : PermissionCoordinator(loop, queues, defaults, localizer, std::move(functions),
                                Options{}) {}
    ~PermissionCoordinator();
    PermissionCoordinator(const PermissionCoordinator&) = delete;
    PermissionCoordinator& operator=(const PermissionCoordinator&) = delete;

    const Snapshot& snapshot() const { return snapshot_.get(); }
    // Told of every change of the snapshot, with the new value, before it is stored.
    [[nodiscard]] Subscription subscribe(std::function<void(const Snapshot&)> observer) {
        return snapshot_.subscribe(std::move(observer));
    }

    // Probes one capability again without asking. `completion` runs on the main loop when done.
    void retry(Capability capability, Completion completion = {});
    // Asks for Screen Recording, here on the main loop; unless granted at once or unsupported on
    // this desktop (which no later grant can change), watches for a grant every second for
    // `screenGrantWindow` and ends `denied` when none comes. A new request while a watch runs
    // completes that watch first.
    void requestScreenRecording(Completion completion = {});
    bool openSettings(Capability capability) const;

    // `ask` when Screen Recording was never requested nor granted; `systemSettings` otherwise.
    ScreenRecordingRemedy screenRecordingRemedy() const;
    // Permissions granted once and now `notRequested` or `denied`: Screen Recording.
    std::vector<Capability> lostCapabilities() const;

    // The settings key that remembers a capability was granted once.
    static std::string everGrantedKey(Capability capability);
    bool everGranted(Capability capability) const;
    bool screenWatchRunning() const { return watch_.has_value(); }

  private:
    // One probe or request in flight. Touched on the main loop only.
    struct Operation {
        Capability capability;
        std::uint64_t sequence = 0;
        bool retry = false;  // a retry keeps a Screen Recording `denied` against `notRequested`
        bool done = false;   // the completion ran
        Completion completion;
        TaskHandle deadline;
    };
    struct Watch {
        TimeInterval deadline = 0;  // monotonic
        Completion completion;
        TaskHandle timer;
    };

    void start(Capability capability, bool retry, std::function<State()> work, TimeInterval limit,
               Completion completion);
    void settle(const std::shared_ptr<Operation>& op, State result);
    void timeOut(const std::shared_ptr<Operation>& op);
    static void complete(Operation& op);
    bool isLatest(const Operation& op) const;

    void beginScreenRecordingWatch(Completion completion);
    void watchFired();
    void finishWatch(State result);

    void markEverGranted(Capability capability);
    void store(Capability capability, State state);
    std::string timeoutReason(Capability capability) const;

    MainLoop& loop_;
    std::shared_ptr<WorkQueue> queue_;
    UserDefaults& defaults_;
    const Localizer& localizer_;
    Functions functions_;
    Options options_;
    Published<Snapshot> snapshot_;
    std::optional<Watch> watch_;
    std::map<Capability, std::uint64_t> latest_;
    std::uint64_t nextSequence_ = 0;
    std::vector<std::weak_ptr<Operation>> pending_;
    Lifetime lifetime_;  // last: dies first
};

}  // namespace lumivex
