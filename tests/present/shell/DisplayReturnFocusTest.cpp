// The display goes away under a running Focus and comes back: the app starts itself again for it,
// which is no quit, and the Focus goes on as it stood, with or without a typed task, in its block,
// rest or wait, paused or not, and the next door's Continue asks what it would have asked. What
// ended while the display was away is said on Home. A relaunch after a quit keeps its own rules.
#include "ShellFixture.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"
#include "lumivex/present/AppSettings.h"
#include "lumivex/present/door/DoorPresenter.h"
#include "lumivex/present/shell/DisplayHandOver.h"

namespace lumivex::testing {
namespace {

constexpr const char* kEndedNotice = "Your Focus ended while the display was away.";

// A Focus of 25-minute blocks and 5-minute rests, four rounds, watching Social Media.
class DisplayReturnFocus : public ShellFixture {
  protected:
    static constexpr TimeInterval kLength = (4 * 25 + 3 * 5) * 60;

    AppShell& prepared() {
        AppShell& app = make();
        app.prepareOnce();
        loop.runUntilIdle();
        return app;
    }
    AppShell& running(bool typedTask, FocusStructure structure = {},
                      TimeInterval length = kLength) {
        AppShell& app = prepared();
        guardOnly("Social Media");
        screen = PermissionState::granted();
        app.intent().setStructure(structure, app.intent().activeModeID());
        if (typedTask) {
            const auto start = app.commitmentPolicy().startFocus(
                "Write the report", loop.now() + length, CommitmentSource::newTask);
            app.focus().startGuard(std::get<CommitmentCommand>(start), false);
        } else {
            app.focus().startGuard(
                {WorkGuardContext::withoutCommitment(loop.now(), loop.now() + length)}, false);
        }
        loop.runUntilIdle();
        EXPECT_EQ(state(), AppState::watching);
        return app;
    }
    // The display goes away for `away` seconds and comes back: the app hands over what it has
    // (written and read back as the new start reads it) and starts again with it.
    AppShell& displayReturns(TimeInterval away) {
        const std::string handOver = shell->displayHandOver(7).write();
        shell.reset();
        loop.advance(away);
        const auto read = DisplayHandOver::read(handOver, 7, loop.now());
        EXPECT_TRUE(read) << read.error().message;
        AppShell& again = make();
        if (read) again.carryAcrossDisplayReturn(*read);
        again.prepareOnce();
        loop.runUntilIdle();
        return again;
    }
    // A door on Social Media: what its Continue asks.
    std::optional<ContinueFriction> doorAsks() {
        shell->engine().handleIntervention(InterventionAction::sustainedMatch(
            InterventionTarget("Social Media"), loop.now(), InterventionRunMode::live,
            DadiReason::firstContact(), InterventionPresentationSurface::door));
        loop.runUntilIdle();
        const auto& card = shell->doorPresenter().card();
        if (!card || !std::holds_alternative<DoorPresenter::Card>(*card)) return std::nullopt;
        return std::get<DoorPresenter::Card>(*card).friction;
    }
    // Continues past the open door as its card asks, and lets the grant run out.
    void continuePast(DoorPresenter::InputSource source) {
        shell->doorPresenter().requestContinue(source);
        loop.runUntilIdle();
        EXPECT_TRUE(shell->published().intentionalUseStatus.get());
        loop.advance(601);
        EXPECT_FALSE(shell->published().intentionalUseStatus.get());
    }
    std::size_t events(BetaEventKind kind) const {
        std::size_t n = 0;
        for (const auto& e : shell->store().events()) n += e.kind == kind ? 1 : 0;
        return n;
    }
    std::size_t starts() const {
        return events(BetaEventKind::workGuardStarted) +
               events(BetaEventKind::workGuardStartedWithoutCommitment);
    }
    std::optional<Date> end() const { return shell->guardLifecycle().endsAt().get(); }
    const FocusCycleState& cycleNow() const { return *shell->published().focusCycle.get(); }
};

TEST_F(DisplayReturnFocus, AFocusGoesOnWithOrWithoutATypedTask) {
    for (const bool typedTask : {false, true}) {
        SCOPED_TRACE(typedTask ? "typed task" : "no task");
        running(typedTask);
        loop.advance(600);
        const Date startedAt = *shell->guardLifecycle().startedAt().get();
        const Date planned = *end();
        const FocusCycleState cycle = cycleNow();
        const std::size_t started = starts();

        AppShell& again = displayReturns(45);
        EXPECT_EQ(state(), AppState::watching);
        EXPECT_EQ(again.guardLifecycle().startedAt().get(), startedAt);
        EXPECT_EQ(end(), planned);
        EXPECT_TRUE(again.guardLifecycle().armed());
        EXPECT_EQ(cycleNow(), cycle);
        EXPECT_TRUE(again.focus().guardWasRunning());
        EXPECT_EQ(again.currentFocusTask(),
                  typedTask ? std::optional<std::string>("Write the report") : std::nullopt);
        // It went on: nothing says it came back, no second start and no end in the history.
        EXPECT_FALSE(again.focus().autoArmNotice().get());
        EXPECT_EQ(starts(), started);
        EXPECT_EQ(events(BetaEventKind::workGuardEnded), 0u);
        // Its block runs on to its edge, as it would have.
        loop.advance(*cycle.kind.endsAt() - loop.now() + 3);
        EXPECT_TRUE(cycleNow().kind.isBoundary());
        EXPECT_TRUE(again.guardLifecycle().held());
        shell.reset();
    }
}

// The display comes back for a moment and goes again before the start that came with it has
// taken on its Focus (seen with an X server that was still going): that start hands on what it
// was handed, and the Focus still goes on.
TEST_F(DisplayReturnFocus, ADisplayThatGoesAgainAtOnceStillCarriesTheFocus) {
    running(false);
    loop.advance(600);
    const Date startedAt = *shell->guardLifecycle().startedAt().get();
    const Date planned = *end();
    const std::string first = shell->displayHandOver(7).write();
    shell.reset();
    loop.advance(5);
    const auto read = DisplayHandOver::read(first, 7, loop.now());
    ASSERT_TRUE(read && read->focus);
    make().carryAcrossDisplayReturn(*read);  // gone again before it prepared

    AppShell& again = displayReturns(20);
    EXPECT_EQ(state(), AppState::watching);
    EXPECT_EQ(again.guardLifecycle().startedAt().get(), startedAt);
    EXPECT_EQ(end(), planned);
    EXPECT_EQ(events(BetaEventKind::workGuardEnded), 0u);
}

// The day's Continues of a door live in memory: a start for the display carries them on, also
// through a start that went again before it prepared, so the door asks what it would have asked;
// a relaunch after a quit starts them from zero.
TEST_F(DisplayReturnFocus, TheDoorsRisingContinueCarriesAcrossADisplayReturnButNotAQuit) {
    using Source = DoorPresenter::InputSource;
    running(false);
    EXPECT_EQ(doorAsks(), ContinueFriction::click);
    continuePast(Source::button);

    displayReturns(30);
    ASSERT_EQ(state(), AppState::watching);
    EXPECT_EQ(doorAsks(), ContinueFriction::hold);
    continuePast(Source::hold);

    // Gone again before the start that came with it prepared.
    const std::string handOver = shell->displayHandOver(7).write();
    shell.reset();
    const auto read = DisplayHandOver::read(handOver, 7, loop.now());
    ASSERT_TRUE(read) << read.error().message;
    make().carryAcrossDisplayReturn(*read);
    displayReturns(30);
    EXPECT_EQ(doorAsks(), ContinueFriction::typed);

    // A quit and a relaunch: the first door asks a click again.
    shell.reset();
    loop.advance(45);
    running(false);
    EXPECT_EQ(doorAsks(), ContinueFriction::click);
}

// The rule of a relaunch after a quit stays: a Focus without a typed task does not come back.
TEST_F(DisplayReturnFocus, ARelaunchAfterAQuitStillResumesOnlyATypedTask) {
    running(false);
    shell.reset();
    loop.advance(45);
    AppShell& again = prepared();
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_FALSE(again.focus().guardWasRunning());
}

TEST_F(DisplayReturnFocus, APauseGoesOnAndMovesTheEndByAllOfIt) {
    // Still running when the display comes back: paused until the same time; when it ends, the
    // planned end and the block have moved by the whole pause.
    running(false);
    Date planned = *end();
    Date blockEnds = *cycleNow().kind.endsAt();
    shell->focus().pauseFocus();
    const Date until = loop.now() + FocusControl::kPause;
    loop.advance(100);
    displayReturns(200);
    EXPECT_EQ(state(), AppState::paused);
    ASSERT_TRUE(shell->published().pausedUntil.get());
    EXPECT_NEAR(*shell->published().pausedUntil.get() - until, 0, 1e-3);
    EXPECT_EQ(end(), planned);
    loop.advance(until - loop.now() + 1);
    EXPECT_EQ(state(), AppState::watching);
    EXPECT_NEAR(*end() - planned, FocusControl::kPause, 1.5);
    EXPECT_NEAR(*cycleNow().kind.endsAt() - blockEnds, FocusControl::kPause, 1.5);
    shell.reset();

    // Over while the display was away: the Focus watches again, moved as when the pause ended.
    running(false);
    planned = *end();
    blockEnds = *cycleNow().kind.endsAt();
    shell->focus().pauseFocus();
    displayReturns(FocusControl::kPause + 300);
    EXPECT_EQ(state(), AppState::watching);
    EXPECT_NEAR(*end() - planned, FocusControl::kPause, 1e-3);
    EXPECT_NEAR(*cycleNow().kind.endsAt() - blockEnds, FocusControl::kPause, 1e-3);
    EXPECT_TRUE(shell->guardLifecycle().armed());
}

TEST_F(DisplayReturnFocus, ARestAWaitAndABlockThatRanOutComeBackAsTheyWould) {
    // In a rest.
    running(false);
    shell->focus().restNow();
    const FocusCycleState rest = cycleNow();
    ASSERT_TRUE(rest.kind.isRest());
    const Date planned = *end();
    displayReturns(60);
    EXPECT_EQ(cycleNow(), rest);
    EXPECT_EQ(end(), planned);
    EXPECT_EQ(state(), AppState::watching);
    shell.reset();

    // Waiting at a block's edge: still waiting, its end held, silently.
    running(false);
    loop.advance(25 * 60 + 3);
    ASSERT_TRUE(cycleNow().kind.isBoundary());
    sound.clear();
    displayReturns(60);
    EXPECT_TRUE(cycleNow().kind.isBoundary());
    EXPECT_TRUE(shell->guardLifecycle().held());
    EXPECT_TRUE(sound.played().empty());
    shell.reset();

    // The block ran out while the display was away, and so did the whole Focus's planned time:
    // at the block's edge the Focus would have waited for the person, and it does.
    running(false);
    sound.clear();
    displayReturns(kLength + 60);
    EXPECT_EQ(state(), AppState::watching);
    ASSERT_TRUE(shell->published().focusCycle.get());
    EXPECT_TRUE(cycleNow().kind.isBoundary());
    EXPECT_EQ(cycleNow().round, 1);
    EXPECT_TRUE(shell->guardLifecycle().held());
    EXPECT_EQ(sound.played(), (std::vector<std::string>{"complete"}));
    EXPECT_FALSE(shell->focus().autoArmNotice().get());
}

TEST_F(DisplayReturnFocus, AFocusThatEndedWhileTheDisplayWasAwayIsSaidToHaveEnded) {
    for (const bool typedTask : {false, true}) {
        SCOPED_TRACE(typedTask ? "typed task" : "no task");
        running(typedTask, {.workMinutes = 10, .oneStretch = true}, 600);
        const std::size_t ended = events(BetaEventKind::workGuardEnded);
        AppShell& again = displayReturns(900);
        EXPECT_EQ(state(), AppState::idle);
        EXPECT_FALSE(again.focus().guardWasRunning());
        EXPECT_FALSE(again.commitmentPolicy().current());
        // Its end is in the history, as the guard's.
        ASSERT_EQ(events(BetaEventKind::workGuardEnded), ended + 1);
        EXPECT_EQ(again.store().events().back().kind, BetaEventKind::workGuardEnded);
        EXPECT_EQ(again.store().events().back().source, BetaEventSource::system);
        // Home says so, and keeps saying it while nothing runs.
        EXPECT_EQ(again.focus().autoArmNotice().get(), std::optional<std::string>(kEndedNotice));
        loop.advance(60);
        EXPECT_EQ(again.focus().autoArmNotice().get(), std::optional<std::string>(kEndedNotice));
        shell.reset();
    }
}

// What is carried is checked against what is stored: a Focus the stored state says is not
// running, or a typed task that is not the stored one, is not brought back by the hand-over.
TEST_F(DisplayReturnFocus, ACarriedFocusTheStoredStateDoesNotBearOutIsNotResumed) {
    running(false);
    auto carried = shell->focus().carriedFocus();
    ASSERT_TRUE(carried);
    shell.reset();
    defaults.setBool(AppSettings::guardWasRunning.key, false);
    AppShell& again = make();
    again.focus().carryAcrossDisplayReturn(*carried);
    again.prepareOnce();
    loop.runUntilIdle();
    EXPECT_EQ(state(), AppState::idle);
    shell.reset();

    // A typed task carried with another start than the stored one's: the relaunch's rule brings
    // the stored task back, with its notice.
    running(true);
    carried = shell->focus().carriedFocus();
    ASSERT_TRUE(carried && carried->typedTask);
    carried->startedAt = carried->startedAt - 60;
    shell.reset();
    AppShell& third = make();
    third.focus().carryAcrossDisplayReturn(*carried);
    third.prepareOnce();
    loop.runUntilIdle();
    EXPECT_EQ(state(), AppState::watching);
    EXPECT_EQ(third.focus().autoArmNotice().get(),
              std::optional<std::string>("Your Focus came back on when Lumivex started again."));
    EXPECT_NE(third.guardLifecycle().startedAt().get(), carried->startedAt);
}

// Nothing is carried while no Focus runs, and a pause for the system's sleep (which has no end)
// is not carried as a pause.
TEST_F(DisplayReturnFocus, OnlyARunningFocusAndThePersonsPauseAreCarried) {
    AppShell& app = prepared();
    EXPECT_FALSE(app.focus().carriedFocus());
    shell.reset();
    running(false);
    shell->handleSleep();
    ASSERT_EQ(state(), AppState::paused);
    const auto carried = shell->focus().carriedFocus();
    ASSERT_TRUE(carried);
    EXPECT_FALSE(carried->pausedAt);
    EXPECT_FALSE(carried->pausedUntil);
    displayReturns(30);
    EXPECT_EQ(state(), AppState::watching);
}

}  // namespace
}  // namespace lumivex::testing
