#include <algorithm>

#include "ShellFixture.h"
#include "lumivex/desktop/DesktopIdentities.h"
#include "lumivex/engine/core/EngineSettings.h"
#include "lumivex/model/Intent.h"

namespace lumivex::testing {
namespace {

using AppShellTest = ShellFixture;

const std::vector<std::string> kPreparationSteps = {"activate", "remove legacy downloads",
                                                    "termination guard", "server binary",
                                                    "reap /opt/lumivex/llama-server"};

TEST_F(AppShellTest, PreparationRunsItsStepsInOrderOnlyOnce) {
    AppShell& app = make(true);
    EXPECT_FALSE(app.reactions().started());
    app.prepareOnce();
    EXPECT_EQ(platform.calls, kPreparationSteps);
    EXPECT_TRUE(app.didPrepare());
    EXPECT_TRUE(app.reactions().started());
    EXPECT_TRUE(app.quitGate().installed());
    EXPECT_EQ(classifier->starts, 1);  // the engine started
    EXPECT_TRUE(app.scheduleTimerRunning());
    loop.runUntilIdle();
    EXPECT_EQ(probes, (std::vector<std::string>{"Screen Recording"}));

    app.prepareOnce();
    loop.runUntilIdle();
    EXPECT_EQ(platform.calls, kPreparationSteps);
    EXPECT_EQ(probes.size(), 1u);
    EXPECT_EQ(classifier->starts, 1);
}

TEST_F(AppShellTest, WithoutTheServerOrphansAreNotReaped) {
    platform.serverBinary.reset();
    make(true).prepareOnce();
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"activate", "remove legacy downloads",
                                                        "termination guard", "server binary"}));
}

TEST_F(AppShellTest, BeforeOnboardingNothingIsProbedAndTheTimerAppliesNoSchedule) {
    AppShell& app = make(false);
    Intent& intent = app.intent();
    const std::string base = intent.activeModeID();
    const std::string other = intent.modes().at(1).id;
    intent.setSchedule({ScheduleWindow{Uuid::random(), {}, 0, 0}}, other);  // all day, every day
    app.prepareOnce();
    EXPECT_EQ(platform.calls, kPreparationSteps);
    EXPECT_TRUE(app.quitGate().installed());
    loop.advance(AppShell::kScheduleInterval + 1);
    EXPECT_TRUE(probes.empty());
    EXPECT_EQ(intent.activeModeID(), base);

    // Finishing onboarding lets the next fire apply schedules; the probes wait for a relaunch.
    app.finishOnboarding();
    loop.advance(AppShell::kScheduleInterval);
    EXPECT_EQ(intent.activeModeID(), other);
    EXPECT_TRUE(probes.empty());
}

// The app comes to the front as its window shows; the guard starts once the window is first
// exposed. An application the
// person brought forward in between keeps the front and is judged on the first ticks. (Launched
// without a window, the preparation activates the app itself, above, which brings no window
// forward.)
TEST_F(AppShellTest, AnApplicationBroughtForwardBeforeTheGuardStartsIsJudgedOnTheFirstTicks) {
    constexpr std::int32_t kStore = 4242;
    const std::int32_t own = desktop.workspace->ownProcessID();
    desktop.addApplication(own, std::string(desktopIdentities::kOwnDesktopEntryId), "Lumivex");
    desktop.addApplication(kStore, "com.example.store", "Store");
    platform.activated = [&] { desktop.bringToFront(own); };
    AppShell& app = make(true);
    guardNothing();
    ASSERT_EQ(app.intent().addBlockedApp("com.example.store", "Store"), TargetRuleMutation::added);

    app.activateOnce();  // the window shows
    EXPECT_EQ(desktop.workspace->frontmostApplication()->pid, own);
    desktop.bringToFront(kStore);
    app.prepareOnce();  // the guard starts after the window's first exposure
    EXPECT_EQ(desktop.workspace->frontmostApplication()->pid, kStore);
    EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), "activate"), 1);

    app.focus().startGuard({WorkGuardContext::withoutCommitment(loop.now(), loop.now() + 3600)},
                           false);
    loop.advance(2 * EngineSettings::kDefaultInterval + 1);
    const auto* choice = app.published().interventionPhase.get().choice();
    ASSERT_TRUE(choice) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(app.published().lastApp.get(), "Store");
}

// The guard starts as soon as the engine can judge, with nothing of the window or its sky to
// wait for: a blocked application already in front when the app prepares and a Focus starts gets
// its door on the guard's first tick, which does not wait for the timer's interval.
TEST_F(AppShellTest, AGuardedApplicationInFrontAtTheStartGetsItsDoorOnTheFirstTick) {
    constexpr std::int32_t kStore = 4242;
    desktop.addApplication(kStore, "com.example.store", "Store");
    desktop.bringToFront(kStore);
    AppShell& app = make(true);
    guardNothing();
    ASSERT_EQ(app.intent().addBlockedApp("com.example.store", "Store"), TargetRuleMutation::added);

    app.prepareOnce();
    app.focus().startGuard({WorkGuardContext::withoutCommitment(loop.now(), loop.now() + 3600)},
                           false);
    EXPECT_FALSE(app.published().interventionPhase.get().choice()) << "nothing judged yet";
    // Not an interval later: the first tick runs as soon as the engine can judge.
    loop.advance(EngineSettings::kDefaultInterval * 0.25);
    ASSERT_TRUE(app.published().interventionPhase.get().choice())
        << ::testing::PrintToString(log.lines());
    EXPECT_EQ(app.published().lastApp.get(), "Store");
}

