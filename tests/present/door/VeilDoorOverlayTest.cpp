#include "present/door/DoorFixture.h"
#include "present/door/StageFakes.h"
#include "support/RunningApps.h"

namespace lumivex::testing {
namespace {

using Key = DoorKeyEvent::Key;
using Type = DoorKeyEvent::Type;

const InterventionTarget kSocial("Social Media");

TEST(DoorKeysTest, RoutingTable) {
    const auto hold = ContinueFriction::hold;
    const auto click = ContinueFriction::click;
    struct Case {
        DoorKeyEvent event;
        bool presenting;
        DoorFace face;
        ContinueFriction friction;
        DoorKeyAction action;
    };
    const Case cases[] = {
        {{Type::keyDown, Key::returnKey}, true, DoorFace::card, click, DoorKeyAction::leave},
        {{Type::keyDown, Key::returnKey}, true, DoorFace::none, click, DoorKeyAction::leave},
        // Return acts on the control the keyboard is on, as Space does.
        {{Type::keyDown, Key::returnKey, false, true, DoorControl::leave},
         true,
         DoorFace::card,
         click,
         DoorKeyAction::leave},
        {{Type::keyDown, Key::returnKey, false, true, DoorControl::continueButton},
         true,
         DoorFace::card,
         click,
         DoorKeyAction::continueByKey},
        {{Type::keyDown, Key::returnKey, false, true, DoorControl::wrongCall},
         true,
         DoorFace::card,
         hold,
         DoorKeyAction::wrongCall},
        // On the held Continue it reaches the button, which says to press and hold.
        {{Type::keyDown, Key::returnKey, false, true, DoorControl::hold},
         true,
         DoorFace::card,
         hold,
         DoorKeyAction::passOn},
        // One press, one answer: a held Return's repeats are dropped.
        {{Type::keyDown, Key::returnKey, true},
         true,
         DoorFace::card,
         click,
         DoorKeyAction::swallow},
        // The strip's field takes Return and Space.
        {{Type::keyDown, Key::returnKey},
         true,
         DoorFace::typedReason,
         click,
         DoorKeyAction::passOn},
        {{Type::keyDown, Key::space}, true, DoorFace::typedReason, hold, DoorKeyAction::passOn},
        {{Type::keyDown, Key::space}, true, DoorFace::card, hold, DoorKeyAction::startSpaceHold},
        {{Type::keyDown, Key::space, true}, true, DoorFace::card, hold, DoorKeyAction::passOn},
        // Elsewhere Space answers on its press for the button the keyboard is on, as Return does;
        // with no button focused it is the panel's.
        {{Type::keyDown, Key::space}, true, DoorFace::card, click, DoorKeyAction::passOn},
        {{Type::keyDown, Key::space},
         true,
         DoorFace::card,
         ContinueFriction::typed,
         DoorKeyAction::passOn},
        {{Type::keyDown, Key::space, false, true, DoorControl::continueButton},
         true,
         DoorFace::card,
         click,
         DoorKeyAction::continueByKey},
        {{Type::keyDown, Key::space, false, true, DoorControl::continueButton},
         true,
         DoorFace::card,
         ContinueFriction::typed,
         DoorKeyAction::continueByKey},
        {{Type::keyDown, Key::space, false, true, DoorControl::leave},
         true,
         DoorFace::card,
         click,
         DoorKeyAction::leave},
        {{Type::keyDown, Key::space, false, true, DoorControl::wrongCall},
         true,
         DoorFace::card,
         click,
         DoorKeyAction::wrongCall},
        {{Type::keyDown, Key::space, true, true, DoorControl::continueButton},
         true,
         DoorFace::card,
         click,
         DoorKeyAction::passOn},
        // A held Continue's card: Space holds, whichever control has the keyboard.
        {{Type::keyDown, Key::space, false, true, DoorControl::leave},
         true,
         DoorFace::card,
         hold,
         DoorKeyAction::startSpaceHold},
        {{Type::keyUp, Key::space}, true, DoorFace::card, hold, DoorKeyAction::cancelHoldPassOn},
        // A held key's repeats (release and press pairs on X11) do not end the hold.
        {{Type::keyUp, Key::space, true}, true, DoorFace::card, hold, DoorKeyAction::passOn},
        {{Type::keyUp, Key::space},
         true,
         DoorFace::typedReason,
         hold,
         DoorKeyAction::cancelHoldPassOn},
        {{Type::keyUp, Key::returnKey}, true, DoorFace::card, click, DoorKeyAction::passOn},
        {{Type::keyDown, Key::escape}, true, DoorFace::card, click, DoorKeyAction::passOn},
        {{Type::keyDown, Key::other}, true, DoorFace::card, click, DoorKeyAction::passOn},
        // Keys from other windows, or while the door is not shown, pass on.
        {{Type::keyDown, Key::returnKey, false, false},
         true,
         DoorFace::card,
         click,
         DoorKeyAction::passOn},
        {{Type::keyDown, Key::returnKey}, false, DoorFace::card, click, DoorKeyAction::passOn},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(DoorKeys::route(c.event, c.presenting, c.face, c.friction), c.action)
            << "case " << i;
    }
}

class VeilDoorTest : public DoorTest {
  protected:
    VeilDoorTest() {
        presenter->setOverlay(&veil);
        workspace.addApplication(runningApp(50, "com.example.chat", "Chat"));
        workspace.setFrontmost(50);
        engine.identity = TargetIdentity{50, "com.example.chat", "Chat", std::nullopt};
        capture.addWindow({1, 50, 0, true, Rect(1600, 100, 800, 600), std::nullopt});
    }
    ~VeilDoorTest() override { presenter->setOverlay(nullptr); }

