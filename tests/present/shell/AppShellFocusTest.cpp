#include "ShellFixture.h"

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
    "No selected target is observable. Allow Accessibility, allow Screen Recording for smart "
    "categories, connect Safari or Chrome for exact sites, or add an exact app.";

TEST_F(FocusStartTest, BeforeOnboardingAStartDoesNothingAtAll) {
    AppShell& app = prepared(false);
    guardNothing();
    app.startGuard(withoutTask(), false);
    loop.runUntilIdle();
    EXPECT_FALSE(app.startError().get());
    EXPECT_EQ(app.startAttemptGeneration(), 0u);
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
        app.startGuard(withoutTask(), false);
        loop.runUntilIdle();
        EXPECT_EQ(probes.size(), c.refusal == kNothingSelected ? 0u : 3u);
        if (c.refusal) {
            EXPECT_EQ(app.startError().get(), std::optional<std::string>(c.refusal));
            EXPECT_EQ(state(), AppState::idle);
            EXPECT_FALSE(app.guardWasRunning());
        } else {
            EXPECT_FALSE(app.startError().get());
            EXPECT_EQ(state(), AppState::watching);
            EXPECT_TRUE(app.guardWasRunning());
            EXPECT_EQ(events(BetaEventKind::workGuardStartedWithoutCommitment), before + 1);
            EXPECT_TRUE(app.guardLifecycle().armed());
        }
        shell.reset();
    }
}

TEST_F(FocusStartTest, ASilentRefusalGoesToTheNoticeAndACommittedOneEndsItsCommitment) {
    AppShell& app = prepared();
    guardOnly("Gambling");
    desktop.accessibility->setTrusted(false);
    const auto start = app.commitmentPolicy().startFocus("Write the report", loop.now() + 3600,
                                                         CommitmentSource::newTask);
    const auto& command = std::get<CommitmentCommand>(start);
    app.startGuard(command, true);
    loop.runUntilIdle();
    EXPECT_EQ(app.autoArmNotice().get(), std::optional<std::string>(kNothingObservable));
    EXPECT_FALSE(app.startError().get());
    EXPECT_FALSE(app.commitmentPolicy().current());
}

TEST_F(FocusStartTest, AnEndOrARulesChangeWhileTheProbesRunCancelsTheStart) {
    AppShell& app = prepared();
    guardOnly("Social Media");
    screen = PermissionState::granted();
    app.startGuard(withoutTask(), false);
    app.endGuard();
    loop.runUntilIdle();
    EXPECT_EQ(state(), AppState::idle);
    app.startGuard(withoutTask(), false);
    app.rulesChanged();
    loop.runUntilIdle();
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_FALSE(app.startError().get());
    // Two starts: the later one wins, and only it records a start.
    app.startGuard(withoutTask(), false);
    app.startGuard(withoutTask(600), false);
    loop.runUntilIdle();
    EXPECT_EQ(app.guardLifecycle().endsAt().get(), loop.now() + 600);
    EXPECT_EQ(events(BetaEventKind::workGuardStartedWithoutCommitment), 1u);
}

TEST_F(FocusStartTest, TheFocusEndsByItselfAtItsPlannedEnd) {
    AppShell& app = prepared();
    guardOnly("Social Media");
    screen = PermissionState::granted();
    app.startGuard(withoutTask(600), false);
    loop.runUntilIdle();
    ASSERT_EQ(state(), AppState::watching);
    loop.advance(599);
    EXPECT_EQ(state(), AppState::watching);
    loop.advance(2);
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_FALSE(app.guardWasRunning());
    EXPECT_FALSE(app.guardLifecycle().startedAt().get());
}

TEST_F(FocusStartTest, APauseMovesThePlannedEndByTheTimePaused) {
    AppShell& app = prepared();
    guardOnly("Social Media");
    screen = PermissionState::granted();
    app.startGuard(withoutTask(3600), false);
    loop.runUntilIdle();
    const Date end = *app.guardLifecycle().endsAt().get();
    app.pauseFocus();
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
    app.startGuard(std::get<CommitmentCommand>(start), false);
    loop.runUntilIdle();
    ASSERT_EQ(state(), AppState::watching);
    const Date end = *app.guardLifecycle().endsAt().get();
    app.extendFocus();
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
        app.startGuard(std::get<CommitmentCommand>(start), false);
        loop.runUntilIdle();
        ASSERT_TRUE(app.guardWasRunning());
        shell.reset();  // the app quits
    }
    AppShell& again = prepared();
    EXPECT_EQ(state(), AppState::watching);
    EXPECT_EQ(again.autoArmNotice().get(),
              std::optional<std::string>("Your Focus came back on after the app quit."));
    EXPECT_EQ(events(BetaEventKind::workGuardStarted), 2u);  // the new start and the resume
}

