#include "IntakeFixture.h"
#include "lumivex/engine/intake/CapabilityNotice.h"
#include "lumivex/engine/intake/FrontmostRouting.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"

namespace lumivex::testing {
namespace {

using Route = FrontmostApplicationRoute;

TEST(FrontmostRoutingTest, RoutingTable) {
    const auto rule = Uuid::parse("6F9619FF-8B86-D011-B42D-00CF4FC964FF");
    struct Case {
        std::optional<std::string> bundle;
        std::string name;
        std::optional<Uuid> rule;
        Route route;
    };
    const std::vector<Case> cases = {
        // Screen lockers, by desktop file id or, without an entry, by class or process name; an
        // exact app rule does not reach them.
        {"light-locker", "Light Locker", std::nullopt, Route::ignore},
        {"xfce4-screensaver", "Xfce Screensaver", rule, Route::ignore},
        {std::nullopt, "i3lock", std::nullopt, Route::ignore},
        {std::nullopt, "XScreenSaver", rule, Route::ignore},
        {std::nullopt, "kscreenlocker_g", std::nullopt, Route::ignore},  // the kernel's 15 bytes
        {std::nullopt, "gnome-screensaver-dialog", std::nullopt, Route::ignore},
        // This app, installed (its entry) or not (its window's class).
        {"lumivex", "Lumivex", rule, Route::ignore},
        {std::nullopt, "lumivex", std::nullopt, Route::ignore},
        {std::nullopt, "Lumivex", rule, Route::ignore},
        // The session's own interface by desktop file id, whatever the entry's name says.
        {"org.gnome.Settings", "Einstellungen", std::nullopt, Route::ignore},
        {"systemsettings", "System Settings", std::nullopt, Route::ignore},
        {"xfce-settings-manager", "Settings Manager", std::nullopt, Route::ignore},
        {"matecc", "Control Center", std::nullopt, Route::ignore},
        {"cinnamon-settings", "System Settings", std::nullopt, Route::ignore},
        {"lxqt-config", "LXQt Configuration Center", std::nullopt, Route::ignore},
        {"org.kde.plasmashell", "Plasma", std::nullopt, Route::ignore},
        {"org.kde.polkit-kde-authentication-agent-1", "PolicyKit1 KDE Agent", std::nullopt,
         Route::ignore},
        {"thunar", "Thunar File Manager", std::nullopt, Route::ignore},
        // Without an entry: panels, desktop windows, prompts, daemons and window managers by
        // class (any case) or process name, cut to 15 bytes or not.
        {std::nullopt, "Xfce4-panel", std::nullopt, Route::ignore},
        {std::nullopt, "xfdesktop", std::nullopt, Route::ignore},
        {std::nullopt, "Polkit-gnome-authentication-agent-1", std::nullopt, Route::ignore},
        {std::nullopt, "polkit-gnome-au", std::nullopt, Route::ignore},
        {std::nullopt, "lxpolkit", std::nullopt, Route::ignore},
        {std::nullopt, "Xfce4-notifyd", std::nullopt, Route::ignore},
        {std::nullopt, "dunst", std::nullopt, Route::ignore},
        {std::nullopt, "Openbox", std::nullopt, Route::ignore},
        {std::nullopt, "kwin_x11", std::nullopt, Route::ignore},
        {std::nullopt, "nemo-desktop", std::nullopt, Route::ignore},
        // An application cannot hide by taking the name of a part of the session.
        {"org.example.sneaky", "xfce4-panel", std::nullopt, Route::observe},
        {"org.example.sneaky", "gnome-control-center", std::nullopt, Route::observe},
        {"org.example.sneaky", "i3lock", std::nullopt, Route::observe},
        // A name is matched whole: a longer or shorter one is another program, and a cut name
        // counts only at the kernel's length.
        {std::nullopt, "xfce4-panel-profiles", std::nullopt, Route::observe},
        {std::nullopt, "i3", std::nullopt, Route::ignore},
        {std::nullopt, "i3lockx", std::nullopt, Route::observe},
        {std::nullopt, "polkit-gnome", std::nullopt, Route::observe},
        // An exact app rule comes before the session's interface.
        {"org.gnome.Settings", "Settings", rule, Route::exactApp},
        {std::nullopt, "Xfce4-panel", rule, Route::exactApp},
        {"firefox-esr", "Firefox ESR", std::nullopt, Route::observe},
        {"org.example.Game", "Game", rule, Route::exactApp},
        {"org.example.Game", "Game", std::nullopt, Route::observe},
        {std::nullopt, "?", std::nullopt, Route::observe},
        {std::nullopt, "", std::nullopt, Route::observe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundle.value_or("(none)") + " / " + c.name);
        EXPECT_EQ(frontmostRouting::route(c.bundle, c.name, c.rule), c.route);
    }
}

class SamplingTickTest : public IntakeTest {
  protected:
    void addRunning(std::int32_t pid, std::optional<std::string> bundle, std::string name) {
        RunningApplication app;
        app.pid = pid;
        app.bundleIdentifier = std::move(bundle);
        app.localizedName = std::move(name);
        desktop.workspace->addApplication(app);
    }
};

TEST_F(SamplingTickTest, LockScreenIsUnobservableAndLocked) {
    addRunning(70, "light-locker", "Light Locker");
    addRunning(71, std::nullopt, "i3lock");
    for (const std::int32_t pid : {70, 71}) {
        published.screenLocked.set(false);
        front(pid);
        tick();
        settle();
        EXPECT_TRUE(published.screenLocked.get());
    }
    EXPECT_TRUE(axReads.empty());
    EXPECT_TRUE(classifier.requests.empty());
    EXPECT_EQ(generation(), 0u);

    // Coming back unlocks.
    front(kEditorPid);
    tick();
    EXPECT_FALSE(published.screenLocked.get());
}

TEST_F(SamplingTickTest, SystemProcessesAndThisAppAreIgnored) {
    addRunning(72, std::nullopt, "Xfce4-panel");
    addRunning(73, "org.gnome.Settings", "Settings");
    addRunning(74, "lumivex", "Lumivex");
    addRunning(75, std::nullopt, "lumivex");
    // This app's own process whose name and entry could not be read (a loaded machine).
    RunningApplication unnamed;
    unnamed.pid = desktop.workspace->ownProcessID();
    desktop.workspace->addApplication(unnamed);
    for (const std::int32_t pid : {72, 73, 74, 75, unnamed.pid}) {
        SCOPED_TRACE(pid);
        front(pid);
        published.screenLocked.set(true);
        tick();
        settle();
        EXPECT_FALSE(published.screenLocked.get());
        EXPECT_TRUE(axReads.empty());
        EXPECT_EQ(published.lastApp.get(), "");
    }
}

TEST_F(SamplingTickTest, ExactAppRuleWhileIdleRunsOnlyTheAlwaysOnCheck) {
    ASSERT_EQ(intent->addBlockedApp("com.example.game", "Game"), TargetRuleMutation::added);
    published.state.set(AppState::idle);
    front(kGamePid);
    tick();
    settle();
    EXPECT_EQ(published.lastApp.get(), "Game");
    EXPECT_EQ(published.lastLabel.get(), "\xE2\x80\x94");
    ASSERT_EQ(ambientSamples.size(), 1u);
    EXPECT_EQ(ambientSamples[0].label, "Blocked app");
    EXPECT_EQ(ambientSamples[0].source, VerdictSource::rule);
    EXPECT_EQ(ambientSamples[0].bundleIdentifier, "com.example.game");
    ASSERT_TRUE(ambientSamples[0].sample);
    EXPECT_EQ(ambientSamples[0].sample->localizedName, "Game");
    EXPECT_FALSE(ambientSamples[0].sample->pid);
    EXPECT_TRUE(actionsOf<InterventionAction::Observation>().empty());
    EXPECT_TRUE(verdicts.empty());
    EXPECT_TRUE(axReads.empty());
}

TEST_F(SamplingTickTest, ExactAppRuleWhileWatchingObservesTheFocusTarget) {
    ASSERT_EQ(intent->addBlockedApp("com.example.game", "Game"), TargetRuleMutation::added);
    const auto rule = *intent->activeMode().rules.matchingAppRuleID("com.example.game");
    published.state.set(AppState::watching);
    front(kGamePid);
    tick();
    EXPECT_EQ(published.lastLabel.get(), "Blocked app");
    EXPECT_EQ(published.lastSource.get(), "rule");
    EXPECT_EQ(published.lastConfidence.get(), 1.0);
    const auto observations = actionsOf<InterventionAction::Observation>();
    ASSERT_EQ(observations.size(), 1u);
    EXPECT_EQ(observations[0]->observation.target.rawValue, rule.lowercased());
    EXPECT_EQ(observations[0]->observation.presence, TargetPresence::present);
    EXPECT_EQ(observations[0]->observation.generation, generation());
}

TEST_F(SamplingTickTest, AlwaysOnOnlyAppRuleIsObservedNotExact) {
    ASSERT_EQ(intent->addAmbientApp("com.example.notes", "Notes"), TargetRuleMutation::added);
    front(kNotesPid);
    tick();
    settle();
    EXPECT_TRUE(ambientSamples.empty());
    EXPECT_EQ(axReads, std::vector<std::int32_t>{kNotesPid});
}

TEST_F(SamplingTickTest, ExactAppRuleLeavingDuringTheTickReportsTheChange) {
    ASSERT_EQ(intent->addBlockedApp("com.example.game", "Game"), TargetRuleMutation::added);
    published.state.set(AppState::watching);
    front(kGamePid);
    // The workspace still names the game while the process id already belongs to another.
    auto env = environment();
    env.frontmostProcessID = []() -> std::optional<std::int32_t> { return kEditorPid; };
    TickEnvironment tickEnv{.store = *store,
                            .noteTickCadence = [](Date) {},
                            .syncSamplingActivity = [] { return false; },
                            .advanceAmbientLadder = [](Date) {},
                            .ambientCheck =
                                [this](const AmbientSample& s) {
                                    ambientSamples.push_back(s);
                                    return std::string();
                                }};
    SamplingTickRoutine routineChanged(env, tickEnv);
    routineChanged.tick();
    ASSERT_EQ(frontChanges.size(), 1u);
    EXPECT_EQ(frontChanges[0].first, kEditorPid);
    EXPECT_TRUE(ambientSamples.empty());
    EXPECT_TRUE(actionsOf<InterventionAction::Observation>().empty());
}

TEST_F(SamplingTickTest, BookkeepingRunsEvenWhenSamplingIsNotPermitted) {
    permitted = false;
    activityHeld = true;
    published.state.set(AppState::watching);  // watching yet not permitted: only in this fixture
    doorEvidence = DoorEvidence{};
    desktop.accessibility->setTrusted(false);
    tick();
    settle();
    EXPECT_EQ(tickLog, (std::vector<std::string>{"cadence", "activity", "focus"}));
    EXPECT_FALSE(doorEvidence);
    EXPECT_EQ(
        *published.activeCapabilities.get().availability(CapabilityID::accessibilityObservation),
        CapabilityAvailability::needsConsent());
    EXPECT_EQ(store->aggregateCount(BetaEventKind::guardArmedDay, loop.now()), 1);
    EXPECT_TRUE(actionsOf<InterventionAction::ObservationGenerationChanged>().empty());
    EXPECT_TRUE(axReads.empty());
}

TEST_F(SamplingTickTest, AccessibilityTrustKeepsTheSnapshotInStep) {
    tick();
    EXPECT_TRUE(capabilityUpdates.empty());  // ready and trusted: left alone
    desktop.accessibility->setTrusted(false);
    tick();
    ASSERT_EQ(capabilityUpdates.size(), 1u);
    EXPECT_EQ(
        *published.activeCapabilities.get().availability(CapabilityID::accessibilityObservation),
        CapabilityAvailability::needsConsent());
    tick();
    EXPECT_EQ(capabilityUpdates.size(), 1u);
    // A stale entry is rewritten even though trust did not change.
    setCapability(CapabilityID::accessibilityObservation, CapabilityAvailability::stale());
    tick();
    EXPECT_EQ(capabilityUpdates.size(), 2u);
}

TEST_F(SamplingTickTest, TwoDueAlwaysOnTurnOffsRecordTwoEvents) {
    intent->setAmbient("Adult", true);
    intent->setAmbient("Gambling", true);
    loop.advance(Intent::kAmbientUndoWindow + 1);
    intent->setAmbient("Adult", false);
    intent->setAmbient("Gambling", false);
    loop.advance(Intent::kAmbientTurnOffDelay + 1);
    tick();
    int disarms = 0;
    for (const auto& event : store->events()) {
        if (event.kind != BetaEventKind::ambientDisarmApplied) continue;
        ++disarms;
        EXPECT_EQ(event.outcome, BetaEventOutcome::ended);
        EXPECT_EQ(event.source, BetaEventSource::system);
        ASSERT_TRUE(event.scope);
        EXPECT_EQ(event.scope->kind, EventScope::Kind::category);
    }
    EXPECT_EQ(disarms, 2);
    EXPECT_TRUE(intent->ambientCategories().empty());
}

TEST_F(SamplingTickTest, NoFrontmostApplicationEndsWithoutAccessibility) {
    desktop.workspace->setFrontmost(std::nullopt);
    tick();
    settle();
    EXPECT_EQ(published.lastApp.get(), "?");
    EXPECT_TRUE(axReads.empty());
    EXPECT_EQ(captureTimes.size(), 1u);
    EXPECT_TRUE(verdicts.empty());
}

TEST_F(SamplingTickTest, OpenSiteWatchMeetsAnApplicationThatIsNoBrowser) {
    ASSERT_EQ(intent->addBlockedDomain("example.com"), TargetRuleMutation::added);
    const auto rule = *intent->activeMode().rules.matchingDomainRuleID("example.com");
    openOutcomeWindow(InterventionTarget(rule.lowercased(), "Blocked site", rule));
    readouts[kEditorPid] = std::nullopt;
    tick();
    const auto observations = actionsOf<InterventionAction::Observation>();
    ASSERT_EQ(observations.size(), 1u);
    EXPECT_EQ(observations[0]->observation.presence, TargetPresence::absent);
    EXPECT_EQ(observations[0]->observation.generation, 1u);
    // The Accessibility read that follows starts the second generation of the tick.
    EXPECT_EQ(generation(), 2u);
    EXPECT_EQ(axReads.size(), 1u);
    // The absence was sent: the thin readout's capture failing records no unobservable target.
    capturedText.reset();
    settle();
    EXPECT_EQ(actionsOf<InterventionAction::Observation>().size(), 1u);
}

// ---- The capability notice ----

TEST(CapabilityNoticeTest, Sentences) {
    CatalogLocalizer localizer;
    const std::string text =
        "Category text observation is unavailable. Allow Accessibility or screen capture.";
    const std::string site = "Exact site observation is unavailable. Allow Accessibility.";
    const std::string gambling = "Gambling site observation is unavailable. Allow Accessibility.";
    const std::string classifier = "On-device category classification is unavailable.";
    CapabilitySnapshot none;
    CapabilitySnapshot ready;
    ready.states = {{CapabilityID::accessibilityObservation, CapabilityAvailability::ready()},
                    {CapabilityID::nativeClassifier, CapabilityAvailability::ready()}};
    CapabilitySnapshot screenOnly;
    screenOnly.states = {{CapabilityID::screenObservation, CapabilityAvailability::ready()},
                         {CapabilityID::nativeClassifier, CapabilityAvailability::failed("x")}};

    using capabilityNotice::notice;
    EXPECT_EQ(notice({}, false, none, localizer), std::nullopt);
    EXPECT_EQ(notice({"Gambling"}, false, none, localizer), gambling);
    EXPECT_EQ(notice({"Social Media"}, false, ready, localizer), std::nullopt);
    EXPECT_EQ(notice({"Social Media"}, true, screenOnly, localizer),
              Intent::sentences({site, classifier}, localizer));
    EXPECT_EQ(notice({"Gambling", "Sports"}, true, none, localizer),
              Intent::sentences({text, site, gambling, classifier}, localizer));
}

TEST_F(SamplingTickTest, NoticeSelectsAlwaysOnOrTheActiveModesEntries) {
    intent->setAmbient("Gambling", true);
    const auto selected = capabilityNotice::selectedCategories(*intent);
    const GuardMode* active = intent->mode(intent->activeModeID());
    for (const auto category : kCategoryVocabulary) {
        SCOPED_TRACE(std::string(category));
        bool expected = category == "Gambling";
        if (active) {
            const auto entry = active->policies.find(category);
            expected = expected ||
                       (entry != active->policies.end() && entry->second != CategoryPolicy::off);
        }
        EXPECT_EQ(selected.contains(category), expected);
    }
}

}  // namespace
}  // namespace lumivex::testing
