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
constexpr auto kSafari = PermissionBrowser::safari;
constexpr auto kChrome = PermissionBrowser::chrome;
const Capability kSafariCap = Capability::browserAutomation(kSafari);
const Capability kChromeCap = Capability::browserAutomation(kChrome);
const Capability kScreenCap = Capability::screenRecording();
const std::string kSafariKey = "capabilityEverGranted.automation.com.apple.Safari";
const std::string kChromeKey = "capabilityEverGranted.automation.com.google.Chrome";
const std::string kScreenKey = "capabilityEverGranted.screenRecording";
const std::string kRequestNote = "Lumivex asks a browser only when you press Request.";
const std::string kDenialNote =
    "A denial affects only that browser. Allow it again with Open Settings; Retry only checks its "
    "state.";

// Answers the coordinator's system functions from a script and counts the calls.
struct Script {
    std::map<PermissionBrowser, State> probe{{kSafari, State::notRequested()},
                                             {kChrome, State::notRequested()}};
    std::map<PermissionBrowser, State> request{{kSafari, State::granted()},
                                               {kChrome, State::denied()}};
    State screenProbe = State::notRequested();
    State screenRequest = State::notRequested();
    int screenProbes = 0;
    int screenRequests = 0;
    int browserRequests = 0;

    PermissionCoordinator::Functions functions() {
        return {
            [this](PermissionBrowser b) { return probe.at(b); },
            [this](PermissionBrowser b) {
                ++browserRequests;
                return request.at(b);
            },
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
    EXPECT_EQ(coordinator->state(kSafari), State::notRequested());
    EXPECT_EQ(coordinator->state(kChrome), State::notRequested());
    EXPECT_EQ(coordinator->snapshot().screenRecording, State::notRequested());
    EXPECT_TRUE(coordinator->lostCapabilities().empty());
    EXPECT_EQ(coordinator->screenRecordingRemedy(), Remedy::ask);
    EXPECT_EQ(PermissionCoordinator::browserNote(
                  {coordinator->state(kSafari), coordinator->state(kChrome)}, localizer),
              Strings{kRequestNote});
    EXPECT_FALSE(coordinator->screenWatchRunning());
    // Nothing was probed or written.
    loop.runUntilIdle();
    EXPECT_EQ(script.screenProbes, 0);
    EXPECT_TRUE(keys().empty());
}

TEST_F(PermissionCoordinatorTest, StartsFromTheStoredFlags) {
    defaults.setBool(kSafariKey, true);
    defaults.setBool(kScreenKey, true);
    defaults.setString(kChromeKey, "yes");  // not a Bool: counts as never granted
    auto coordinator = make();
    const State checking = State::degraded("Checking access");
    EXPECT_EQ(coordinator->state(kSafari), checking);
    EXPECT_EQ(coordinator->state(kChrome), State::notRequested());
    EXPECT_EQ(coordinator->snapshot().screenRecording, checking);
    EXPECT_TRUE(coordinator->lostCapabilities().empty());
    EXPECT_EQ(coordinator->screenRecordingRemedy(), Remedy::systemSettings);
    EXPECT_EQ(PermissionCoordinator::browserNote({coordinator->state(kSafari)}, localizer),
              Strings{kDenialNote});
}

TEST_F(PermissionCoordinatorTest, RetryStoresTheProbeAndWritesOnlyTrue) {
    auto coordinator = make();
    int completions = 0;
    std::vector<PermissionCoordinator::Snapshot> published;
    auto subscription = coordinator->subscribe([&](const auto& s) { published.push_back(s); });

    script.probe.insert_or_assign(kSafari, State::denied());
    coordinator->retry(kSafariCap, [&] { ++completions; });
    EXPECT_EQ(completions, 0);  // the probe runs off the main loop
    loop.runUntilIdle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(coordinator->state(kSafari), State::denied());
    EXPECT_TRUE(keys().empty());                           // false is never written
    EXPECT_TRUE(coordinator->lostCapabilities().empty());  // never granted: not a loss
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0].browserAutomation.at(kSafari), State::denied());

    script.probe.insert_or_assign(kSafari, State::granted());
    coordinator->retry(kSafariCap);
    loop.runUntilIdle();
    EXPECT_EQ(coordinator->state(kSafari), State::granted());
    EXPECT_EQ(defaults.boolean(kSafariKey), true);
    EXPECT_EQ(keys(), Strings{kSafariKey});

    // Granted once, now refused: a loss. Unsupported or degraded is not.
    script.probe.insert_or_assign(kSafari, State::denied());
    coordinator->retry(kSafariCap);
    loop.runUntilIdle();
    EXPECT_EQ(coordinator->lostCapabilities(), std::vector<Capability>{kSafariCap});
    for (const State& notLost : {State::unsupported("Safari is not installed"),
                                 State::degraded("Open Safari, then retry"), State::granted()}) {
        script.probe.insert_or_assign(kSafari, notLost);
        coordinator->retry(kSafariCap);
        loop.runUntilIdle();
        EXPECT_TRUE(coordinator->lostCapabilities().empty()) << caseName(notLost.kind());
    }
    EXPECT_EQ(defaults.boolean(kSafariKey), true);  // never cleared
}

