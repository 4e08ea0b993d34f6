#include "present/door/DoorFixture.h"
#include "support/RunningApps.h"

namespace lumivex::testing {
namespace {

using Card = DoorPresenter::Card;
using Source = DoorPresenter::InputSource;

const InterventionTarget kSocial("Social Media");

const InterventionAction::ContinueIntentionally* lastGrant(const FakeInterventionEngine& engine) {
    if (engine.actions.empty()) return nullptr;
    return engine.actions.back().as<InterventionAction::ContinueIntentionally>();
}

TEST_F(DoorTest, CardFollowsOnlyDoorSurfaceChoices) {
    EXPECT_FALSE(presenter->card());
    engine.publishPhase(
        InterventionPhase::choosing(contextFor(kSocial, InterventionPresentationSurface::door)));
    EXPECT_FALSE(presenter->card()) << "the door draws one loop turn after the engine publishes";
    loop.runUntilIdle();
    ASSERT_TRUE(card());
    EXPECT_EQ(*card(), (Card{kSocial, "Social Media", "You flagged this.", false, 10,
                             ContinueFriction::click, std::nullopt}));
    EXPECT_EQ(presenter->leaveLabel(), "Leave it");

    for (auto surface :
         {InterventionPresentationSurface::dadi, InterventionPresentationSurface::notch}) {
        engine.publishPhase(InterventionPhase::choosing(contextFor(kSocial, surface)));
        loop.runUntilIdle();
        EXPECT_FALSE(presenter->card());
    }
}

TEST_F(DoorTest, HeldMinutesRoundUpAndDisappearWithTheHold) {
    struct Case {
        double left;
        std::optional<std::int64_t> minutes;
    };
    for (const auto& c :
         {Case{1, 1}, Case{14 * 60 + 1, 15}, Case{0, std::nullopt}, Case{-30, std::nullopt}}) {
        openDoor(kSocial, DadiReason::recentContact(4), loop.now() + c.left);
        ASSERT_TRUE(card());
        EXPECT_EQ(card()->heldMinutes, c.minutes) << c.left << " s left";
        engine.publishPhase(InterventionPhase::watching());
        loop.runUntilIdle();
    }
    openDoor(kSocial, DadiReason::recentContact(4), loop.now() + 841);
    EXPECT_EQ(presenter->leaveLabel(), "Okay");
    EXPECT_EQ(presenter->leaveDisclosure(), "Social Media is held for 15 more minutes.");
}

TEST_F(DoorTest, DisclosureFollowsTheGuardedWindow) {
    workspace.addApplication(runningApp(30, "chromium", "Chromium"));
    workspace.addApplication(runningApp(31, "com.example.game", "Game"));
    workspace.setClosesTabsByKey(true);
    engine.identity = TargetIdentity{30, "chromium", "Chromium", "social.example"};
    engine.leaveVerdict = TabVerdict::closes;
    openDoor(kSocial);
    EXPECT_EQ(presenter->leaveDisclosure(),
              "Leave closes this tab and holds Social Media for 15 minutes.");

    engine.publishPhase(InterventionPhase::watching());
    loop.runUntilIdle();
    EXPECT_FALSE(presenter->guardedIdentity());
    engine.identity = TargetIdentity{31, "com.example.game", "Game", std::nullopt};
    openDoor("Games & Gaming");
    EXPECT_EQ(presenter->leaveDisclosure(),
              "Leave hides this app and holds Games & Gaming for 15 minutes.");
}

// The headline names an exact rule as the person named it, and so does the Leave line: what is
// held is that site, not a "Flagged site".
TEST_F(DoorTest, DisclosureNamesAnExactRuleByItsDisplayName) {
    workspace.addApplication(runningApp(32, "firefox-esr", "Firefox ESR"));
    engine.identity = TargetIdentity{32, "firefox-esr", "Firefox ESR", "news.example"};
    engine.ruleName = "Work chat";
    const Uuid rule = *Uuid::parse("5b1f3c2e-8d4a-4e6b-9c7d-2a1b3c4d5e6f");
    openDoor(InterventionTarget(rule.lowercased(), "Blocked site", rule));
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->headline, "Work chat");
    // Without the close-tab key the page's own window is hidden, named with the browser.
    EXPECT_EQ(presenter->leaveDisclosure(),
              "Leave hides this Firefox window and holds Work chat for 15 minutes.");
    // Where the desktop can send the browser its close-tab key, the tab goes.
    workspace.setClosesTabsByKey(true);
    EXPECT_EQ(presenter->leaveDisclosure(),
              "Leave closes this tab and holds Work chat for 15 minutes.");
}

// Where the tab closes by the browser's close-tab key, the line says what a look at the browser
// found, before the press, and follows it as the page changes under the door.
TEST_F(DoorTest, TheLeaveLineSaysWhatTheCloseTabKeyWillDo) {
    workspace.addApplication(runningApp(33, "firefox-esr", "Firefox ESR"));
    workspace.setClosesTabsByKey(true);
    engine.identity = TargetIdentity{33, "firefox-esr", "Firefox ESR", "news.example"};
    engine.leaveVerdict = TabVerdict::closes;
    openDoor(kSocial);
    EXPECT_EQ(presenter->leaveDisclosure(),
              "Leave closes this tab and holds Social Media for 15 minutes.");
    struct Case {
        TabVerdict verdict;
        std::string line;
    };
    const Case cases[] = {
        {TabVerdict::pageChanged,
         "This tab shows another page now, so Leave leaves it open and holds Social Media for "
         "15 minutes."},
        {TabVerdict::lastTab,
         "This is the window's last tab, so Leave hides that window and holds Social Media for "
         "15 minutes."},
        {TabVerdict::tabsUnknown,
         "Leave can't count this window's tabs, so it hides the window and holds Social Media "
         "for 15 minutes."},
        {TabVerdict::closes, "Leave closes this tab and holds Social Media for 15 minutes."},
    };
    int changes = 0;
    auto subscription = presenter->changed().subscribe([&](Change) { ++changes; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        engine.leaveVerdict = c.verdict;
        const int before = changes;
        loop.advance(DoorPresenter::kReanchorInterval);
        EXPECT_GT(changes, before);
        EXPECT_EQ(presenter->leaveDisclosure(), c.line);
    }
    // The hold's own line does not promise a closing.
    engine.leaveVerdict = TabVerdict::pageChanged;
    openDoor(kSocial, DadiReason::recentContact(4), loop.now() + 600);
    EXPECT_EQ(presenter->leaveDisclosure(), "Social Media is held for 10 more minutes.");
}

// A new door's line waits for the first look at the browser, so that the line first read is
// not one the look then changes; a look that does not answer in time gives the safe line.
TEST_F(DoorTest, TheLeaveLineWaitsForTheFirstLookAtTheBrowser) {
    workspace.addApplication(runningApp(33, "firefox-esr", "Firefox ESR"));
    workspace.setClosesTabsByKey(true);
    engine.identity = TargetIdentity{33, "firefox-esr", "Firefox ESR", "news.example"};
    engine.previewsWait = true;
    struct Case {
        bool answers;
        std::string line;
    };
    const Case cases[] = {
        {true, "Leave closes this tab and holds Social Media for 15 minutes."},
        {false,
         "Leave can't count this window's tabs, so it hides the window and holds Social Media "
         "for 15 minutes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        engine.publishPhase(InterventionPhase::watching());
        loop.runUntilIdle();
        engine.waitingPreviews.clear();
        openDoor(kSocial);
        EXPECT_FALSE(presenter->leaveDisclosureReady());
        loop.advance(DoorPresenter::kFirstLookWait / 2);
        EXPECT_FALSE(presenter->leaveDisclosureReady());
        int changes = 0;
        auto subscription = presenter->changed().subscribe([&](Change) { ++changes; });
        if (c.answers) {
            ASSERT_FALSE(engine.waitingPreviews.empty());
            engine.waitingPreviews.front()(TabVerdict::closes);
        } else {
            loop.advance(DoorPresenter::kFirstLookWait / 2);
        }
        EXPECT_GT(changes, 0);
        EXPECT_TRUE(presenter->leaveDisclosureReady());
        EXPECT_EQ(presenter->leaveDisclosure(), c.line);
    }
    // Lines that need no look are ready at once.
    engine.publishPhase(InterventionPhase::watching());
    loop.runUntilIdle();
    workspace.setClosesTabsByKey(false);
    openDoor(kSocial);
    EXPECT_TRUE(presenter->leaveDisclosureReady());
}

TEST_F(DoorTest, FrictionFollowsTheEnginesCountAndTheTypedReasonIsChecked) {
    // No grant yet: a click grants at once with the default reason, as the door's grant.
    openDoor(kSocial);
    EXPECT_EQ(card()->friction, ContinueFriction::click);
    presenter->requestContinue(Source::button);
    ASSERT_TRUE(lastGrant(engine));
    EXPECT_EQ(*lastGrant(engine),
              (InterventionAction::ContinueIntentionally{"continued", at(0), 600,
                                                         InterventionPresentationSurface::door}));
    EXPECT_TRUE(log.contains("door: Continue pressed via button"));
    EXPECT_TRUE(log.contains("door: Continue accepted \u2014 granting 10 min, no reason required"));
    EXPECT_EQ(engine.doorGrants["Social Media"], 1) << "the door itself counts nothing";

    // One grant: a hold.
    advanceTo(5 * 3600);
    openDoor(kSocial);
    EXPECT_EQ(card()->friction, ContinueFriction::hold);
    presenter->requestContinue(Source::hold);
    ASSERT_EQ(engine.actions.size(), 2u);

    // Two: the typed reason; Continue opens the strip and sends nothing.
    advanceTo(23 * 3600);
    openDoor(kSocial);
    EXPECT_EQ(card()->friction, ContinueFriction::typed);
    presenter->requestContinue(Source::space);
    ASSERT_TRUE(strip());
    EXPECT_EQ(strip()->validation, std::nullopt);
    EXPECT_EQ(engine.actions.size(), 2u);
    EXPECT_TRUE(log.contains(
        "door: Continue accepted \u2014 typed reason required before the grant (typed tier 2)"));

    presenter->setIntentionalUseText(" \n\t ");
    presenter->confirmTypedContinue();
    ASSERT_TRUE(strip());
    EXPECT_EQ(strip()->validation, "Say what you\u2019ll go back to.");
    EXPECT_EQ(engine.actions.size(), 2u);
    EXPECT_EQ(engine.doorGrants["Social Media"], 2) << "a refused reason is no grant";

    // Back restores the card and clears the field.
    presenter->setIntentionalUseText("half a thought");
    presenter->backFromTypedReason();
    ASSERT_TRUE(card());
    EXPECT_EQ(presenter->intentionalUseText(), "");
    EXPECT_EQ(engine.actions.size(), 2u);

    presenter->requestContinue(Source::button);
    presenter->setIntentionalUseText("  back to the launch brief\n");
    presenter->confirmTypedContinue();
    ASSERT_TRUE(lastGrant(engine));
    EXPECT_EQ(lastGrant(engine)->intent, "back to the launch brief");
    EXPECT_EQ(lastGrant(engine)->surface, InterventionPresentationSurface::door);
    EXPECT_EQ(presenter->intentionalUseText(), "");
    EXPECT_TRUE(log.contains("door: typed reason submitted (24 chars) \u2014 granting 10 min"));

    // The engine's day window closed: a click again.
    engine.doorGrants["Social Media"] = 0;
    openDoor(kSocial);
    EXPECT_EQ(card()->friction, ContinueFriction::click);

    // Another target has its own count.
    engine.doorGrants["Social Media"] = 3;
    openDoor("Shopping");
    EXPECT_EQ(card()->friction, ContinueFriction::click);
}

TEST_F(DoorTest, ChipCountsTheLastTenSecondsOfAGrant) {
    struct Case {
        double left;  // at the first fire
        std::vector<std::optional<std::int64_t>> fires;
    };
    const Case cases[] = {
        {10.2, {std::nullopt, 10, 9}},
        {9.2, {10, 9}},
        {0.4, {1, std::nullopt}},
        {0, {std::nullopt}},
    };
    for (const auto& c : cases) {
        const Date start = loop.now();
        engine.publishGrant(IntentionalUseStatus{kSocial, start + 1 + c.left});
        loop.runUntilIdle();
        EXPECT_EQ(presenter->chipSecondsLeft(), std::nullopt) << "no update before the first fire";
        for (std::size_t i = 0; i < c.fires.size(); ++i) {
            loop.advance(1);
            EXPECT_EQ(presenter->chipSecondsLeft(), c.fires[i]) << c.left << " fire " << i;
        }
        engine.publishGrant(std::nullopt);
        loop.runUntilIdle();
        EXPECT_EQ(presenter->chipSecondsLeft(), std::nullopt);
        const int updates = overlay.updates;
        loop.advance(5);
        EXPECT_EQ(overlay.updates, updates) << "the chip timer stops with the grant";
    }
}

TEST_F(DoorTest, AnswersGoToTheEngineWithTheirLogLines) {
    openDoor(kSocial);
    presenter->leave(Source::returnKey);
    ASSERT_EQ(engine.actions.size(), 1u);
    const auto* leave = engine.actions[0].as<InterventionAction::Leave>();
    ASSERT_TRUE(leave);
    EXPECT_FALSE(leave->target);
    EXPECT_EQ(leave->at, at(0));
    EXPECT_TRUE(log.contains("door: Leave via return \u2014 closing the target"));

    openDoor(kSocial);
    presenter->wrongCall();
    EXPECT_EQ(engine.actions.back(), InterventionAction::wrongCall(at(0)));
    EXPECT_TRUE(
        log.contains("door: Wrong call \u2014 the owner says this should not have been guarded"));

    // With the choice closed a moment earlier, Continue and a typed reason send nothing.
    loop.runUntilIdle();
    presenter->requestContinue(Source::button);
    presenter->confirmTypedContinue();
    EXPECT_EQ(engine.actions.size(), 2u);
    EXPECT_TRUE(engine.doorGrants.empty());
}

TEST_F(DoorTest, ReanchoringFollowsTheGuardedApplicationWhileTheDoorIsUp) {
    workspace.addApplication(runningApp(50, "com.example.chat", "Chat"));
    engine.identity = TargetIdentity{50, "com.example.chat", "Chat", std::nullopt};
    openDoor(kSocial);
    EXPECT_EQ(presenter->guardedIdentity()->pid, 50);
    const int shown = overlay.updates;

    // The application restarts under a new process id.
    workspace.removeApplication(50);
    workspace.addApplication(runningApp(51, "com.example.chat", "Chat"));
    loop.advance(2);
    EXPECT_EQ(presenter->guardedIdentity()->pid, 51);
    EXPECT_EQ(overlay.updates, shown + 1);

    engine.publishPhase(InterventionPhase::watching());
    loop.runUntilIdle();
    const int closed = overlay.updates;
    loop.advance(10);
    EXPECT_EQ(overlay.updates, closed);
    presenter->teardownSurfaces();
    EXPECT_EQ(overlay.teardowns, 1);
}

TEST_F(DoorTest, PracticeDoorAnswersItsCallbackNotTheEngine) {
    std::vector<DoorPresenter::PracticeAnswer> answers;
    const auto practise = [&] {
        presenter->presentPractice("A site you flagged",
                                   [&](DoorPresenter::PracticeAnswer a) { answers.push_back(a); });
    };
    practise();
    ASSERT_TRUE(card());
    EXPECT_EQ(*card(), (Card{"Blocked site", "A site you flagged",
                             "This is what the first contact looks like.", false, 10,
                             ContinueFriction::click, std::nullopt}));
    EXPECT_TRUE(presenter->practicing());
    EXPECT_EQ(presenter->leaveDisclosure(),
              "Once Lumivex is watching, Leave closes the tab and holds the site for 15 minutes.");
    // On a desktop where no tab can be closed, the practice door says what Leave does there.
    presenter->setTabsClose(false);
    EXPECT_EQ(presenter->leaveDisclosure(),
              "Once Lumivex is watching, Leave hides the page's window and holds the site for 15 "
              "minutes. Browsers here can't be told to close a tab.");
    presenter->setTabsClose(true);
    // A door the engine raises meanwhile does not replace the practice card.
    openDoor(kSocial);
    EXPECT_EQ(card()->headline, "A site you flagged");

    presenter->leave(Source::button);
    EXPECT_FALSE(presenter->practicing());
    EXPECT_EQ(card()->headline, "Social Media") << "the answer hands the door back to the engine";
    practise();
    presenter->wrongCall();
    practise();
    presenter->requestContinue(Source::space);
    practise();
    presenter->dismissPractice();
    using A = DoorPresenter::PracticeAnswer;
    EXPECT_EQ(answers, (std::vector<A>{A::leave, A::continued, A::continued}));
    EXPECT_TRUE(engine.actions.empty());
}

TEST_F(DoorTest, PracticeDoorPicksTheFrontWindowsScreenThenThePointerThenTheBuiltIn) {
    workspace.addApplication(runningApp(60, "com.example.browser", "Browser"));
    workspace.setFrontmost(60);
    capture.addWindow({1, 60, 0, true, Rect(1600, 100, 800, 600), std::nullopt});
    const auto hero = [&] {
        presenter->presentPractice("A site you flagged", [](DoorPresenter::PracticeAnswer) {});
        auto id = presenter->practiceHero() ? presenter->practiceHero()->id : "";
        presenter->dismissPractice();
        return id;
    };
    EXPECT_EQ(hero(), "right");
    capture.clearWindows();
    displays.pointer = Point{2000, 500};
    EXPECT_EQ(hero(), "right");
    displays.pointer = Point{-500, -500};
    EXPECT_EQ(hero(), "main");
}

}  // namespace
}  // namespace lumivex::testing
