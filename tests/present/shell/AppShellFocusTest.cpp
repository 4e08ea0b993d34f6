#include "ShellFixture.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"
#include "lumivex/present/AppSettings.h"

namespace lumivex::testing {
namespace {

class FocusStartTest : public ShellFixture {
  protected:
    AppShell& prepared(bool onboarded = true) {
        AppShell& app = make(onboarded);
        app.prepareOnce();
        loop.runUntilIdle();
        probes.clear();
        return app;
    }
    CommitmentCommand withoutTask(TimeInterval length = 3600) {
        return {WorkGuardContext::withoutCommitment(loop.now(), loop.now() + length)};
    }
    std::size_t events(BetaEventKind kind) const {
        std::size_t n = 0;
        for (const auto& e : shell->store().events()) n += e.kind == kind ? 1 : 0;
        return n;
    }
};

const char* kNothingSelected =
    "Your Focus was not started because it has no selected target. Choose a smart category, or "
    "add an optional exact app or site.";
const char* kNothingObservable =
    "No selected target is observable. Allow Accessibility, allow screen capture for smart "
    "categories, or add an exact app.";

TEST_F(FocusStartTest, BeforeOnboardingAStartDoesNothingAtAll) {
    AppShell& app = prepared(false);
    guardNothing();
    app.focus().startGuard(withoutTask(), false);
    loop.runUntilIdle();
    EXPECT_FALSE(app.focus().startError().get());
    EXPECT_EQ(app.focus().startAttemptGeneration(), 0u);
    EXPECT_TRUE(probes.empty());
}

TEST_F(FocusStartTest, RefusalsByTargetsAndAccess) {
    struct Case {
        const char* name;
        std::function<void()> guard;
        bool accessibility;
        PermissionState screenState;
        bool nativeReady;
        const char* refusal;  // none: the Focus starts
    };
    const std::vector<Case> cases = {
        {"nothing selected", [this] { guardNothing(); }, true, PermissionState::granted(), true,
         kNothingSelected},
        {"an exact app needs no access",
         [this] {
             guardNothing();
             shell->intent().addBlockedApp("com.example.game", "Game");
         },
         false, PermissionState::notRequested(), false, nullptr},
        {"Gambling needs an address, not the screen", [this] { guardOnly("Gambling"); }, false,
         PermissionState::granted(), true, kNothingObservable},
        {"Social Media on the screen with the classifier", [this] { guardOnly("Social Media"); },
         false, PermissionState::granted(), true, nullptr},
        {"Social Media without the classifier", [this] { guardOnly("Social Media"); }, true,
         PermissionState::granted(), false, kNothingObservable},
        {"an exact site with Accessibility",
         [this] {
             guardNothing();
             shell->intent().addBlockedDomain("example.com");
         },
         true, PermissionState::notRequested(), false, nullptr},
        // Always on's exact rules guard a running Focus too, so they count as its targets.
        {"Always on's exact app needs no access",
         [this] {
             guardNothing();
             shell->intent().addAmbientApp("com.example.game", "Game");
         },
         false, PermissionState::notRequested(), false, nullptr},
        {"Always on's exact site with Accessibility",
         [this] {
             guardNothing();
             shell->intent().addAmbientDomain("example.com");
         },
         true, PermissionState::notRequested(), false, nullptr},
        {"Always on's exact site without an address",
         [this] {
             guardNothing();
             shell->intent().addAmbientDomain("example.com");
         },
         false, PermissionState::granted(), true, kNothingObservable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh start: nothing stored by the case before.
        for (const auto& key : defaults.keys()) defaults.remove(key);
        defaults.set(Intent::Keys::ambientCategories, Json::array());
        desktop.accessibility->setTrusted(c.accessibility);
        screen = c.screenState;
        classifier->native = c.nativeReady;  // read when the engine starts
        AppShell& app = prepared();
        const auto before = events(BetaEventKind::workGuardStartedWithoutCommitment);
        c.guard();
        EXPECT_EQ(app.focus().startBlockedReason().has_value(), c.refusal == kNothingSelected);
        app.focus().startGuard(withoutTask(), false);
        loop.runUntilIdle();
        EXPECT_EQ(probes.size(), c.refusal == kNothingSelected ? 0u : 1u);
        if (c.refusal) {
            EXPECT_EQ(app.focus().startError().get(), std::optional<std::string>(c.refusal));
            EXPECT_EQ(state(), AppState::idle);
            EXPECT_FALSE(app.focus().guardWasRunning());
        } else {
            EXPECT_FALSE(app.focus().startError().get());
            EXPECT_EQ(state(), AppState::watching);
            EXPECT_TRUE(app.focus().guardWasRunning());
            EXPECT_EQ(events(BetaEventKind::workGuardStartedWithoutCommitment), before + 1);
            EXPECT_TRUE(app.guardLifecycle().armed());
        }
        shell.reset();
    }
}

// The engine's health line carries storage warnings; the classifier's capability says why the
// classifier itself does not run.
TEST_F(FocusStartTest, TheClassifierFailsWithItsOwnReasonNeverTheStorageWarning) {
    fs.put("/home/test/.local/share/lumivex/beta-events.jsonl", "");
    fs.failures().openForWriting = true;  // the history cannot be written: a storage warning
    classifier->native = false;
    classifier->nativeFailureText = "The category head could not be read.";
    AppShell& app = prepared();
    ASSERT_EQ(shell->published().health.get(),
              std::optional<std::string>(
                  "Event history is unavailable. Core protection is still available."));
    guardOnly("Social Media");
    shell->intent().addBlockedApp("com.example.game", "Game");  // so the Focus can start
    app.focus().startGuard(withoutTask(), false);
    loop.runUntilIdle();
    ASSERT_EQ(state(), AppState::watching);
    const auto* started =
        shell->published().activeCapabilities.get().availability(CapabilityID::nativeClassifier);
    ASSERT_TRUE(started);
    EXPECT_EQ(*started, CapabilityAvailability::failed("The category head could not be read."));

    // Neither tier gives a reason: the generic one, still not the storage warning.
    classifier->nativeFailureText.reset();
    EXPECT_EQ(*app.focus().capabilitySnapshot().availability(CapabilityID::nativeClassifier),
              CapabilityAvailability::failed("Classifier unavailable"));
    classifier->accurateFailureText = "The accurate on-device model is not installed.";
    EXPECT_EQ(*app.focus().capabilitySnapshot().availability(CapabilityID::nativeClassifier),
              CapabilityAvailability::failed("The accurate on-device model is not installed."));
}

TEST_F(FocusStartTest, ASilentRefusalGoesToTheNoticeAndACommittedOneEndsItsCommitment) {
    AppShell& app = prepared();
    guardOnly("Gambling");
    desktop.accessibility->setTrusted(false);
    const auto start = app.commitmentPolicy().startFocus("Write the report", loop.now() + 3600,
                                                         CommitmentSource::newTask);
    const auto& command = std::get<CommitmentCommand>(start);
    app.focus().startGuard(command, true);
    loop.runUntilIdle();
    EXPECT_EQ(app.focus().autoArmNotice().get(), std::optional<std::string>(kNothingObservable));
    EXPECT_FALSE(app.focus().startError().get());
    EXPECT_FALSE(app.commitmentPolicy().current());
}

TEST_F(FocusStartTest, AnEndOrARulesChangeWhileTheProbesRunCancelsTheStart) {
    AppShell& app = prepared();
    guardOnly("Social Media");
    screen = PermissionState::granted();
    app.focus().startGuard(withoutTask(), false);
    app.focus().endGuard();
    loop.runUntilIdle();
    EXPECT_EQ(state(), AppState::idle);
    app.focus().startGuard(withoutTask(), false);
    app.focus().rulesChanged();
    loop.runUntilIdle();
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_FALSE(app.focus().startError().get());
    // Two starts: the later one wins, and only it records a start.
    app.focus().startGuard(withoutTask(), false);
    app.focus().startGuard(withoutTask(600), false);
    loop.runUntilIdle();
    EXPECT_EQ(app.guardLifecycle().endsAt().get(), loop.now() + 600);
    EXPECT_EQ(events(BetaEventKind::workGuardStartedWithoutCommitment), 1u);
}

// Every probe completes once: one that never answers counts as not ready after its time limit,
// and the start goes on with what the others found.
TEST_F(FocusStartTest, AStartWhoseProbeNeverAnswersFinishesAtTheProbesTimeLimit) {
    struct Case {
        const char* name;
        std::function<void()> guard;
        bool accessibility;
        const char* refusal;  // none: the Focus starts
    };
    const std::vector<Case> cases = {
        // Screen capture would be granted, but its check never says so.
        {"smart category on the screen", [this] { guardOnly("Social Media"); }, false,
         kNothingObservable},
        // An exact site needs only Accessibility, which is not probed.
        {"exact site",
         [this] {
             guardNothing();
             shell->intent().addBlockedDomain("example.com");
         },
         true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& key : defaults.keys()) defaults.remove(key);
        defaults.set(Intent::Keys::ambientCategories, Json::array());
        desktop.accessibility->setTrusted(c.accessibility);
        screen = PermissionState::granted();
        AppShell& app = prepared();
        c.guard();
        queues.holding = true;
        app.focus().startGuard(withoutTask(), false);
        ASSERT_EQ(queues.held.size(), 1u);  // screen capture's check, which never answers
        loop.runUntilIdle();
        loop.advance(PermissionCoordinator::Options().probeTimeLimit - 0.5);
        EXPECT_EQ(state(), AppState::idle);
        EXPECT_FALSE(app.focus().startError().get());
        loop.advance(0.5);
        EXPECT_EQ(app.focus().startError().get(),
                  c.refusal ? std::optional<std::string>(c.refusal) : std::nullopt);
        EXPECT_EQ(state(), c.refusal ? AppState::idle : AppState::watching);
        const auto starts = events(BetaEventKind::workGuardStartedWithoutCommitment);
        // The answer that comes after all finishes nothing a second time.
        queues.held[0]();
        loop.runUntilIdle();
        EXPECT_EQ(events(BetaEventKind::workGuardStartedWithoutCommitment), starts);
        EXPECT_EQ(state(), c.refusal ? AppState::idle : AppState::watching);
        queues.holding = false;
        queues.held.clear();
        shell.reset();
    }
}

TEST_F(FocusStartTest, TheFocusEndsByItselfAtItsPlannedEnd) {
    AppShell& app = prepared();
    guardOnly("Social Media");
    screen = PermissionState::granted();
    app.focus().startGuard(withoutTask(600), false);
    loop.runUntilIdle();
    ASSERT_EQ(state(), AppState::watching);
    loop.advance(599);
    EXPECT_EQ(state(), AppState::watching);
    loop.advance(2);
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_FALSE(app.focus().guardWasRunning());
    EXPECT_FALSE(app.guardLifecycle().startedAt().get());

    // Its history says the guard ended it; a Focus the person ends says the person did.
    app.focus().startGuard(withoutTask(600), false);
    loop.runUntilIdle();
    app.focus().endGuard();
    std::vector<std::optional<BetaEventSource>> sources;
    for (const auto& e : app.store().events()) {
        if (e.kind == BetaEventKind::workGuardEnded) sources.push_back(e.source);
    }
    EXPECT_EQ(sources, (std::vector<std::optional<BetaEventSource>>{BetaEventSource::system,
                                                                    BetaEventSource::userAction}));
}

TEST_F(FocusStartTest, APauseMovesThePlannedEndByTheTimePaused) {
    AppShell& app = prepared();
    guardOnly("Social Media");
    screen = PermissionState::granted();
    app.focus().startGuard(withoutTask(3600), false);
    loop.runUntilIdle();
    const Date end = *app.guardLifecycle().endsAt().get();
    app.focus().pauseFocus();
    loop.runUntilIdle();
    loop.advance(120);
    app.engine().resume();
    loop.runUntilIdle();
    EXPECT_EQ(app.guardLifecycle().endsAt().get(), end + 120);
}

TEST_F(FocusStartTest, AMovedEndIsKeptInTheStoredCommitment) {
    AppShell& app = prepared();
    guardOnly("Social Media");
    screen = PermissionState::granted();
    const auto start = app.commitmentPolicy().startFocus("Write the report", loop.now() + 3600,
                                                         CommitmentSource::newTask);
    app.focus().startGuard(std::get<CommitmentCommand>(start), false);
    loop.runUntilIdle();
    ASSERT_EQ(state(), AppState::watching);
    const Date end = *app.guardLifecycle().endsAt().get();
    app.focus().extendFocus();
    EXPECT_EQ(app.guardLifecycle().endsAt().get(), end + AppShell::kExtendSeconds);
    // What a relaunch reads back.
    CommitmentPolicy reread(
        defaults, [this] { return loop.now(); }, calendar);
    ASSERT_TRUE(reread.current());
    EXPECT_EQ(reread.current()->endsAt, end + AppShell::kExtendSeconds);
}

TEST_F(FocusStartTest, ATypedTaskFocusComesBackAfterARelaunchWithItsNotice) {
    {
        AppShell& app = prepared();
        guardOnly("Social Media");
        screen = PermissionState::granted();
        const auto start = app.commitmentPolicy().startFocus("Write the report", loop.now() + 3600,
                                                             CommitmentSource::newTask);
        app.focus().startGuard(std::get<CommitmentCommand>(start), false);
        loop.runUntilIdle();
        ASSERT_TRUE(app.focus().guardWasRunning());
        shell.reset();  // the app quits
    }
    AppShell& again = prepared();
    EXPECT_EQ(state(), AppState::watching);
    EXPECT_EQ(again.focus().autoArmNotice().get(),
              std::optional<std::string>("Your Focus came back on when Lumivex started again."));
    EXPECT_EQ(events(BetaEventKind::workGuardStarted), 2u);  // the new start and the resume
    // The notice speaks of a running Focus: it goes when that Focus ends.
    again.focus().endGuard();
    loop.runUntilIdle();
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_FALSE(again.focus().autoArmNotice().get());
}

// The quit confirmation says what the next start does with the running Focus: a typed task's
// Focus comes back and is said to; one without a task ends and is said to end. Each is then
// quit and started again, and does what it said.
TEST_F(FocusStartTest, TheQuitWordsSayWhatTheNextStartDoesWithTheFocus) {
    const std::string comesBack =
        "A Focus is running. It comes back on when Lumivex opens again, until its time is up.";
    const std::string ends = "A Focus is running. Quitting ends it.";
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "typed task" : "no task");
        std::string asked;
        {
            AppShell& app = prepared();
            guardOnly("Social Media");
            screen = PermissionState::granted();
            if (typed) {
                const auto start = app.commitmentPolicy().startFocus(
                    "Write the report", loop.now() + 3600, CommitmentSource::newTask);
                app.focus().startGuard(std::get<CommitmentCommand>(start), false);
            } else {
                app.focus().startGuard(withoutTask(3600), false);
            }
            loop.runUntilIdle();
            ASSERT_EQ(state(), AppState::watching);
            EXPECT_TRUE(app.quitGate().shouldTerminate(QuitReason::userQuit,
                                                       [&asked](const std::string& summary) {
                                                           asked = summary;
                                                           return QuitAnswer::quit;
                                                       }));
            shell.reset();  // the app quits
        }
        EXPECT_EQ(asked.rfind(typed ? comesBack : ends, 0), 0u) << asked;
        loop.advance(60);
        prepared();
        EXPECT_EQ(state(), typed ? AppState::watching : AppState::idle);
        shell.reset();
        loop.advance(7200);  // past the typed Focus's end: the next start finds nothing to resume
        prepared();
        EXPECT_EQ(state(), AppState::idle);
        shell.reset();
    }
}

TEST_F(FocusStartTest, AnExpiredTypedTaskDoesNotComeBackAndClearsTheFlag) {
    {
        AppShell& app = prepared();
        guardOnly("Social Media");
        screen = PermissionState::granted();
        const auto start =
            app.commitmentPolicy().startFocus("Write", loop.now() + 60, CommitmentSource::newTask);
        app.focus().startGuard(std::get<CommitmentCommand>(start), false);
        loop.runUntilIdle();
        shell.reset();
    }
    loop.advance(120);
    AppShell& again = prepared();
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_FALSE(again.focus().guardWasRunning());
    EXPECT_FALSE(again.focus().autoArmNotice().get());
}

}  // namespace
}  // namespace lumivex::testing