TEST_F(FocusStartTest, AnExpiredTypedTaskDoesNotComeBackAndClearsTheFlag) {
    {
        AppShell& app = prepared();
        guardOnly("Social Media");
        screen = PermissionState::granted();
        const auto start =
            app.commitmentPolicy().startFocus("Write", loop.now() + 60, CommitmentSource::newTask);
        app.startGuard(std::get<CommitmentCommand>(start), false);
        loop.runUntilIdle();
        shell.reset();
    }
    loop.advance(120);
    AppShell& again = prepared();
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_FALSE(again.guardWasRunning());
    EXPECT_FALSE(again.autoArmNotice().get());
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
    app.startGuard(withoutTask(3600), false);
    loop.runUntilIdle();
    ASSERT_TRUE(app.guardLifecycle().armed());
    platform.calls.clear();
    const auto work = cycle(FocusIntervalKind::work(loop.now() + 60));
    const auto edge = cycle(FocusIntervalKind::boundary(FocusBoundaryEdge::afterWork));

    app.holdGuardEndAtBoundary(work, edge);
    EXPECT_TRUE(app.guardLifecycle().held());
    app.holdGuardEndAtBoundary(edge, edge);  // still at the edge
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"sound"}));

    // An answer that moves the end arms it again.
    app.rescheduleGuardEnd(300);
    EXPECT_TRUE(app.guardLifecycle().armed());
    // A Focus that shows up already at its edge is held without a sound; so is any edge with
    // the sound turned off.
    app.holdGuardEndAtBoundary(std::nullopt, edge);
    EXPECT_TRUE(app.guardLifecycle().held());
    app.rescheduleGuardEnd(0);
    defaults.setBool(AppShell::Keys::boundarySound, false);
    app.holdGuardEndAtBoundary(work, edge);
    EXPECT_TRUE(app.guardLifecycle().held());
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"sound"}));
}

TEST_F(FocusStartTest, AnEdgeIsAnsweredWithTheMinutesChosenForIt) {
    AppShell& app = prepared();
    guardOnly("Social Media");
    screen = PermissionState::granted();
    app.startGuard(withoutTask(4 * 3600), false);
    loop.runUntilIdle();
    ASSERT_TRUE(app.guardLifecycle().armed());
    const auto& cycle = app.published().focusCycle;
    ASSERT_TRUE(cycle.get().has_value());
    const TimeInterval block = double(cycle.get()->structure.workMinutes) * 60;
    loop.advance(block + 4);
    ASSERT_TRUE(cycle.get() && cycle.get()->kind.isBoundary());

    // The views write the minutes into the engine's draft; the answer takes them from there.
    using Kind = FocusBoundaryOffer::Kind;
    app.setBoundaryDraft({{Kind::rest, 12}});
    EXPECT_EQ(app.published().boundaryDraft.get(),
              (std::map<Kind, std::int64_t>{{Kind::rest, 12}}));
    const auto offers = cycle.get()->boundaryOffers(localizer);
    ASSERT_FALSE(offers.empty());
    ASSERT_EQ(offers.front().kind, Kind::rest);
    app.answerBoundary(offers.front());
    ASSERT_TRUE(cycle.get() && cycle.get()->kind.isRest());
    EXPECT_EQ(cycle.get()->kind, FocusIntervalKind::rest(loop.now() + 720));
    // A new interval starts without a draft.
    EXPECT_TRUE(app.published().boundaryDraft.get().empty());
}

TEST_F(FocusStartTest, DeletingTheFocusTextsKeepsTheRunningFocussEnd) {
    AppShell& app = prepared();
    guardOnly("Social Media");
    screen = PermissionState::granted();
    app.startGuard(withoutTask(600), false);
    loop.runUntilIdle();
    app.deleteFocusData();
    EXPECT_TRUE(app.guardLifecycle().armed());
    loop.advance(601);
    EXPECT_EQ(state(), AppState::idle);
}

}  // namespace
}  // namespace lumivex::testing