TEST_F(PermissionCoordinatorTest, LostCapabilitiesInFixedOrder) {
    for (const auto& key : {kSafariKey, kChromeKey, kScreenKey}) defaults.setBool(key, true);
    auto coordinator = make();
    script.probe.insert_or_assign(kSafari, State::notRequested());
    script.probe.insert_or_assign(kChrome, State::denied());
    script.screenProbe = State::notRequested();
    coordinator->retry(kScreenCap);
    coordinator->retry(kChromeCap);
    coordinator->retry(kSafariCap);
    loop.runUntilIdle();
    EXPECT_EQ(coordinator->lostCapabilities(),
              (std::vector<Capability>{kSafariCap, kChromeCap, kScreenCap}));
}

TEST_F(PermissionCoordinatorTest, RequestAutomationStoresTheAnswerAndFlagsAGrant) {
    auto coordinator = make();
    int completions = 0;
    coordinator->requestAutomation(kSafari, [&] { ++completions; });
    coordinator->requestAutomation(kChrome, [&] { ++completions; });
    loop.runUntilIdle();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(script.browserRequests, 2);
    EXPECT_EQ(coordinator->state(kSafari), State::granted());
    EXPECT_EQ(coordinator->state(kChrome), State::denied());
    EXPECT_EQ(keys(), Strings{kSafariKey});
    loop.advance(120);  // the time limits were disarmed by the answers
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(coordinator->state(kSafari), State::granted());
}

TEST_F(PermissionCoordinatorTest, AnswerAfterTheCoordinatorIsGoneStillCompletes) {
    auto coordinator = make();
    int completions = 0;
    script.probe.insert_or_assign(kSafari, State::granted());
    coordinator->retry(kSafariCap, [&] { ++completions; });
    coordinator->requestAutomation(kChrome, [&] { ++completions; });
    coordinator.reset();
    loop.runUntilIdle();
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(keys().empty());  // the answer was dropped
    loop.advance(120);
    EXPECT_EQ(completions, 2);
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

TEST_F(PermissionCoordinatorTest, BrowserNoteCombinations) {
    struct Row {
        std::vector<State> states;
        Strings notes;
    };
    const std::vector<Row> table = {
        {{}, {}},
        {{State::granted(), State::unsupported("Google Chrome is not installed")}, {}},
        {{State::notRequested(), State::granted()}, {kRequestNote}},
        {{State::degraded("Checking access")}, {kDenialNote}},
        {{State::denied(), State::granted()}, {kDenialNote}},
        {{State::denied(), State::notRequested()}, {kRequestNote, kDenialNote}},
    };
    for (const auto& row : table) {
        EXPECT_EQ(PermissionCoordinator::browserNote(row.states, localizer), row.notes)
            << row.states.size();
    }
}

TEST_F(PermissionCoordinatorTest, EverGrantedKeysAndOpenSettings) {
    EXPECT_EQ(PermissionCoordinator::everGrantedKey(kSafariCap), kSafariKey);
    EXPECT_EQ(PermissionCoordinator::everGrantedKey(kChromeCap), kChromeKey);
    EXPECT_EQ(PermissionCoordinator::everGrantedKey(kScreenCap), kScreenKey);
    auto coordinator = make();
    EXPECT_TRUE(coordinator->openSettings(kScreenCap));
    EXPECT_EQ(coordinator->state(static_cast<PermissionBrowser>(7)),
              State::unsupported("Unknown browser"));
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
    for (const bool screen : {false, true}) {
        ManualLoop loop;
        HeldWorkQueue queue;
        MemoryDefaults defaults;
        CatalogLocalizer localizer;
        State answer = State::denied();
        PermissionCoordinator::Functions functions{
            [&](PermissionBrowser) { return answer; }, [&](PermissionBrowser) { return answer; },
            [&] { return answer; }, [&] { return answer; }, [](Capability) { return true; }};
        PermissionCoordinator coordinator(loop, queue, defaults, localizer, functions);
        const Capability capability = screen ? kScreenCap : kSafariCap;
        const auto current = [&] {
            return screen ? coordinator.snapshot().screenRecording : coordinator.state(kSafari);
        };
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
        EXPECT_EQ(current(), State::granted()) << (screen ? "screen" : "browser");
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
    functions.browserProbe = [released, &asked](PermissionBrowser) {
        asked.set_value();
        released.wait();
        return State::granted();
    };

    PermissionCoordinator::Options options;
    options.probeTimeLimit = 10;
    PermissionCoordinator coordinator(loop, queues, defaults, localizer, std::move(functions),
                                      options);
    int completions = 0;
    coordinator.retry(kSafariCap, [&] { ++completions; });
    asked.get_future().wait();

    loop.advance(9.9);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(coordinator.state(kSafari), State::notRequested());
    loop.advance(0.1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(coordinator.state(kSafari), State::degraded("Safari access check timed out"));

    answer.set_value();
    std::promise<void> drained;
    queues.userInitiated()->async([&] { drained.set_value(); });
    drained.get_future().wait();  // the probe has answered and posted its result
    loop.runUntilIdle();
    EXPECT_EQ(coordinator.state(kSafari), State::granted());
    EXPECT_EQ(defaults.boolean(kSafariKey), true);
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace lumivex
