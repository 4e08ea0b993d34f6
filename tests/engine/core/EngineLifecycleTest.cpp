#include "EngineFixture.h"
#include "lumivex/history/BetaEventStore.h"

namespace lumivex::testing {
namespace {

using Kind = ObservationLifecycle::Kind;
using Availability = CapabilityAvailability;

CapabilitySnapshot snapshotWith(CapabilityID id, Availability availability) {
    CapabilitySnapshot s;
    s.states.insert_or_assign(id, std::move(availability));
    return s;
}

// ---- start ----

TEST_F(EngineTest, StartPreparesTheFirstSnapshotInstallsObserversAndStartsTheTimer) {
    auto& engine = e();
    engine.start();
    EXPECT_EQ(classifier->starts, 1);
    EXPECT_TRUE(published().classifierOK.get());
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_EQ(lifecycle(), Kind::prepared);
    const auto& snapshot = published().activeCapabilities.get();
    EXPECT_EQ(snapshot.states.size(), 2u);
    EXPECT_EQ(*snapshot.availability(CapabilityID::accessibilityObservation),
              Availability::ready());
    EXPECT_EQ(*snapshot.availability(CapabilityID::nativeClassifier), Availability::ready());
    EXPECT_FALSE(snapshot.availability(CapabilityID::screenObservation));
    EXPECT_EQ(*engine.observationLifecycle().snapshot(), snapshot);
    EXPECT_TRUE(engine.timerRunning());

    engine.start();  // prepared: nothing more
    EXPECT_EQ(classifier->starts, 1);
    EXPECT_EQ(workspace.screenLocked.observerCount(), 1u);
    EXPECT_EQ(workspace.applicationActivated.observerCount(), 1u);
}

TEST_F(EngineTest, AClassifierWithoutAReadyTierNamesItsReasonInTheFirstSnapshot) {
    struct Case {
        bool native;
        bool accurate;
        std::optional<std::string> nativeFailure;
        std::optional<std::string> accurateFailure;
        Availability expected;
    };
    const std::vector<Case> cases = {
        {false, false, "no head", "server gone", Availability::failed("no head")},
        {false, false, std::nullopt, "server gone", Availability::failed("server gone")},
        {false, false, "", "server gone", Availability::failed("server gone")},
        {false, false, std::nullopt, std::nullopt, Availability::failed("Unavailable")},
        {false, true, "no head", std::nullopt, Availability::ready()},
        {true, false, std::nullopt, "server gone", Availability::ready()},
    };
    for (const auto& c : cases) {
        classifier->native = c.native;
        classifier->accurate = c.accurate;
        classifier->nativeFailureText = c.nativeFailure;
        classifier->accurateFailureText = c.accurateFailure;
        launch().start();
        EXPECT_EQ(published().classifierOK.get(), c.native || c.accurate);
        EXPECT_EQ(
            *published().activeCapabilities.get().availability(CapabilityID::nativeClassifier),
            c.expected)
            << c.nativeFailure.value_or("-") << " / " << c.accurateFailure.value_or("-");
    }
}

TEST_F(EngineTest, StartCopiesTheStorageWarningAndUntrustedAccessibilityNeedsConsent) {
    accessibility.setTrusted(false);
    fs.failures().open = true;
    store->record({.kind = BetaEventKind::guardArmedDay});
    ASSERT_TRUE(store->persistenceWarning().get());
    e().start();
    EXPECT_EQ(published().health.get(), store->persistenceWarning().get());
    EXPECT_EQ(
        *published().activeCapabilities.get().availability(CapabilityID::accessibilityObservation),
        Availability::needsConsent());
}

TEST_F(EngineTest, TheConfidenceFloorFollowsTheTierAndIsWrittenOnlyWhenItChanges) {
    e().start();
    EXPECT_EQ(published().confidenceFloor.get(), 0.45);
    EXPECT_FALSE(defaults.contains("confidenceFloor"));

    e().stop();
    classifier->gemmaInUse = true;
    launch().start();
    EXPECT_EQ(published().confidenceFloor.get(), 0.35);
    EXPECT_EQ(defaults.object("confidenceFloor"), Json(0.35));
}

// ---- stop ----

TEST_F(EngineTest, StopWithNothingArmedEndsEverythingAndStartBeginsAfresh) {
    auto& engine = e();
    engine.start();
    engine.beginObservation();
    // A focus cycle paused: stop forgets when (the cycle's own start is the runner's to clear).
    FocusCycleState cycle;
    cycle.intervalStartedAt = loop.now();
    cycle.kind = FocusIntervalKind::work(loop.now() + 1500);
    focusCycleOutput->set(cycle);
    engine.pause(std::nullopt);
    ASSERT_TRUE(engine.focusCyclePausedAt());
    const auto before = generation();
    engine.stop();
    EXPECT_FALSE(engine.timerRunning());
    EXPECT_EQ(classifier->stops, 1);
    EXPECT_FALSE(classifier->running);
    EXPECT_EQ(lifecycle(), Kind::stopped);
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_EQ(generation(), before + 1);
    EXPECT_EQ(dispatcher->count<InterventionAction::EndGuard>(), 1);
    EXPECT_FALSE(engine.focusCyclePausedAt());

    accessibility.setTrusted(false);
    engine.start();
    EXPECT_EQ(classifier->starts, 2);
    EXPECT_EQ(lifecycle(), Kind::prepared);
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_EQ(
        *published().activeCapabilities.get().availability(CapabilityID::accessibilityObservation),
        Availability::needsConsent());
    EXPECT_TRUE(engine.timerRunning());
}

TEST_F(EngineTest, StopKeepsAlwaysOnObservingWithTheCurrentSources) {
    armAlwaysOn();
    auto& engine = e();
    engine.start();
    engine.beginObservation();
    auto sources = published().activeCapabilities.get();
    sources.states.insert_or_assign(CapabilityID::screenObservation, Availability::ready());
    engine.updateCapabilities(sources);

    engine.stop();
    EXPECT_TRUE(engine.timerRunning());
    EXPECT_TRUE(classifier->running);
    EXPECT_EQ(classifier->starts, 2);
    EXPECT_EQ(state(), AppState::idle);
    ASSERT_EQ(lifecycle(), Kind::prepared);
    EXPECT_EQ(*engine.observationLifecycle().snapshot(), sources);
    EXPECT_EQ(published().activeCapabilities.get(), sources);

    // Capability changes keep reaching the lifecycle after the Focus ended.
    const auto later = snapshotWith(CapabilityID::screenObservation, Availability::denied());
    engine.updateCapabilities(later);
    EXPECT_EQ(*engine.observationLifecycle().snapshot(), later);
    // And the next Focus begins from it.
    engine.start();
    EXPECT_EQ(classifier->starts, 2);
    engine.beginObservation();
    EXPECT_EQ(state(), AppState::watching);
    EXPECT_EQ(*engine.observationLifecycle().snapshot(), later);
}

TEST_F(EngineTest, StopBeforeAnyStartLeavesTheEngineStartable) {
    armAlwaysOn();
    auto& engine = e();
    engine.stop();
    EXPECT_EQ(lifecycle(), Kind::stopped);
    engine.start();
    EXPECT_EQ(lifecycle(), Kind::prepared);
    EXPECT_EQ(workspace.screenLocked.observerCount(), 1u);
}

// ---- beginObservation ----

TEST_F(EngineTest, ObservationBeginsOnlyFromPrepared) {
    auto& engine = e();
    engine.beginObservation();
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_EQ(generation(), 0u);

    engine.start();
    const auto given = snapshotWith(CapabilityID::screenObservation, Availability::ready());
    engine.beginObservation(given);
    EXPECT_EQ(state(), AppState::watching);
    EXPECT_EQ(lifecycle(), Kind::observing);
    EXPECT_EQ(published().activeCapabilities.get(), given);
    EXPECT_EQ(generation(), 1u);
    EXPECT_EQ(engine.dispatcher().policy().activeObservationGeneration, 1u);

    engine.beginObservation();
    EXPECT_EQ(generation(), 1u);
    EXPECT_EQ(published().activeCapabilities.get(), given);
}

// ---- pause and resume ----

TEST_F(EngineTest, ATimedPauseEndsAtItsWallClockDeadline) {
    auto& engine = e();
    engine.start();
    engine.beginObservation();
    engineTime = loop.now() + 5000;  // the engine's clock is not the wall clock
    const Date wall = loop.now();
    engine.pause(900);
    EXPECT_EQ(state(), AppState::paused);
    EXPECT_EQ(published().pausedUntil.get(), wall + 900);
    EXPECT_EQ(engine.observationLifecycle().until(), wall + 900);
    EXPECT_EQ(dispatcher->count<InterventionAction::ObservationPaused>(), 1);
    EXPECT_EQ(std::get<InterventionAction::ObservationPaused>(dispatcher->actions.back().value).at,
              loop.now() + 5000);
    EXPECT_TRUE(engine.timerRunning());  // pausing does not stop the timer
    EXPECT_FALSE(engine.samplingPermitted());

    advance(899);
    EXPECT_EQ(state(), AppState::paused);
    advance(1);
    EXPECT_EQ(state(), AppState::watching);
    EXPECT_FALSE(published().pausedUntil.get());
    EXPECT_EQ(lifecycle(), Kind::observing);
}

TEST_F(EngineTest, APauseWithoutEndLastsUntilResumed) {
    auto& engine = e();
    engine.start();
    engine.beginObservation();
    engine.pause(std::nullopt);
    EXPECT_FALSE(published().pausedUntil.get());
    advance(7 * 86'400);
    EXPECT_EQ(state(), AppState::paused);
    engine.resume();
    EXPECT_EQ(state(), AppState::watching);
}

TEST_F(EngineTest, ALaterPauseSupersedesTheEndOfAnEarlierOne) {
    auto& engine = e();
    engine.start();
    engine.beginObservation();
    const Date t0 = loop.now();
    engine.pause(900);
    advance(100);
    engine.pause(3600);
    EXPECT_EQ(published().pausedUntil.get(), t0 + 3700);
    advance(800);  // the first pause's end passes
    EXPECT_EQ(state(), AppState::paused);
    advance(2800);
    EXPECT_EQ(state(), AppState::watching);
}

TEST_F(EngineTest, APauseTakenWhileIdleEndsIdle) {
    armAlwaysOn();
    auto& engine = e();
    engine.start();
    const auto sources = published().activeCapabilities.get();
    engine.pause(900);
    EXPECT_FALSE(engine.ambientArmed());
    advance(900);
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_EQ(lifecycle(), Kind::prepared);
    EXPECT_EQ(published().activeCapabilities.get(), sources);
    EXPECT_FALSE(published().pausedUntil.get());
    EXPECT_TRUE(engine.ambientArmed());
    EXPECT_TRUE(engine.timerRunning());

    // Stopping kept Always on prepared; a pause from there ends there.
    engine.stop();
    engine.pause(std::nullopt);
    engine.resume();
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_EQ(lifecycle(), Kind::prepared);
}

TEST_F(EngineTest, APauseOfAStoppedEngineEndsStoppedSoThatStartStillStartsIt) {
    auto& engine = e();
    engine.start();
    engine.stop();
    engine.pause(std::nullopt);
    EXPECT_EQ(published().activeCapabilities.get(), CapabilitySnapshot{});
    engine.resume();
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_EQ(lifecycle(), Kind::stopped);
    EXPECT_FALSE(engine.timerRunning());
    engine.start();
    EXPECT_EQ(lifecycle(), Kind::prepared);
    EXPECT_EQ(classifier->starts, 2);
}

TEST_F(EngineTest, ResumeWhileNotPausedDoesNothing) {
    auto& engine = e();
    engine.start();
    engine.beginObservation();
    const auto before = generation();
    const auto actions = dispatcher->actions.size();
    engine.resume();
    EXPECT_EQ(generation(), before);
    EXPECT_EQ(dispatcher->actions.size(), actions);
    EXPECT_EQ(state(), AppState::watching);
}

TEST_F(EngineTest, ResumeShiftsTheFocusCycleByTheLatestPauseOnly) {
    auto& engine = e();
    engine.start();
    engine.beginObservation();
    const Date t0 = loop.now();
    FocusCycleState cycle;
    cycle.structure = FocusStructure::standard();
    cycle.kind = FocusIntervalKind::work(t0 + 1500);
    cycle.intervalStartedAt = t0;
    focusCycleOutput->set(cycle);

    engine.pause(std::nullopt);
    engineTime = t0 + 100;
    engine.pause(std::nullopt);  // re-stamps the start of the pause
    engineTime = t0 + 700;
    engine.resume();
    const auto shifted = published().focusCycle.get();
    ASSERT_TRUE(shifted);
    EXPECT_EQ(shifted->intervalStartedAt, t0 + 600);
    EXPECT_EQ(shifted->kind, FocusIntervalKind::work(t0 + 2100));
    EXPECT_FALSE(engine.focusCyclePausedAt());
}

// ---- lock, sleep and the timer ----

TEST_F(EngineTest, LockCancelsTheTimerAndDropsTheActivityUntilUnlock) {
    auto& engine = e();
    engine.start();
    engine.beginObservation();
    EXPECT_EQ(activity.heldCount(), 0u);  // brought in line by the next tick
    advance(2);
    EXPECT_EQ(activity.heldCount(), 1u);
    ladderMemory().attentionRuns["Adult"].openSince = loop.now();
    ladderMemory().attentionRuns["Adult"].lastSampleAt = loop.now();
    ladderMemory().doorEvidence = DoorEvidence{};

    workspace.screenLocked.emit();
    EXPECT_TRUE(engine.timerRunning());  // the work runs on a later turn
    loop.runUntilIdle();
    EXPECT_TRUE(engine.published().screenLocked.get());
    EXPECT_FALSE(engine.timerRunning());
    EXPECT_EQ(activity.heldCount(), 0u);
    EXPECT_EQ(activity.endedCount(), 1u);
    EXPECT_TRUE(engine.samplingSuspended());
    EXPECT_FALSE(ladderMemory().attentionRuns.at("Adult").lastSampleAt);
    EXPECT_TRUE(ladderMemory().attentionRuns.at("Adult").isOpen());
    EXPECT_FALSE(ladderMemory().doorEvidence);

    workspace.screensDidSleep.emit();  // lock followed by display sleep: nothing more
    loop.runUntilIdle();
    EXPECT_EQ(activity.endedCount(), 1u);
    workspace.screensDidWake.emit();  // waking the displays leaves the screen locked
    loop.runUntilIdle();
    EXPECT_TRUE(engine.published().screenLocked.get());

    workspace.screenUnlocked.emit();
    loop.runUntilIdle();
    EXPECT_FALSE(engine.published().screenLocked.get());
    EXPECT_TRUE(engine.timerRunning());
    EXPECT_EQ(activity.heldCount(), 1u);
    EXPECT_EQ(state(), AppState::watching);
}

TEST_F(EngineTest, UnlockRestartsTheTimerOnlyWhenSomethingIsGuarded) {
    auto& engine = e();
    engine.start();
    workspace.screenLocked.emit();
    workspace.screenUnlocked.emit();
    loop.runUntilIdle();
    EXPECT_FALSE(engine.timerRunning());

    armAlwaysOn();
    workspace.screensDidSleep.emit();
    workspace.screensDidWake.emit();
    loop.runUntilIdle();
    EXPECT_TRUE(engine.timerRunning());
    EXPECT_EQ(activity.heldCount(), 1u);
}

TEST_F(EngineTest, AFocusThatSpansASystemSleepTicksAgainAfterItsPause) {
    auto& engine = e();
    engine.start();
    engine.beginObservation();
    workspace.screensDidSleep.emit();
    loop.runUntilIdle();
    engine.pause(std::nullopt);  // the main window pauses when the system sleeps
    workspace.screensDidWake.emit();
    loop.runUntilIdle();
    EXPECT_FALSE(engine.timerRunning());  // paused: nothing to sample yet

    engine.resume();
    EXPECT_EQ(state(), AppState::watching);
    EXPECT_TRUE(engine.timerRunning());
    EXPECT_EQ(activity.heldCount(), 1u);
    const auto ticked = engine.lastTickAt();
    advance(2);
    EXPECT_NE(engine.lastTickAt(), ticked);
}

TEST_F(EngineTest, ATimedPauseThatEndsWhileLockedWaitsForTheUnlock) {
    auto& engine = e();
    engine.start();
    engine.beginObservation();
    engine.pause(60);
    workspace.screenLocked.emit();
    loop.runUntilIdle();
    advance(60);
    EXPECT_EQ(state(), AppState::watching);
    EXPECT_FALSE(engine.timerRunning());  // still locked
    workspace.screenUnlocked.emit();
    loop.runUntilIdle();
    EXPECT_TRUE(engine.timerRunning());
}

TEST_F(EngineTest, ANotificationAfterTheEngineIsGoneDoesNothing) {
    e().start();
    workspace.screenLocked.emit();
    workspace.applicationActivated.emit(7);
    engine.reset();
    EXPECT_NO_FATAL_FAILURE(loop.runUntilIdle());
    EXPECT_EQ(workspace.screenLocked.observerCount(), 0u);
}

TEST_F(EngineTest, TheActivityIsHeldOnlyWhileSomethingIsGuarded) {
    auto& engine = e();
    engine.start();
    EXPECT_EQ(activity.heldCount(), 0u);
    EXPECT_FALSE(engine.syncSamplingActivity());

    armAlwaysOn();
    advance(2);  // the tick brings the activity in line
    EXPECT_EQ(activity.heldCount(), 1u);
    ASSERT_EQ(activity.begun().size(), 1u);
    EXPECT_EQ(activity.begun()[0].options, 0x00EFFFFFu);
    EXPECT_EQ(activity.begun()[0].reason,
              "Lumivex is sampling the focused window for a guard the user armed");
    advance(2);
    EXPECT_EQ(activity.begun().size(), 1u);

    engine.pause(std::nullopt);
    advance(2);
    EXPECT_EQ(activity.heldCount(), 0u);
}

// ---- the tick's cadence ----

TEST_F(EngineTest, OnlyAGapAboveTwiceTheIntervalIsLate) {
    auto& engine = e();
    const Date t = loop.now();
    engine.noteTickCadence(t);  // the first tick
    engine.noteTickCadence(t + 4.0);
    EXPECT_TRUE(diagnosticLines().empty());
    engine.noteTickCadence(t + 8.1);
    ASSERT_EQ(diagnosticLines().size(), 1u);
    EXPECT_EQ(diagnosticLines()[0],
              "tick late: 4.1s against a 2.0s interval \xC2\xB7 lumivex not front");

    RunningApplication own;
    own.pid = workspace.ownProcessID();
    own.localizedName = "Lumivex";
    workspace.addApplication(own);
    workspace.setFrontmost(workspace.ownProcessID());
    engine.noteTickCadence(t + 20);
    EXPECT_EQ(diagnosticLines().back(),
              "tick late: 11.9s against a 2.0s interval \xC2\xB7 lumivex front");
}

TEST_F(EngineTest, ATimerTickAfterTheWallClockJumpedIsLate) {
    auto& engine = e();
    engine.start();
    advance(2);
    advance(2);
    EXPECT_TRUE(lateTickLines().empty());
    loop.jumpWall(10);  // the machine slept
    advance(2);
    ASSERT_FALSE(lateTickLines().empty());
    EXPECT_EQ(lateTickLines().back(),
              "tick late: 12.0s against a 2.0s interval \xC2\xB7 lumivex not front");
    (void)engine;
}

TEST_F(EngineTest, ScheduleReplacesTheTimerWithOneOfTheGivenPeriod) {
    auto& engine = e();
    engine.start();
    int first = 0;
    int second = 0;
    engine.schedule(3, [&] { ++first; });
    engine.schedule(3, [&] { ++second; });
    advance(9);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 3);
    engine.cancelTimers();
    advance(9);
    EXPECT_EQ(second, 3);
    EXPECT_FALSE(engine.timerRunning());
}

// ---- capabilities ----

TEST_F(EngineTest, OnlyAChangedSnapshotStartsANewGeneration) {
    auto& engine = e();
    const auto s1 = snapshotWith(CapabilityID::screenObservation, Availability::ready());
    engine.updateCapabilities(s1);  // unprepared: only published
    EXPECT_EQ(lifecycle(), Kind::unprepared);
    EXPECT_EQ(published().activeCapabilities.get(), s1);
    EXPECT_EQ(generation(), 0u);

    engine.start();
    engine.updateCapabilities(s1);
    engine.updateCapabilities(s1);
    EXPECT_EQ(generation(), 1u);
    EXPECT_EQ(dispatcher->count<InterventionAction::ObservationGenerationChanged>(), 1);
    EXPECT_EQ(*engine.observationLifecycle().snapshot(), s1);

    engine.pause(900);
    const auto until = engine.observationLifecycle().until();
    const auto s2 = snapshotWith(CapabilityID::screenObservation, Availability::denied());
    engine.updateCapabilities(s2);
    EXPECT_EQ(engine.observationLifecycle(), ObservationLifecycle::paused(s2, until));
}

// ---- frontmost application and termination ----

TEST_F(EngineTest, AFrontmostChangeStartsAGenerationUnlessTheSameProcessIsObserved) {
    auto& engine = e();
    engine.start();
    engine.beginObservation();
    observation().sourcePid = 42;
    observation().screenReadInFlightUntil = loop.now() + 4;
    const auto g = generation();
    engine.handleFrontmostApplicationChange(42, loop.now());
    EXPECT_EQ(generation(), g);
    EXPECT_TRUE(engine.observation().screenReadInFlightUntil);

    engine.handleFrontmostApplicationChange(43, loop.now());
    EXPECT_EQ(generation(), g + 1);
    EXPECT_FALSE(engine.observation().screenReadInFlightUntil);
    engine.handleFrontmostApplicationChange(std::nullopt, loop.now());
    EXPECT_EQ(generation(), g + 2);
    EXPECT_EQ(engine.dispatcher().policy().activeObservationGeneration, g + 2);
}

TEST_F(EngineTest, AnExpiredGrantIsDealtWithOnTheNextSwitch) {
    auto& engine = e();
    const Date t = loop.now();
    dispatcher->fields().policy.intentionalUseSession =
        IntentionalUseSession{InterventionTarget("Adult"), t, t + 600};
    engine.handleFrontmostApplicationChange(50, t + 599);
    EXPECT_EQ(dispatcher->count<InterventionAction::TimeAdvanced>(), 0);
    engine.handleFrontmostApplicationChange(51, t + 600);
    EXPECT_EQ(dispatcher->count<InterventionAction::TimeAdvanced>(), 1);
    EXPECT_FALSE(engine.dispatcher().policy().intentionalUseSession);
}

TEST_F(EngineTest, TheActivationNotificationReachesTheEngineOnALaterTurn) {
    auto& engine = e();
    engine.start();
    const auto g = generation();
    workspace.applicationActivated.emit(77);
    EXPECT_EQ(generation(), g);
    loop.runUntilIdle();
    EXPECT_EQ(generation(), g + 1);
}

TEST_F(EngineTest, ATerminatedApplicationEndsOnlyTheChoiceItInterrupted) {
    auto& engine = e();
    engine.handleObservedApplicationTermination("com.example.game");  // no choice open
    EXPECT_EQ(dispatcher->count<InterventionAction::InterruptionApplicationUnavailable>(), 0);

    engine.handleIntervention(InterventionAction::sustainedMatch(
        "Adult", loop.now(), InterventionRunMode::live, DadiReason::firstContact(),
        InterventionPresentationSurface::door));
    ASSERT_TRUE(published().interventionPhase.get().isChoosing());
    DoorEvidence evidence;
    evidence.target = "Adult";
    evidence.identity = TargetIdentity{55, "com.example.game", "Game", std::nullopt};
    dispatcher->setInterruptionApplication(evidence);

    engine.handleObservedApplicationTermination(std::nullopt);
    engine.handleObservedApplicationTermination("com.example.other");
    EXPECT_EQ(dispatcher->count<InterventionAction::InterruptionApplicationUnavailable>(), 0);
    engine.handleObservedApplicationTermination("com.example.game");
    EXPECT_EQ(dispatcher->count<InterventionAction::InterruptionApplicationUnavailable>(), 1);
}

// ---- the quit dialog ----

TEST_F(EngineTest, TheQuitDialogsAnswerIsRecorded) {
    struct Case {
        const char* answer;
        BetaEventKind kind;
        BetaEventOutcome outcome;
    };
    const std::vector<Case> cases = {
        {"confirmed", BetaEventKind::quitConfirmed, BetaEventOutcome::ended},
        {"paused", BetaEventKind::quitPaused, BetaEventOutcome::presented},
        {"cancelled", BetaEventKind::quitCancelled, BetaEventOutcome::presented},
        {"", BetaEventKind::quitCancelled, BetaEventOutcome::presented},
    };
    for (const auto& c : cases) {
        e().recordQuitDialogOutcome(c.answer);
        const auto& event = store->events().back();
        EXPECT_EQ(event.kind, c.kind) << c.answer;
        EXPECT_EQ(event.outcome, c.outcome) << c.answer;
        EXPECT_EQ(event.source, BetaEventSource::userAction);
        EXPECT_EQ(event.scope, EventScope::product());
        EXPECT_FALSE(event.mode);
    }
    EXPECT_EQ(store->events().size(), cases.size());
}

TEST_F(EngineTest, AFailedEventWriteShowsAsHealthAndLeavesItSetAfterwards) {
    fs.failures().open = true;
    e().recordQuitDialogOutcome("paused");
    ASSERT_TRUE(published().health.get());
    EXPECT_EQ(published().health.get(), store->persistenceWarning().get());
}

}  // namespace
}  // namespace lumivex::testing
