#include <gtest/gtest.h>

#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lumivex/observation/PermissionCoordinator.h"
#include "lumivex/platform/loop/ManualLoop.h"

namespace lumivex {
namespace {

using State = PermissionState;
using Capability = PermissionCapability;
using Remedy = PermissionCoordinator::ScreenRecordingRemedy;
using Strings = std::vector<std::string>;
const Capability kScreenCap = Capability::screenRecording();
const std::string kScreenKey = "capabilityEverGranted.screenRecording";

// Answers the coordinator's system functions from a script and counts the calls.
struct Script {
    State screenProbe = State::notRequested();
    State screenRequest = State::notRequested();
    int screenProbes = 0;
    int screenRequests = 0;

    PermissionCoordinator::Functions functions() {
        return {
            [this] {
                ++screenProbes;
                return screenProbe;
            },
            [this] {
                ++screenRequests;
                return screenRequest;
            },
            [](Capability) { return true; },
        };
    }
};

class PermissionCoordinatorTest : public ::testing::Test {
  protected:
    std::unique_ptr<PermissionCoordinator> make(PermissionCoordinator::Options options = {}) {
        return std::make_unique<PermissionCoordinator>(loop, queues, defaults, localizer,
                                                       script.functions(), options);
    }
    std::vector<std::string> keys() const { return defaults.keys(); }

    ManualLoop loop;
    LoopWorkQueues queues{loop};
    MemoryDefaults defaults;
    CatalogLocalizer localizer;
    Script script;
};

TEST_F(PermissionCoordinatorTest, FreshInstallAsksForEverythingAndHasLostNothing) {
    auto coordinator = make();
    EXPECT_EQ(coordinator->snapshot().screenRecording, State::notRequested());
    EXPECT_TRUE(coordinator->lostCapabilities().empty());
    EXPECT_EQ(coordinator->screenRecordingRemedy(), Remedy::ask);
    EXPECT_FALSE(coordinator->screenWatchRunning());
    // Nothing was probed or written.
    loop.runUntilIdle();
    EXPECT_EQ(script.screenProbes, 0);
    EXPECT_TRUE(keys().empty());
}

TEST_F(PermissionCoordinatorTest, StartsFromTheStoredFlags) {
    defaults.setBool(kScreenKey, true);
    auto coordinator = make();
    EXPECT_EQ(coordinator->snapshot().screenRecording, State::degraded("Checking access"));
    EXPECT_TRUE(coordinator->lostCapabilities().empty());
    EXPECT_EQ(coordinator->screenRecordingRemedy(), Remedy::systemSettings);

    defaults.setString(kScreenKey, "yes");  // not a Bool: counts as never granted
    EXPECT_EQ(make()->snapshot().screenRecording, State::notRequested());
}

// Other keys in the settings, flags of this prefix the coordinator does not know among them, are
// left as they are: never changed or removed, and they grant nothing.
TEST_F(PermissionCoordinatorTest, FlagsItDoesNotKnowAreCarriedThroughUntouched) {
    const std::string otherTrue = "capabilityEverGranted.automation.elsewhere";
    const std::string otherFalse = "capabilityEverGranted.somethingElse";
    defaults.setBool(otherTrue, true);
    defaults.setBool(otherFalse, false);
    auto coordinator = make();
    loop.runUntilIdle();
    EXPECT_EQ(script.screenProbes, 0);
    EXPECT_EQ(coordinator->snapshot(), PermissionCoordinator::Snapshot{});
    EXPECT_TRUE(coordinator->lostCapabilities().empty());
    EXPECT_FALSE(coordinator->everGranted(kScreenCap));
    EXPECT_EQ(keys(), (Strings{otherTrue, otherFalse}));
    EXPECT_EQ(defaults.boolean(otherTrue), true);
    EXPECT_EQ(defaults.boolean(otherFalse), false);
}

TEST_F(PermissionCoordinatorTest, RetryStoresTheProbeAndWritesOnlyTrue) {
    auto coordinator = make();
    int completions = 0;
    std::vector<PermissionCoordinator::Snapshot> published;
    auto subscription = coordinator->subscribe([&](const auto& s) { published.push_back(s); });

    script.screenProbe = State::denied();
    coordinator->retry(kScreenCap, [&] { ++completions; });
    EXPECT_EQ(completions, 0);  // the probe runs off the main loop
    loop.runUntilIdle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(coordinator->snapshot().screenRecording, State::denied());
    EXPECT_TRUE(keys().empty());                           // false is never written
    EXPECT_TRUE(coordinator->lostCapabilities().empty());  // never granted: not a loss
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0].screenRecording, State::denied());

    script.screenProbe = State::granted();
    coordinator->retry(kScreenCap);
    loop.runUntilIdle();
    EXPECT_EQ(coordinator->snapshot().screenRecording, State::granted());
    EXPECT_EQ(defaults.boolean(kScreenKey), true);
    EXPECT_EQ(keys(), Strings{kScreenKey});