    bool stageUp() const { return stage.current().has_value() && !stage.model().closing(); }
    int linesStartingWith(std::string_view prefix) const {
        int n = 0;
        for (const auto& l : log.lines()) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    bool press(Type type, Key key, bool repeat = false, DoorControl focus = DoorControl::none) {
        return veil.handleKey(DoorKeyEvent{type, key, repeat, true, focus});
    }
    // A door shown long enough for its answers to have appeared: it takes keys.
    void openForKeys(const InterventionTarget& target) {
        openDoor(target);
        loop.advance(VeilDoorOverlay::keysAfter(false) + 0.01);
        ASSERT_TRUE(veil.takesKeys());
    }
    // The door answered: the engine's choice is over and the stage's farewell has run.
    void closeDoor() {
        engine.publishPhase(InterventionPhase::watching());
        loop.runUntilIdle();
        loop.advance(3);
    }
    // A key pressed and released, with the release's grace run out.
    bool tap(Key key, DoorControl focus = DoorControl::none) {
        const bool taken = press(Type::keyDown, key, false, focus);
        press(Type::keyUp, key, false, focus);
        loop.advance(0.2);
        return taken;
    }
    // One earlier grant today makes the next door ask for a held press.
    void grantOnce() {
        openDoor(kSocial);
        presenter->requestContinue(DoorPresenter::InputSource::button);
        loop.runUntilIdle();
    }

    FakePanelFactory panels;
    FakeChipPanels chip;
    DadiWindowStage stage{{loop, displays, log, panels}};
    VeilDoorOverlay veil{
        {*presenter, engine, stage, chip, loop, workspace, capture, displays, log}};
};

// A door raised without current evidence (the engine raises it as a hold runs out) is drawn as
// soon as a read brings evidence, though that evidence lasts only until the next read begins and
// the re-anchoring ticks fall outside it.
TEST_F(VeilDoorTest, DoorRaisedBeforeItsEvidenceIsDrawnWithinTheEvidencesShortLife) {
    engine.doorEligible = false;
    openDoor(kSocial);
    loop.advance(2.1);  // past a re-anchoring tick
    EXPECT_FALSE(stage.current());
    engine.doorEligible = true;  // a read's answer came in
    loop.advance(0.5);           // the next read begins before the next re-anchoring tick
    engine.doorEligible = false;
    EXPECT_TRUE(stageUp());
    EXPECT_EQ(linesStartingWith("door raised but not drawn"), 1);
}

// Under load a read's answer can come a moment before the next sampling tick, whose new read
// ends the evidence at once: no later check would find it. The door is asked as the evidence is
// kept, and only the open door over the choice still open is.
TEST_F(VeilDoorTest, EvidenceThatEndsBeforeAnyLaterCheckStillDrawsTheDoor) {
    const InterventionTarget shopping("Shopping");
    struct Case {
        const char* name;
        InterventionTarget evidence;
        bool practising;
        bool drawn;
    };
    const Case cases[] = {{"evidence of the door's window", kSocial, false, true},
                          {"evidence of another target's window", shopping, false, false},
                          {"a practice door", kSocial, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        veil.teardown();
        engine.doorEligible = false;
        if (c.practising) {
            presenter->presentPractice("Instagram", [](DoorPresenter::PracticeAnswer) {});
        } else {
            openDoor(kSocial);
        }
        loop.advance(2.1);
        const int asked = static_cast<int>(engine.eligibilityQuestions.size());
        const bool drawnBefore = stageUp();

        engine.doorEligible = true;  // a read's answer keeps evidence of the window ...
        engine.keepDoorEvidence(c.evidence);
        engine.doorEligible = false;  // ... and the next read has started

        if (!c.practising) {
            EXPECT_FALSE(drawnBefore);
            EXPECT_EQ(stageUp(), c.drawn);
            EXPECT_EQ(static_cast<int>(engine.eligibilityQuestions.size()) - asked,
                      c.drawn ? 1 : 0);
        } else {
            EXPECT_EQ(static_cast<int>(engine.eligibilityQuestions.size()), asked);
            presenter->dismissPractice();
        }
        engine.publishPhase(InterventionPhase::watching());
        loop.runUntilIdle();
        loop.advance(3);
    }
}

// The reading that raises the door keeps its evidence in the same step; the door's card comes a
// loop turn later, and a sampling tick due by then starts the next read first. The door is made
// and drawn in the step that raised it.
TEST_F(VeilDoorTest, DoorIsDrawnInTheStepThatRaisedIt) {
    engine.doorEligible = true;
    engine.publishPhase(
        InterventionPhase::choosing(contextFor(kSocial, InterventionPresentationSurface::door)));
    engine.keepDoorEvidence(kSocial);
    engine.doorEligible = false;  // the tick's read, before the loop's next turn
    EXPECT_TRUE(stageUp());
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->target.rawValue, kSocial.rawValue);
    loop.runUntilIdle();
    EXPECT_TRUE(stageUp()) << "the refresh the raise posted keeps it";
    EXPECT_EQ(linesStartingWith("door raised but not drawn"), 0);
    EXPECT_EQ(linesStartingWith("door panel"), 1);

    // Evidence for a choice shown on the card, not the door, makes no door.
    veil.teardown();
    engine.publishPhase(InterventionPhase::watching());
    loop.runUntilIdle();
    engine.doorEligible = true;
    engine.publishPhase(
        InterventionPhase::choosing(contextFor(kSocial, InterventionPresentationSurface::dadi)));
    engine.keepDoorEvidence(kSocial);
    EXPECT_FALSE(stage.current());
    EXPECT_EQ(card(), nullptr);
}

TEST_F(VeilDoorTest, DoorRaisedWhileAwayIsDrawnOnceItsWindowIsInFront) {
    engine.doorEligible = false;
    workspace.addApplication(runningApp(70, "com.example.editor", "Editor"));
    workspace.setFrontmost(70);
    openDoor(kSocial);
    loop.advance(4.5);  // two re-anchoring ticks
    EXPECT_FALSE(stage.current());
    EXPECT_EQ(log.lines().front(),
              "door raised but not drawn: identity=com.example.chat frontmost=com.example.editor");
    EXPECT_EQ(linesStartingWith("door raised but not drawn"), 1);

    engine.doorEligible = true;
    loop.advance(2);
    EXPECT_TRUE(stageUp()) << "never hidden, so no wait";
    EXPECT_EQ(stage.model().heroDisplay(), "right") << "the guarded window's display";
    EXPECT_TRUE(log.contains("door panel: hero=(1440,0 1920x1080) anchor=com.example.chat"));
    loop.advance(2);
    EXPECT_EQ(engine.eligibilityQuestions.back(), true) << "a shown door is asked as visible";
}

TEST_F(VeilDoorTest, HidesAfterThreeSecondsAndTwoMissesAndReturnsNoSoonerThanFiveSecondsLater) {
    openDoor(kSocial);  // shown at 0
    ASSERT_TRUE(stageUp());
    loop.advance(1);
    engine.doorEligible = false;  // the person switched away at 1 s
    loop.advance(1);              // tick at 2: first miss
    EXPECT_TRUE(stageUp());
    veil.update();  // a second miss, but not yet 3 s shown
    EXPECT_TRUE(stageUp());
    loop.advance(2);  // tick at 4: hidden
    loop.runUntilIdle();
    EXPECT_TRUE(stage.model().closing());
    const Date hiddenAt = *veil.hiddenAt();
    EXPECT_EQ(hiddenAt, at(4));

    engine.doorEligible = true;  // eligible again at 6: only from 9
    loop.advance(2);
    EXPECT_FALSE(veil.presenting());
    loop.advance(2);  // tick at 8
    EXPECT_FALSE(veil.presenting());
    loop.advance(2);  // tick at 10, the first update at or after 9
    EXPECT_TRUE(stageUp());
    EXPECT_EQ(panels.record.tornDown, 2) << "the hidden stage closed before it came back";
}

// The wait before a hidden door is drawn again belongs to that door: a door for another target
// raised in its place is drawn as soon as it may be.
TEST_F(VeilDoorTest, ADoorRaisedInPlaceOfAHiddenOneDoesNotWaitOutItsReshow) {
    openDoor(kSocial);  // shown at 0
    ASSERT_TRUE(stageUp());
    loop.advance(1);
    engine.doorEligible = false;
    loop.advance(3);  // hidden at 4
    loop.runUntilIdle();
    ASSERT_FALSE(veil.presenting());
    ASSERT_TRUE(veil.hiddenAt());

    engine.doorEligible = true;
    openDoor(InterventionTarget("Shopping"));  // no empty card between the two
    loop.advance(0.5);
    EXPECT_TRUE(stageUp()) << "the new door waited out the old door's reshow";
}

// Another window activated while the door is up: the keyboard goes there, so the door goes down
// at once, without the misses a door whose window merely left the evidence waits for. The door's
// own process, or this app's, leaves it up.
TEST_F(VeilDoorTest, AnotherWindowActivatedTakesTheDoorDownAtOnce) {
    workspace.addApplication(runningApp(70, "com.example.editor", "Editor"));
    openDoor(kSocial);
    ASSERT_TRUE(stageUp());
    for (const std::int32_t same : {50, workspace.ownProcessID()}) {
        workspace.applicationActivated.emit(same);
        loop.runUntilIdle();
        EXPECT_TRUE(stageUp()) << same;
    }
    engine.doorEligible = false;  // the editor holds the front
    workspace.setFrontmost(70);
    workspace.applicationActivated.emit(70);
    loop.runUntilIdle();
    EXPECT_TRUE(stage.model().closing());
    EXPECT_FALSE(veil.presenting());
    EXPECT_TRUE(log.contains("door taken down: another window was activated"));
}

// The door's own window activated under the drawn door (Alt+Tab, a click on its title), or
// another window of its browser: the window manager gave that window the keyboard, so the door
// takes it back at once and stays drawn.
TEST_F(VeilDoorTest, TheDoorsWindowActivatedUnderItGivesTheKeyboardBackToTheDoor) {
    openDoor(kSocial);
    ASSERT_TRUE(stageUp());
    const int keyedAtOpening = panels.record.keyed;
    workspace.applicationActivated.emit(50);
    loop.runUntilIdle();
    EXPECT_TRUE(stageUp());
    EXPECT_EQ(panels.record.keyed, keyedAtOpening + 1);
    EXPECT_EQ(panels.record.keyedDisplays.back(), stage.model().heroDisplay());
    EXPECT_TRUE(log.contains("door took the keyboard back: its window was activated under it"));
    // This app's own windows taking the keyboard (the door's panels) ask nothing more.
    workspace.applicationActivated.emit(workspace.ownProcessID());
    loop.runUntilIdle();
    EXPECT_EQ(panels.record.keyed, keyedAtOpening + 1);
    // A stage on its way out keeps to its farewell.
    closeDoor();
    workspace.applicationActivated.emit(50);
    loop.runUntilIdle();
    EXPECT_EQ(panels.record.keyed, keyedAtOpening + 1);
}

TEST_F(VeilDoorTest, ReturnLeavesFromTheCardAndReachesTheStripsField) {
    openForKeys(kSocial);
    EXPECT_TRUE(tap(Key::returnKey));
    ASSERT_EQ(engine.actions.size(), 1u);
    EXPECT_TRUE(engine.actions[0].as<InterventionAction::Leave>());
    EXPECT_TRUE(log.contains("door: Leave via return \xE2\x80\x94 closing the target"));
    loop.runUntilIdle();
    EXPECT_TRUE(stage.model().closing());

    // Two grants today: the third Continue asks for a typed reason.
    grantOnce();
    grantOnce();
    openDoor(kSocial);
    presenter->requestContinue(DoorPresenter::InputSource::button);
    ASSERT_TRUE(strip());
    loop.advance(VeilDoorOverlay::keysAfter(false) + 0.01);
    const auto before = engine.actions.size();
    EXPECT_FALSE(press(Type::keyDown, Key::returnKey));
    EXPECT_EQ(engine.actions.size(), before);
    // Escape on the strip leaves, through the stage panel's handler.
    static_cast<FakeStagePanel*>(stage.heroWindow())->escape();
    ASSERT_EQ(engine.actions.size(), before + 1);
    EXPECT_TRUE(engine.actions.back().as<InterventionAction::Leave>());
    EXPECT_TRUE(log.contains("door: Leave via escape \xE2\x80\x94 closing the target"));
}

TEST_F(VeilDoorTest, SpaceHeldForASecondContinuesOnAHoldCard) {
    grantOnce();
    openForKeys(kSocial);
    ASSERT_EQ(card()->friction, ContinueFriction::hold);
    const auto before = engine.actions.size();

    EXPECT_TRUE(press(Type::keyDown, Key::space));
    loop.advance(0.6);
    EXPECT_FALSE(press(Type::keyUp, Key::space));
    loop.advance(2);
    EXPECT_EQ(engine.actions.size(), before) << "released at 0.6 s";

    // Held with the desktop's key repeat on: a repeated release and press every 0.04 s after a
    // first delay of 0.5 s.
    EXPECT_TRUE(press(Type::keyDown, Key::space));
    loop.advance(0.5);
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(press(Type::keyUp, Key::space, true));
        EXPECT_FALSE(press(Type::keyDown, Key::space, true)) << "key repeats pass on";
        loop.advance(0.04);
    }
    EXPECT_EQ(engine.actions.size(), before) << "not yet a second";
    loop.advance(0.05);
    ASSERT_EQ(engine.actions.size(), before + 1);
    EXPECT_TRUE(engine.actions.back().as<InterventionAction::ContinueIntentionally>());
    EXPECT_TRUE(log.contains("door: Continue pressed via space"));
}

// On a busy X11 desktop the toolkit often reads a repeat's release before its press has
// arrived and marks neither as a repeat: a press within moments of a release keeps the hold.
TEST_F(VeilDoorTest, SpaceHoldSurvivesRepeatsTheToolkitDidNotMark) {
    grantOnce();
    openForKeys(kSocial);
    ASSERT_EQ(card()->friction, ContinueFriction::hold);
    const auto before = engine.actions.size();

    EXPECT_TRUE(press(Type::keyDown, Key::space));
    loop.advance(0.5);
    for (int i = 0; i < 12; ++i) {
        press(Type::keyUp, Key::space);
        loop.advance(0.004);
        press(Type::keyDown, Key::space);
        loop.advance(0.036);
    }
    EXPECT_TRUE(veil.spaceHoldRunning());
    EXPECT_EQ(engine.actions.size(), before) << "not yet a second";
    loop.advance(0.05);
    ASSERT_EQ(engine.actions.size(), before + 1) << "a second held, every repeat unmarked";
    EXPECT_TRUE(engine.actions.back().as<InterventionAction::ContinueIntentionally>());
}

TEST_F(VeilDoorTest, SpaceReleasedJustBeforeTheSecondDoesNotContinue) {
    grantOnce();
    openForKeys(kSocial);
    const auto before = engine.actions.size();

    // Released 0.05 s before the second; the second passes while the release waits out its
    // grace, and no press follows.
    EXPECT_TRUE(press(Type::keyDown, Key::space));
    loop.advance(0.95);
    press(Type::keyUp, Key::space);
    loop.advance(0.5);
    EXPECT_EQ(engine.actions.size(), before);
    EXPECT_FALSE(veil.spaceHoldRunning());

    // The same, but the key was still down: its press comes in just after the second.
    EXPECT_TRUE(press(Type::keyDown, Key::space));
    loop.advance(0.98);
    press(Type::keyUp, Key::space);
    loop.advance(0.03);
    EXPECT_EQ(engine.actions.size(), before) << "the second passed with the key seemingly up";
    press(Type::keyDown, Key::space);
    ASSERT_EQ(engine.actions.size(), before + 1);
    EXPECT_FALSE(veil.spaceHoldRunning());
}

TEST_F(VeilDoorTest, ChipShowsTheGrantsLastSecondsWhileNoDoorIsUp) {
    engine.publishGrant(IntentionalUseStatus{kSocial, at(12)});
    loop.runUntilIdle();
    loop.advance(1);
    EXPECT_FALSE(chip.isShown) << "11 s left";
    loop.advance(1);
    ASSERT_TRUE(chip.isShown);
    // Without a door there is no guarded window: the main screen's visible area.
    EXPECT_EQ(chip.frame, Rect(1440 - 160, 25 + 20, 140, 34));

    openDoor(kSocial);
    EXPECT_FALSE(chip.isShown) << "a door removes the chip";
    engine.publishPhase(InterventionPhase::watching());
    loop.runUntilIdle();
    EXPECT_TRUE(chip.isShown) << "back with the update that removes the card";
    EXPECT_EQ(chip.shows, 2);
    presenter->teardownSurfaces();
    EXPECT_FALSE(chip.isShown);
}

TEST_F(VeilDoorTest, TeardownTakesEverythingDownAtOnce) {
    openForKeys(kSocial);
    press(Type::keyDown, Key::space);
    presenter->teardownSurfaces();
    EXPECT_FALSE(stage.current());
    EXPECT_EQ(stage.panelCount(), 0u);
    EXPECT_FALSE(veil.presenting());
    EXPECT_FALSE(veil.spaceHoldRunning());
    loop.advance(3);
    EXPECT_EQ(linesStartingWith("dadi teardown: window="), 2);
}

// Return does what the control the keyboard is on does: Leave (where the door opens), the wrong
// call, Continue as a click does at the door's friction; on the held Continue it reaches the
// button. Escape still leaves.
TEST_F(VeilDoorTest, ReturnActsOnTheControlTheKeyboardIsOn) {
    struct Case {
        const char* name;
        std::int64_t grantsBefore;  // 1: the held Continue; 2: a typed reason
        DoorControl focus;
        bool taken;
        std::function<bool()> did;
    };
    const auto last = [this] { return engine.actions.empty() ? nullptr : &engine.actions.back(); };
    const Case cases[] = {
        {"Leave", 0, DoorControl::leave, true,
         [&] { return last() && last()->as<InterventionAction::Leave>(); }},
        {"no control", 0, DoorControl::none, true,
         [&] { return last() && last()->as<InterventionAction::Leave>(); }},
        {"the wrong call", 0, DoorControl::wrongCall, true,
         [&] { return last() && last()->as<InterventionAction::WrongCall>(); }},
        {"Continue, a click", 0, DoorControl::continueButton, true,
         [&] { return last() && last()->as<InterventionAction::ContinueIntentionally>(); }},
        {"Continue asking for a reason", 2, DoorControl::continueButton, true,
         [&] { return engine.actions.empty() && strip(); }},
        {"the held Continue", 1, DoorControl::hold, false,
         [&] { return engine.actions.empty() && card(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.doorGrants[kSocial.presentationLabel] = c.grantsBefore;
        openForKeys(kSocial);
        engine.actions.clear();
        EXPECT_EQ(tap(Key::returnKey, c.focus), c.taken);
        EXPECT_TRUE(c.did());
        closeDoor();
    }
    EXPECT_TRUE(log.contains("door: Continue pressed via return"));
    // Escape leaves wherever the keyboard is.
    openForKeys(kSocial);
    engine.actions.clear();
    EXPECT_FALSE(press(Type::keyDown, Key::escape, false, DoorControl::wrongCall));
    static_cast<FakeStagePanel*>(stage.heroWindow())->escape();
    ASSERT_EQ(engine.actions.size(), 1u);
    EXPECT_TRUE(engine.actions[0].as<InterventionAction::Leave>());
}

// A key pressed as the door comes up was meant for the window it covers: the door takes no key
// until its answers have appeared, and a key held from before stays the door's until it is
// released, its repeats marked or not.
TEST_F(VeilDoorTest, NoKeyFromBeforeTheDoorNorBeforeItsAnswersAppear) {
    openDoor(kSocial);
    EXPECT_TRUE(press(Type::keyDown, Key::returnKey)) << "swallowed, not passed on";
    EXPECT_TRUE(press(Type::keyDown, Key::escape)) << "Escape too";
    EXPECT_TRUE(press(Type::keyDown, Key::other));
    loop.advance(VeilDoorOverlay::keysAfter(false) - 0.05);
    EXPECT_TRUE(press(Type::keyDown, Key::returnKey, true));
    EXPECT_TRUE(engine.actions.empty()) << "the Leave button has not appeared yet";
    loop.advance(0.1);
    ASSERT_TRUE(veil.takesKeys());
    // Return, pressed before, still down: its repeats, marked or as release and press pairs.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(press(Type::keyDown, Key::returnKey, true));
        EXPECT_TRUE(press(Type::keyUp, Key::returnKey));
        loop.advance(0.01);
        EXPECT_TRUE(press(Type::keyDown, Key::returnKey));
        loop.advance(0.03);
    }
    EXPECT_TRUE(engine.actions.empty());
    // Released: a press after that is the person's answer.
    EXPECT_TRUE(press(Type::keyUp, Key::returnKey));
    loop.advance(0.3);
    EXPECT_TRUE(press(Type::keyDown, Key::returnKey));
    ASSERT_EQ(engine.actions.size(), 1u);
    EXPECT_TRUE(engine.actions[0].as<InterventionAction::Leave>());

    // With Reduce Motion the answers appear sooner, and so do the keys.
    EXPECT_LT(VeilDoorOverlay::keysAfter(true), VeilDoorOverlay::keysAfter(false));
}

// Space held until the door lets go: its repeats after the door has gone stay with the door
// (the stage keeps the keyboard, faded out) until the key is released, and never reach the
// window behind; a key held on and on is let go after a while.
TEST_F(VeilDoorTest, ASpaceThatAnsweredIsSwallowedUntilItIsReleased) {
    engine.reply = [this](const InterventionAction& action) {
        if (action.as<InterventionAction::ContinueIntentionally>()) {
            loop.post([this] { engine.publishPhase(InterventionPhase::watching()); });
        }
        return std::vector<InterventionEffect>{};
    };
    engine.doorGrants[kSocial.presentationLabel] = 1;
    openForKeys(kSocial);
    ASSERT_EQ(card()->friction, ContinueFriction::hold);
    EXPECT_TRUE(press(Type::keyDown, Key::space));
    const auto repeat = [&] {
        bool taken = press(Type::keyUp, Key::space, true);
        taken = press(Type::keyDown, Key::space, true) && taken;
        loop.advance(0.04);
        return taken;
    };
    loop.advance(0.5);
    while (engine.actions.empty()) {
        repeat();
        ASSERT_LT(loop.now(), at(5));
    }
    EXPECT_TRUE(engine.actions.back().as<InterventionAction::ContinueIntentionally>());
    EXPECT_FALSE(veil.presenting()) << "the door has gone";
    // Three seconds more with the key down, past the stage's farewell.
    for (int i = 0; i < 75; ++i) EXPECT_TRUE(repeat()) << i;
    EXPECT_TRUE(stage.current()) << "the stage keeps the keyboard while the key is down";
    EXPECT_TRUE(stage.model().closing());
    ASSERT_EQ(stage.panelCount(), 2u);
    for (std::size_t i = 0; i < stage.panelCount(); ++i) {
        EXPECT_EQ(stage.panel(i)->frame().size, (Size{1, 1})) << "the screen given back";
    }
    EXPECT_TRUE(veil.holdingAnswerKey());
    EXPECT_TRUE(press(Type::keyDown, Key::escape)) << "no Leave for a door that has gone";
    // An unmarked repeat pair is no release either.
    EXPECT_TRUE(press(Type::keyUp, Key::space));
    loop.advance(0.01);
    EXPECT_TRUE(press(Type::keyDown, Key::space));
    loop.advance(0.3);
    EXPECT_TRUE(stage.current());
    // Released.
    EXPECT_TRUE(press(Type::keyUp, Key::space));
    loop.advance(0.2);
    EXPECT_FALSE(veil.holdingAnswerKey());
    EXPECT_FALSE(stage.current()) << "the stage goes as the key is let go";
    EXPECT_FALSE(press(Type::keyDown, Key::space)) << "a new press is no longer the door's";
    EXPECT_EQ(engine.actions.size(), 1u);

    // Held on and on: the door lets go of the keyboard after a while.
    engine.actions.clear();
    engine.doorGrants[kSocial.presentationLabel] = 1;
    openForKeys(kSocial);
    EXPECT_TRUE(press(Type::keyDown, Key::space));
    loop.advance(1.05);
    ASSERT_EQ(engine.actions.size(), 1u);
    loop.advance(VeilDoorOverlay::kAnswerKeyLimit);
    EXPECT_FALSE(veil.holdingAnswerKey());
    EXPECT_FALSE(stage.current());
}

// Space on a plain button answers as the button does, on its press, and is the door's until it is
// released: held on past the door's end, none of its repeats (marked, or as unmarked release and
// press pairs) reaches the window behind.
TEST_F(VeilDoorTest, ASpaceThatAnsweredOnAPlainButtonIsSwallowedUntilItIsReleased) {
    struct Case {
        const char* name;
        DoorControl focus;
        std::function<bool(const InterventionAction&)> is;
    };
    const Case cases[] = {
        {"Continue", DoorControl::continueButton,
         [](const InterventionAction& a) {
             return a.as<InterventionAction::ContinueIntentionally>();
         }},
        {"Leave", DoorControl::leave,
         [](const InterventionAction& a) { return a.as<InterventionAction::Leave>(); }},
        {"the wrong call", DoorControl::wrongCall,
         [](const InterventionAction& a) { return a.as<InterventionAction::WrongCall>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.doorGrants[kSocial.presentationLabel] = 0;
        openForKeys(kSocial);
        ASSERT_EQ(card()->friction, ContinueFriction::click);
        engine.actions.clear();
        EXPECT_TRUE(press(Type::keyDown, Key::space, false, c.focus));
        ASSERT_EQ(engine.actions.size(), 1u);
        EXPECT_TRUE(c.is(engine.actions[0]));
        loop.runUntilIdle();
        EXPECT_FALSE(veil.presenting()) << "the door has gone";
        // Three seconds of repeats, past the stage's farewell; every fourth an unmarked pair.
        for (int i = 0; i < 75; ++i) {
            const bool marked = i % 4 != 0;
            EXPECT_TRUE(press(Type::keyUp, Key::space, marked, c.focus)) << i;
            EXPECT_TRUE(press(Type::keyDown, Key::space, marked, c.focus)) << i;
            loop.advance(0.04);
        }
        EXPECT_TRUE(veil.holdingAnswerKey());
        EXPECT_TRUE(stage.current()) << "the stage keeps the keyboard while the key is down";
        EXPECT_EQ(engine.actions.size(), 1u) << "one answer for one press";
        // The window the door went from takes the keyboard while the key is still down: the
        // stage takes it back, so the repeats still come to it.
        const int keyedBefore = panels.record.keyed;
        workspace.applicationActivated.emit(50);
        loop.runUntilIdle();
        EXPECT_EQ(panels.record.keyed, keyedBefore + 1);
        EXPECT_TRUE(press(Type::keyUp, Key::space, false, c.focus));
        loop.advance(0.2);
        EXPECT_FALSE(veil.holdingAnswerKey());
        EXPECT_FALSE(stage.current());
    }
    EXPECT_TRUE(log.contains("door: Continue pressed via space"));
    EXPECT_TRUE(log.contains("door: Leave via space \xE2\x80\x94 closing the target"));
}

// On a loaded machine the press that follows a repeat's release can be read long after the release:
// the key that answered stays the stage's for as long as the keyboard says it is down, whatever
// the loop read meanwhile, on Leave as on Continue; once the keyboard says it is up the stage
// lets it go, even with no release read (its events went to another window).
TEST_F(VeilDoorTest, TheKeyThatAnsweredStaysWithTheStageWhileTheKeyboardSaysItIsDown) {
    constexpr int kSpaceKeycode = 65;
    const auto space = [&](Type type, bool repeat, DoorControl focus) {
        DoorKeyEvent event{type, Key::space, repeat, true, focus};
        event.nativeCode = kSpaceKeycode;
        return veil.handleKey(event);
    };
    panels.record.keysDown = std::set<int>{};
    for (const auto focus : {DoorControl::leave, DoorControl::continueButton}) {
        SCOPED_TRACE(focus == DoorControl::leave ? "Leave" : "Continue");
        engine.doorGrants[kSocial.presentationLabel] = 0;
        openForKeys(kSocial);
        engine.actions.clear();
        panels.record.keysDown->insert(kSpaceKeycode);
        EXPECT_TRUE(space(Type::keyDown, false, focus));
        ASSERT_EQ(engine.actions.size(), 1u);
        loop.runUntilIdle();
        loop.advance(1.5);  // past the stage's farewell
        ASSERT_FALSE(veil.presenting());
        // A repeat's release read alone; its press is read half a second later.
        EXPECT_TRUE(space(Type::keyUp, false, focus));
        loop.advance(0.5);
        EXPECT_TRUE(veil.holdingAnswerKey()) << "the keyboard says the key is down";
        EXPECT_TRUE(stage.current()) << "the stage keeps the keyboard";
        EXPECT_TRUE(space(Type::keyDown, false, focus));
        for (int i = 0; i < 10; ++i) {
            EXPECT_TRUE(space(Type::keyUp, true, focus));
            EXPECT_TRUE(space(Type::keyDown, true, focus));
            loop.advance(0.04);
        }
        // Released: the keyboard says so, and the release is read.
        panels.record.keysDown->erase(kSpaceKeycode);
        EXPECT_TRUE(space(Type::keyUp, false, focus));
        loop.advance(0.2);
        EXPECT_FALSE(veil.holdingAnswerKey());
        EXPECT_FALSE(stage.current());
        EXPECT_EQ(engine.actions.size(), 1u) << "one answer for one press";
    }

    // The release read, the key still down, and then let go with no event read at all.
    engine.doorGrants[kSocial.presentationLabel] = 0;
    openForKeys(kSocial);
    panels.record.keysDown->insert(kSpaceKeycode);
    EXPECT_TRUE(space(Type::keyDown, false, DoorControl::leave));
    loop.runUntilIdle();
    loop.advance(1.5);
    EXPECT_TRUE(space(Type::keyUp, false, DoorControl::leave));
    loop.advance(1);
    EXPECT_TRUE(veil.holdingAnswerKey());
    panels.record.keysDown->erase(kSpaceKeycode);
    loop.advance(0.2);
    EXPECT_FALSE(veil.holdingAnswerKey()) << "the keyboard says it is up";
    EXPECT_FALSE(stage.current());

    // Held past the limit with no event read since the answer (a loop that a loaded machine
    // keeps from reading its repeats): the keyboard says it is down, so it stays the stage's.
    engine.doorGrants[kSocial.presentationLabel] = 0;
    openForKeys(kSocial);
    panels.record.keysDown->insert(kSpaceKeycode);
    EXPECT_TRUE(space(Type::keyDown, false, DoorControl::continueButton));
    loop.runUntilIdle();
    loop.advance(VeilDoorOverlay::kAnswerKeyLimit + 5);
    EXPECT_TRUE(veil.holdingAnswerKey()) << "still down past the limit";
    EXPECT_TRUE(stage.current());
    panels.record.keysDown->erase(kSpaceKeycode);
    loop.advance(0.2);
    EXPECT_FALSE(veil.holdingAnswerKey()) << "let go once the keyboard says it is up";
    EXPECT_FALSE(stage.current());
}

TEST_F(VeilDoorTest, PracticeDoorNeedsNoEligibilityAndShowsOnItsHero) {
    engine.doorEligible = false;
    capture.clearWindows();
    displays.pointer = Point{2000, 500};
    presenter->presentPractice("A site you flagged", [](DoorPresenter::PracticeAnswer) {});
    EXPECT_TRUE(stageUp());
    EXPECT_EQ(stage.model().heroDisplay(), "right");
    EXPECT_TRUE(engine.eligibilityQuestions.empty());
}

}  // namespace
}  // namespace lumivex::testing