namespace lumivex::testing {
namespace {

FocusCycleState cycle(FocusIntervalKind kind) {
    FocusCycleState s;
    s.kind = kind;
    return s;
}

TEST_F(FocusStartTest, ArrivingAtABlocksEdgeHoldsTheEndWithTheSoundOnce) {
    AppShell& app = prepared();
    guardOnly("Social Media");
    screen = PermissionState::granted();
    app.focus().startGuard(withoutTask(3600), false);
    loop.runUntilIdle();
    ASSERT_TRUE(app.guardLifecycle().armed());
    const auto work = cycle(FocusIntervalKind::work(loop.now() + 60));
    const auto edge = cycle(FocusIntervalKind::boundary(FocusBoundaryEdge::afterWork));

    app.focus().holdGuardEndAtBoundary(work, edge);
    EXPECT_TRUE(app.guardLifecycle().held());
    app.focus().holdGuardEndAtBoundary(edge, edge);  // still at the edge
    EXPECT_EQ(sound.played(), (std::vector<std::string>{"complete"}));

    // An answer that moves the end arms it again.
    app.focus().rescheduleGuardEnd(300);
    EXPECT_TRUE(app.guardLifecycle().armed());
    // A Focus that shows up already at its edge is held without a sound; so is any edge with
    // the sound turned off.
    app.focus().holdGuardEndAtBoundary(std::nullopt, edge);
    EXPECT_TRUE(app.guardLifecycle().held());
    app.focus().rescheduleGuardEnd(0);
    defaults.setBool(AppSettings::boundarySound.key, false);
    app.focus().holdGuardEndAtBoundary(work, edge);
    EXPECT_TRUE(app.guardLifecycle().held());
    EXPECT_EQ(sound.played(), (std::vector<std::string>{"complete"}));
}

TEST_F(FocusStartTest, AnEdgeIsAnsweredWithTheMinutesChosenForIt) {
    AppShell& app = prepared();
    guardOnly("Social Media");
    screen = PermissionState::granted();
    app.focus().startGuard(withoutTask(4 * 3600), false);
    loop.runUntilIdle();
    ASSERT_TRUE(app.guardLifecycle().armed());
    const auto& cycle = app.published().focusCycle;
    ASSERT_TRUE(cycle.get().has_value());
    const TimeInterval block = double(cycle.get()->structure.workMinutes) * 60;
    loop.advance(block + 4);
    ASSERT_TRUE(cycle.get() && cycle.get()->kind.isBoundary());

    // The views write the minutes into the engine's draft; the answer takes them from there.
    using Kind = FocusBoundaryOffer::Kind;
    app.focus().setBoundaryDraft({{Kind::rest, 12}});
    EXPECT_EQ(app.published().boundaryDraft.get(),
              (std::map<Kind, std::int64_t>{{Kind::rest, 12}}));
    const auto offers = cycle.get()->boundaryOffers(localizer);
    ASSERT_FALSE(offers.empty());
    ASSERT_EQ(offers.front().kind, Kind::rest);
    app.focus().answerBoundary(offers.front());
    ASSERT_TRUE(cycle.get() && cycle.get()->kind.isRest());
    EXPECT_EQ(cycle.get()->kind, FocusIntervalKind::rest(loop.now() + 720));
    // A new interval starts without a draft.
    EXPECT_TRUE(app.published().boundaryDraft.get().empty());
}

TEST_F(FocusStartTest, DeletingTheFocusTextsKeepsTheRunningFocussEnd) {
    AppShell& app = prepared();
    guardOnly("Social Media");
    screen = PermissionState::granted();
    app.focus().startGuard(withoutTask(600), false);
    loop.runUntilIdle();
    app.focus().deleteFocusData();
    EXPECT_TRUE(app.guardLifecycle().armed());
    loop.advance(601);
    EXPECT_EQ(state(), AppState::idle);
}

}  // namespace
}  // namespace lumivex::testing