    // Granted once, now not requested: a loss. Unsupported or degraded is not.
    script.screenProbe = State::notRequested();
    coordinator->retry(kScreenCap);
    loop.runUntilIdle();
    EXPECT_EQ(coordinator->lostCapabilities(), std::vector<Capability>{kScreenCap});
    for (const State& notLost : {State::unsupported("No display to capture"),
                                 State::degraded("Checking access"), State::granted()}) {
        script.screenProbe = notLost;
        coordinator->retry(kScreenCap);
        loop.runUntilIdle();
        EXPECT_TRUE(coordinator->lostCapabilities().empty()) << caseName(notLost.kind());
    }
    EXPECT_EQ(defaults.boolean(kScreenKey), true);  // never cleared
}

TEST_F(PermissionCoordinatorTest, AnswerAfterTheCoordinatorIsGoneStillCompletes) {
    auto coordinator = make();
    int completions = 0;
    script.screenProbe = State::granted();
    coordinator->retry(kScreenCap, [&] { ++completions; });
    coordinator.reset();
    loop.runUntilIdle();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(keys().empty());  // the answer was dropped
    loop.advance(120);
    EXPECT_EQ(completions, 1);
}

TEST_F(PermissionCoordinatorTest, ScreenRecordingRetryKeepsADenialAgainstNotRequested) {
    auto coordinator = make();
    coordinator->requestScreenRecording();
    loop.advance(180);
    ASSERT_EQ(coordinator->snapshot().screenRecording, State::denied());
    EXPECT_EQ(coordinator->screenRecordingRemedy(), Remedy::systemSettings);

    coordinator->retry(kScreenCap);
    loop.runUntilIdle();
    EXPECT_EQ(coordinator->snapshot().screenRecording, State::denied());

    script.screenProbe = State::granted();
    coordinator->retry(kScreenCap);
    loop.runUntilIdle();
    EXPECT_EQ(coordinator->snapshot().screenRecording, State::granted());
    EXPECT_EQ(defaults.boolean(kScreenKey), true);
}