// A window that is read by recognising its picture needs Screen Recording, which the engine
// knows only once the preparation's probe has answered. The probe's answer reaches the engine as
// it lands, and the first tick comes with it, not after the timer's interval: a store's window in
// front at the start, whose category Always on guards, gets its door at once, and the timer's
// own ticks then keep their interval.
TEST_F(AppShellTest, AWindowReadFromItsPictureGetsItsDoorOnTheFirstTickAfterTheProbes) {
    constexpr std::int32_t kStore = 4242;
    const std::string page = "STORE Featured & Recommended Special Offers Top Sellers";
    desktop.addApplication(kStore, "com.example.store", "Store");
    desktop.addWindow(kStore, 7, Rect{0, 0, 1000, 600}, Image::filled(24, 24, 90), {page});
    desktop.bringToFront(kStore);
    screen = PermissionState::granted();
    NativeResult games;
    games.label = "Games & Gaming";
    games.conf = 0.9;
    games.confirmed = true;
    classifier->verdicts[page] = games;
    defaults.set(Intent::Keys::ambientCategories, Json::array({"Games & Gaming"}));
    AppShell& app = make(true);

    const Date start = loop.now();
    app.prepareOnce();
    const auto* state =
        app.published().activeCapabilities.get().availability(CapabilityID::screenObservation);
    EXPECT_FALSE(app.published().interventionPhase.get().choice()) << "nothing judged yet";
    EXPECT_FALSE(app.engine().lastTickAt());

    // Well before the timer's first fire: what the recognition takes in virtual time only.
    loop.advance(EngineSettings::kDefaultInterval * 0.25);
    state = app.published().activeCapabilities.get().availability(CapabilityID::screenObservation);
    ASSERT_TRUE(state && state->kind() == CapabilityAvailability::Kind::ready)
        << "the probe's answer reached the engine";
    ASSERT_TRUE(app.engine().lastTickAt());
    EXPECT_EQ(*app.engine().lastTickAt(), start) << "the first tick ran on the probe's answer";
    const auto* choice = app.published().interventionPhase.get().choice();
    ASSERT_TRUE(choice) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(choice->target.rawValue, "Games & Gaming");

    // One early tick only: the next is the timer's, an interval after the start.
    loop.advance(EngineSettings::kDefaultInterval * 0.5);
    EXPECT_EQ(*app.engine().lastTickAt(), start);
    loop.advance(EngineSettings::kDefaultInterval * 0.45);
    EXPECT_GE(*app.engine().lastTickAt(), start + EngineSettings::kDefaultInterval);

    // The later refresh finds nothing new: the door stays.
    loop.advance(AppShell::kCapabilityRefreshDelay);
    EXPECT_TRUE(app.published().interventionPhase.get().choice());
}

TEST_F(AppShellTest, SleepPausesOnlyAWatchingEngineAndWakeResumesThatPause) {
    AppShell& app = make(true);
    app.prepareOnce();
    Engine& engine = app.engine();

    desktop.workspace->screensDidSleep.emit();  // idle: nothing
    loop.runUntilIdle();
    EXPECT_EQ(state(), AppState::idle);

    engine.beginObservation();
    desktop.workspace->screensDidSleep.emit();
    loop.runUntilIdle();
    EXPECT_EQ(state(), AppState::paused);
    EXPECT_FALSE(app.published().pausedUntil.get());
    desktop.workspace->screensDidWake.emit();
    loop.runUntilIdle();
    EXPECT_EQ(state(), AppState::watching);

    // A timed pause keeps its end through a sleep, and is not ended by the wake.
    app.focus().pauseFocus();
    const auto until = app.published().pausedUntil.get();
    ASSERT_TRUE(until);
    desktop.workspace->screensDidSleep.emit();
    desktop.workspace->screensDidWake.emit();
    loop.runUntilIdle();
    EXPECT_EQ(state(), AppState::paused);
    EXPECT_EQ(app.published().pausedUntil.get(), until);
}

TEST_F(AppShellTest, ViewMenuCommandsCountUpAndBringTheWindowForward) {
    AppShell& app = make(true);
    app.raiseHome(HomeCommand::Destination::rules);
    app.raiseHome(HomeCommand::Destination::rules);
    EXPECT_EQ(app.homeCommand().get(), (HomeCommand{HomeCommand::Destination::rules, 2}));
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"main window", "main window"}));
}

}  // namespace
}  // namespace lumivex::testing