namespace lumivex::testing {
namespace {

// A Focus of 25-minute blocks and 5-minute rests, four rounds, watching Social Media on the
// screen.
class BlockEdgeTest : public FocusStartTest {
  protected:
    static constexpr TimeInterval kLength = (4 * 25 + 3 * 5) * 60;

    AppShell& running() {
        AppShell& app = prepared();
        guardOnly("Social Media");
        screen = PermissionState::granted();
        app.intent().setStructure({.workMinutes = 25, .restMinutes = 5, .rounds = 4},
                                  app.intent().activeModeID());
        app.focus().startGuard(withoutTask(kLength), false);
        loop.runUntilIdle();
        EXPECT_EQ(state(), AppState::watching);
        return app;
    }
    Date end() const { return *shell->guardLifecycle().endsAt().get(); }
    const FocusCycleState& cycleNow() const { return *shell->published().focusCycle.get(); }
    // Runs the Focus on to the end of its current block, where it waits for the person.
    void runToTheEdge() {
        loop.advance(*cycleNow().kind.endsAt() - loop.now() + 3);
        ASSERT_TRUE(cycleNow().kind.isBoundary());
    }
};

TEST_F(BlockEdgeTest, EarlyRestsSkipsAndExtensionsMoveThePlannedEnd) {
    AppShell& app = running();
    Date planned = loop.now() + kLength;
    ASSERT_TRUE(cycleNow().kind.isWork());

    app.focus().skipRest();  // no rest to skip
    EXPECT_EQ(end(), planned);
    loop.advance(600);
    app.focus().extendFocus();
    planned += 300;
    EXPECT_EQ(end(), planned);
    EXPECT_EQ(cycleNow().kind.endsAt(), loop.now() + 20 * 60);

    app.focus().restNow();  // 20 minutes of the block were left
    planned = planned - 20 * 60;
    EXPECT_EQ(end(), planned);
    ASSERT_TRUE(cycleNow().kind.isRest());
    app.focus().restNow();  // already resting
    app.focus().extendFocus();
    EXPECT_EQ(end(), planned);

    loop.advance(60);
    app.focus().skipRest();  // 4 minutes of the rest were left
    planned = planned - 4 * 60;
    EXPECT_EQ(end(), planned);
    EXPECT_TRUE(cycleNow().kind.isWork());
    EXPECT_TRUE(app.guardLifecycle().armed());
}

TEST_F(BlockEdgeTest, AnEdgeHoldsTheEndWithOneSoundUntilItsAnswerMovesIt) {
    AppShell& app = running();
    const Date planned = loop.now() + kLength;
    runToTheEdge();
    loop.runUntilIdle();
    EXPECT_TRUE(app.guardLifecycle().held());
    EXPECT_EQ(end(), planned);
    loop.advance(600);  // waiting at the edge: the held end never fires, the sound stays one
    EXPECT_EQ(sound.played(), (std::vector<std::string>{"complete"}));
    EXPECT_EQ(state(), AppState::watching);

    // An answer that does not fit this edge moves nothing and leaves the end held.
    app.focus().answerBoundary({FocusBoundaryOffer::Kind::moreRest, "", std::nullopt});
    EXPECT_TRUE(app.guardLifecycle().held());

    // A rest of the minutes the person chose (10 instead of 5): the end moves by the wait and
    // the longer rest, and is armed again.
    const TimeInterval waited = loop.now() - cycleNow().intervalStartedAt;
    app.focus().setBoundaryDraft({{FocusBoundaryOffer::Kind::rest, 10}});
    app.focus().answerBoundary({FocusBoundaryOffer::Kind::rest, "", 5});
    EXPECT_EQ(end(), planned + waited + 5 * 60);
    EXPECT_TRUE(app.guardLifecycle().armed());
    EXPECT_EQ(cycleNow().kind.endsAt(), loop.now() + 10 * 60);
    EXPECT_TRUE(app.published().boundaryDraft.get().empty());  // a new interval, no choices
}

TEST_F(BlockEdgeTest, EndingAtAnEdgeAnswersItWithEnded) {
    AppShell& app = running();
    runToTheEdge();
    app.focus().endGuard();
    bool answeredEnded = false;
    for (const auto& e : app.store().events()) {
        answeredEnded |=
            e.kind == BetaEventKind::focusBoundaryAnswered && e.outcome == BetaEventOutcome::ended;
    }
    EXPECT_TRUE(answeredEnded);
    EXPECT_EQ(state(), AppState::idle);
}

TEST_F(BlockEdgeTest, AFocusWaitingAtItsEdgeComesBackHeldAfterARelaunch) {
    Date planned;
    {
        AppShell& app = running();
        app.focus().extendFocus();  // a moved end is the one that comes back
        planned = loop.now() + kLength + AppShell::kExtendSeconds;
        runToTheEdge();
        loop.runUntilIdle();
        ASSERT_TRUE(app.focus().guardWasRunning());
        shell.reset();  // the app quits
    }
    loop.advance(3600);
    sound.clear();
    AppShell& again = prepared();
    EXPECT_EQ(state(), AppState::watching);
    EXPECT_EQ(
        again.focus().autoArmNotice().get(),
        std::optional<std::string>("Your Focus came back on, still waiting for your answer."));
    ASSERT_TRUE(again.published().focusCycle.get());
    EXPECT_TRUE(cycleNow().kind.isBoundary());
    EXPECT_EQ(end(), planned);
    EXPECT_TRUE(again.guardLifecycle().held());
    EXPECT_TRUE(sound.played().empty());  // held silently
}

TEST_F(BlockEdgeTest, AWaitingFocusWithoutTargetsDoesNotComeBack) {
    {
        running();
        runToTheEdge();
        guardNothing();  // written straight to the rules: no rules change reaches the Focus
        shell.reset();
    }
    AppShell& again = prepared();
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_FALSE(again.focus().autoArmNotice().get());
    EXPECT_FALSE(again.focus().guardWasRunning());
}

TEST_F(FocusStartTest, QuickStartStartsTheActiveFocusOrShowsTheWindow) {
    AppShell& app = prepared();
    guardNothing();
    app.focus().quickStartFocus();
    loop.runUntilIdle();
    EXPECT_EQ(platform.calls.back(), "main window");
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_FALSE(app.focus().startError().get());

    guardOnly("Social Media");
    screen = PermissionState::granted();
    app.intent().setStructure({.workMinutes = 25, .restMinutes = 5, .rounds = 2},
                              app.intent().activeModeID());
    app.commitmentPolicy().startFocus("Write", loop.now() + 3600, CommitmentSource::newTask);
    app.focus().quickStartFocus();
    loop.runUntilIdle();
    EXPECT_EQ(state(), AppState::watching);
    EXPECT_EQ(app.guardLifecycle().endsAt().get(), loop.now() + 55 * 60);
    EXPECT_FALSE(app.commitmentPolicy().current());  // no typed task in a quick start
    EXPECT_EQ(events(BetaEventKind::workGuardStartedWithoutCommitment), 1u);

    // Once running, a relaunch's resume does nothing.
    app.focus().autoArmGuard();
    EXPECT_FALSE(app.focus().autoArmNotice().get());
    EXPECT_EQ(events(BetaEventKind::workGuardStartedWithoutCommitment), 1u);
}

TEST_F(FocusStartTest, TheRehearsalIsRecordedAsCompletedOrSkipped) {
    AppShell& app = prepared();
    app.recordRehearsalOutcome(true);
    app.recordRehearsalOutcome(false);
    const auto& events = app.store().events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, BetaEventKind::rehearsalCompleted);
    EXPECT_EQ(events[0].outcome, BetaEventOutcome::completed);
    EXPECT_EQ(events[1].kind, BetaEventKind::rehearsalSkipped);
    EXPECT_EQ(events[1].outcome, BetaEventOutcome::skipped);
    for (const auto& e : events) {
        EXPECT_EQ(e.source, BetaEventSource::rehearsal);
        EXPECT_EQ(e.mode, InterventionMode::rehearsal);
        ASSERT_TRUE(e.scope);
        EXPECT_EQ(e.scope->kind, EventScope::Kind::product);
        EXPECT_FALSE(e.scope->identifier);
    }
}

}  // namespace
}  // namespace lumivex::testing