TEST_F(PermissionCoordinatorTest, ScreenRecordingGrantedAtOnceCompletesWithoutAWatch) {
    auto coordinator = make();
    script.screenRequest = State::granted();
    int completions = 0;
    coordinator->requestScreenRecording([&] { ++completions; });
    EXPECT_EQ(completions, 1);  // on the calling thread
    EXPECT_FALSE(coordinator->screenWatchRunning());
    EXPECT_EQ(coordinator->snapshot().screenRecording, State::granted());
    EXPECT_EQ(defaults.boolean(kScreenKey), true);
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(PermissionCoordinatorTest, WatchEndsDeniedAtTheWindowAndNotBefore) {
    auto coordinator = make();
    int completions = 0;
    coordinator->requestScreenRecording([&] { ++completions; });
    EXPECT_TRUE(coordinator->screenWatchRunning());
    EXPECT_EQ(coordinator->snapshot().screenRecording, State::notRequested());
    EXPECT_EQ(coordinator->screenRecordingRemedy(), Remedy::ask);

    loop.advance(179);
    EXPECT_EQ(script.screenProbes, 179);  // once a second
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(coordinator->snapshot().screenRecording, State::notRequested());

    loop.advance(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(coordinator->snapshot().screenRecording, State::denied());
    EXPECT_FALSE(coordinator->screenWatchRunning());
    EXPECT_TRUE(keys().empty());

    loop.advance(600);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(script.screenProbes, 180);
}

TEST_F(PermissionCoordinatorTest, WatchSeesAGrantMidway) {
    auto coordinator = make();
    int completions = 0;
    coordinator->requestScreenRecording([&] { ++completions; });
    loop.advance(90.5);
    script.screenProbe = State::granted();
    loop.advance(0.4);
    EXPECT_EQ(completions, 0);
    loop.advance(0.1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(coordinator->snapshot().screenRecording, State::granted());
    EXPECT_EQ(defaults.boolean(kScreenKey), true);
    EXPECT_FALSE(coordinator->screenWatchRunning());
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(PermissionCoordinatorTest, ASecondRequestCompletesTheWatchItReplaces) {
    auto coordinator = make();
    std::vector<std::string> events;
    coordinator->requestScreenRecording([&] {
        events.push_back("first:" +
                         std::string(caseName(coordinator->snapshot().screenRecording.kind())));
    });
    loop.advance(50);
    coordinator->requestScreenRecording([&] {
        events.push_back("second:" +
                         std::string(caseName(coordinator->snapshot().screenRecording.kind())));
    });
    EXPECT_EQ(events, Strings{"first:notRequested"});
    EXPECT_EQ(script.screenRequests, 2);

    // The new watch has its own full window.
    loop.advance(179);
    EXPECT_EQ(events, Strings{"first:notRequested"});
    loop.advance(1);
    EXPECT_EQ(events, (Strings{"first:notRequested", "second:denied"}));
    loop.advance(600);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(PermissionCoordinatorTest, ACompletionThatRequestsAgainLeavesOneWatch) {
    auto coordinator = make();
    int firstCalls = 0;
    int innerCalls = 0;
    int lastCalls = 0;
    coordinator->requestScreenRecording([&] {
        ++firstCalls;
        coordinator->requestScreenRecording([&] { ++innerCalls; });
    });
    coordinator->requestScreenRecording([&] { ++lastCalls; });
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(innerCalls, 1);  // replaced by the outer request in turn
    loop.advance(180);
    EXPECT_EQ(lastCalls, 1);
    EXPECT_EQ(firstCalls + innerCalls, 2);
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(PermissionCoordinatorTest, WatchStopsQuietlyWhenTheCoordinatorIsGone) {
    auto coordinator = make();
    coordinator->requestScreenRecording();
    coordinator.reset();
    loop.advance(200);
    EXPECT_EQ(script.screenProbes, 0);
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(PermissionCoordinatorTest, EverGrantedKeysAndOpenSettings) {
    EXPECT_EQ(PermissionCoordinator::everGrantedKey(kScreenCap), kScreenKey);
    auto coordinator = make();
    EXPECT_TRUE(coordinator->openSettings(kScreenCap));
}

// Work held until the test runs it, in whatever order the test picks: probes on other threads
// may answer out of order.
class HeldWorkQueue final : public WorkQueue, public WorkQueues {
  public:
    void async(Work work) override { held.push_back(std::move(work)); }
    const std::string& label() const override { return label_; }
    std::shared_ptr<WorkQueue> serial(const std::string&) override { return self(); }
    std::shared_ptr<WorkQueue> userInitiated() override { return self(); }
    std::shared_ptr<WorkQueue> utility() override { return self(); }

    std::vector<Work> held;

  private:
    std::shared_ptr<WorkQueue> self() {
        return std::shared_ptr<WorkQueue>(this, [](WorkQueue*) {});
    }
    std::string label_ = "held";
};

// Two quick Retry presses: the first probe saw the permission denied, the second (after the person
// allowed it) granted, and the first answers last. The newer answer stands.
TEST(PermissionCoordinatorOrder, AnOlderProbeAnsweringLateNeverOverwritesANewerOne) {
    {
        ManualLoop loop;
        HeldWorkQueue queue;
        MemoryDefaults defaults;
        CatalogLocalizer localizer;
        State answer = State::denied();
        PermissionCoordinator::Functions functions{[&] { return answer; }, [&] { return answer; },
                                                   [](Capability) { return true; }};
        PermissionCoordinator coordinator(loop, queue, defaults, localizer, functions);
        const Capability capability = kScreenCap;
        const auto current = [&] { return coordinator.snapshot().screenRecording; };
        int completions = 0;
        coordinator.retry(capability, [&] { ++completions; });
        coordinator.retry(capability, [&] { ++completions; });
        ASSERT_EQ(queue.held.size(), 2u);

        answer = State::granted();
        queue.held[1]();  // the newer probe answers first
        loop.runUntilIdle();
        EXPECT_EQ(current(), State::granted());
        answer = State::denied();
        queue.held[0]();  // then the older one, with what it saw before
        loop.runUntilIdle();
        EXPECT_EQ(current(), State::granted());
        EXPECT_EQ(completions, 2);
    }
}

// A probe that never answers must not leave the permission hanging: after its time limit the
// state is degraded with the reason and the caller is released; the answer still counts when it
// comes.
TEST(PermissionCoordinatorTimeLimit, ProbeThatDoesNotAnswerInTimeEndsDegraded) {
    ManualLoop loop;
    ThreadWorkQueues queues;
    MemoryDefaults defaults;
    CatalogLocalizer localizer;
    // The desktop's check blocks on its queue until the test lets it answer.
    std::promise<void> answer;
    std::shared_future<void> released = answer.get_future().share();
    std::promise<void> asked;
    PermissionCoordinator::Functions functions;
    functions.screenProbe = [released, &asked] {
        asked.set_value();
        released.wait();
        return State::granted();
    };

    PermissionCoordinator::Options options;
    options.probeTimeLimit = 10;
    PermissionCoordinator coordinator(loop, queues, defaults, localizer, std::move(functions),
                                      options);
    int completions = 0;
    coordinator.retry(kScreenCap, [&] { ++completions; });
    asked.get_future().wait();

    loop.advance(9.9);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(coordinator.snapshot().screenRecording, State::notRequested());
    loop.advance(0.1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(coordinator.snapshot().screenRecording,
              State::degraded("Screen capture check timed out"));

    answer.set_value();
    std::promise<void> drained;
    queues.userInitiated()->async([&] { drained.set_value(); });
    drained.get_future().wait();  // the probe has answered and posted its result
    loop.runUntilIdle();
    EXPECT_EQ(coordinator.snapshot().screenRecording, State::granted());
    EXPECT_EQ(defaults.boolean(kScreenKey), true);
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace lumivex
