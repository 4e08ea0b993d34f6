#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "lumivex/ui/door/DadiStageRoot.h"
#include "lumivex/ui/door/DoorCard.h"
#include "lumivex/ui/door/DoorStage.h"
#include "lumivex/ui/door/HoldToContinueButton.h"
#include "lumivex/ui/door/KeyableInterventionPanel.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "present/door/DoorFixture.h"
#include "support/RunningApps.h"
#include "ui/UiTestSupport.h"

namespace lumivex::testing {
namespace {

const InterventionTarget kSocial("Social Media");

// The door stage on the offscreen platform over the door presenter's fixture; the loop is the
// fixture's manual loop, so every timer runs in virtual time.
class DoorStageWidgets : public DoorTest {
  protected:
    DoorStageWidgets() {
        displays.screenList = {ScreenInfo{"main", Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 900)}};
        stage = std::make_unique<ui::DoorStage>(ui::DoorStage::Environment{
            *presenter, engine, loop, displays, workspace, capture, log, localizer});
        presenter->setOverlay(stage.get());
    }
    ~DoorStageWidgets() override {
        presenter->setOverlay(nullptr);
        stage.reset();
        ui::test::processEvents();
    }
    // Lets the presenter, the views and Qt catch up.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            loop.runUntilIdle();
            ui::test::processEvents();
        }
    }
    QWidget* hero() const { return stage->windows().at(0); }
    ui::DoorCardBody* body() const {
        return static_cast<ui::DoorOverlayContent*>(stage->root(0)->content())->card();
    }
    template <class T>
    T* find(const char* name) const {
        return hero()->findChild<T*>(name);
    }
    bool lastWas(auto kind) const {
        return !engine.actions.empty() && engine.actions.back().template as<decltype(kind)>();
    }
    // A door shown long enough for its answers to have appeared: it takes keys.
    void openDoor(const InterventionTarget& target) {
        DoorTest::openDoor(target);
        settle();
        loop.advance(VeilDoorOverlay::keysAfter(displays.reduceMotion()) + 0.01);
    }
    // The row of keys under the card, by what it says.
    QWidget* keyHint() const {
        for (auto* w : hero()->findChildren<QWidget*>()) {
            if (w->accessibleName().contains(QStringLiteral("Esc \u2014")) &&
                w->isVisibleTo(hero()))
                return w;
        }
        return nullptr;
    }
    void grantOnce() {
        openDoor(kSocial);
        presenter->requestContinue(DoorPresenter::InputSource::button);
        settle();
    }

    bool app = (ui::test::application(), true);
    std::unique_ptr<ui::DoorStage> stage;
};

TEST_F(DoorStageWidgets, OneFramelessTopToolWindowPerDisplayThatNeverGrabsTheKeyboard) {
    displays.screenList.push_back(ScreenInfo{"right", Rect(1440, 0, 1920, 1080), {}});
    openDoor(kSocial);
    settle();
    const auto windows = stage->windows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[1]->geometry(), QRect(1440, 0, 1920, 1080));
    for (auto* w : windows) {
        const auto flags = w->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(flags.testFlag(Qt::Tool));
        EXPECT_FALSE(flags.testFlag(Qt::X11BypassWindowManagerHint));
        EXPECT_NE(QWidget::keyboardGrabber(), w);
    }
    EXPECT_TRUE(stage->root(0)->isHero());
    EXPECT_FALSE(stage->root(1)->isHero());
    // The sky keeps clear of the card: one shelter where the card is.
    const auto& shelters = stage->root(0)->placement().shelters;
    ASSERT_EQ(shelters.size(), 1u);
    EXPECT_EQ(shelters[0].origin, (Point{190, 222}));
    EXPECT_EQ(shelters[0].width(), 620);
}

TEST_F(DoorStageWidgets, ApertureOpensAndClosesWithTheStage) {
    struct Case {
        bool reduceMotion;
        double page;
    };
    for (const Case c : {Case{false, 0.4}, Case{true, 0}}) {
        ui::setReduceMotion(qApp, c.reduceMotion);
        displays.reduceMotionOn = c.reduceMotion;
        openDoor(kSocial);
        settle();
        auto* root = stage->root(0);
        ASSERT_TRUE(root);
        root->settleAnimations();
        const auto open = root->values();
        EXPECT_EQ(open.seam, 0);
        EXPECT_EQ(open.width, 1);
        EXPECT_EQ(open.height, 1);
        EXPECT_DOUBLE_EQ(open.page, c.page);
        EXPECT_EQ(open.skyIn, 1);
        EXPECT_FALSE(root->sky()) << "no sky installed: a plain fill";

        engine.publishPhase(InterventionPhase::watching());
        settle();
        ASSERT_TRUE(stage->stage().model().closing());
        root->settleAnimations();
        EXPECT_EQ(root->values().content, 0);
        if (c.reduceMotion) {
            EXPECT_EQ(root->values().skyIn, 0) << "the sky only fades";
        } else {
            EXPECT_EQ(root->values().height, 0);
            EXPECT_EQ(root->values().width, 0);
            EXPECT_EQ(root->values().page, 0);
        }
        loop.advance(c.reduceMotion ? 0.35 : 1.2);
        settle();
        EXPECT_TRUE(stage->windows().empty());
    }
    ui::setReduceMotion(qApp, false);
}

TEST_F(DoorStageWidgets, ButtonsAndKeysAnswerTheCard) {
    openDoor(kSocial);
    settle();
    ASSERT_TRUE(find<QAbstractButton>("door.leave"));
    QTest::mouseClick(find<QAbstractButton>("door.wrongCall"), Qt::LeftButton);
    EXPECT_TRUE(lastWas(InterventionAction::WrongCall{}));

    openDoor(kSocial);
    settle();
    QTest::keyClick(hero(), Qt::Key_Return);
    EXPECT_TRUE(lastWas(InterventionAction::Leave{}));
    EXPECT_TRUE(log.contains("door: Leave via return \xE2\x80\x94 closing the target"));

    openDoor(kSocial);
    settle();
    QTest::keyClick(hero(), Qt::Key_Escape);
    EXPECT_TRUE(log.contains("door: Leave via escape \xE2\x80\x94 closing the target"));

    // A key in another window passes the door by.
    openDoor(kSocial);
    settle();
    QLineEdit other;
    other.show();
    const auto before = engine.actions.size();
    QTest::keyClick(&other, Qt::Key_Return);
    QTest::keyClick(&other, Qt::Key_Escape);
    QTest::keyClicks(&other, "ok");
    EXPECT_EQ(engine.actions.size(), before);
    EXPECT_EQ(other.text(), "ok");
}

// A door drawn while a menu of the app is open (Home's gear menu): the menu closes, and the door
// has the keyboard from its first frame: Tab goes round its card, Escape leaves.
TEST_F(DoorStageWidgets, AMenuOpenAsTheDoorIsDrawnClosesAndTheDoorKeepsItsKeys) {
    QWidget home;
    home.resize(400, 300);
    auto* gear = new QPushButton("Settings and more", &home);
    home.show();
    home.activateWindow();
    QApplication::setActiveWindow(&home);
    gear->setFocus(Qt::TabFocusReason);
    QMenu menu(&home);
    menu.addAction("Settings\u2026");
    menu.addAction("Quit Lumivex");
    menu.popup(QPoint(20, 20));
    ui::test::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);

    openDoor(kSocial);
    settle();
    EXPECT_FALSE(menu.isVisible()) << "nothing floats over the door";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::activeWindow(), hero());
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->window(), hero());
    QTest::keyClick(focused, Qt::Key_Tab);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->window(), hero()) << "Tab goes round the door";
    EXPECT_EQ(gear, home.focusWidget()) << "Home's focus stays where it was";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(lastWas(InterventionAction::Leave{}));
    EXPECT_TRUE(log.contains("door: Leave via escape \xE2\x80\x94 closing the target"));
}

// Return does what the control the keyboard is on does, as Space does, and the row of keys
// under the card says so as the keyboard moves; with the keyboard on Leave, where the door
// opens, Return leaves.
TEST_F(DoorStageWidgets, ReturnAnswersWithTheFocusedControlAndTheHintFollows) {
    openDoor(kSocial);
    ASSERT_TRUE(keyHint());
    EXPECT_EQ(keyHint()->accessibleName().toStdString(), "Return or Esc \u2014 leave it");
    const auto returnOn = [&](const char* name) {
        auto* control = hero()->findChild<QWidget*>(name);
        control->setFocus(Qt::TabFocusReason);
        settle();
        QTest::keyClick(control, Qt::Key_Return);
        loop.advance(0.2);  // the key's release waits out its grace
        settle();
    };
    auto* wrong = find<QAbstractButton>("door.wrongCall");
    ASSERT_TRUE(wrong);
    wrong->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_EQ(keyHint()->accessibleName().toStdString(),
              "Return \u2014 wrong call. Esc \u2014 leave it");
    returnOn("door.wrongCall");
    EXPECT_TRUE(lastWas(InterventionAction::WrongCall{}));

    // Each answer ends its door; the next one comes up as the last one leaves.
    openDoor(kSocial);
    returnOn("door.continue");
    EXPECT_TRUE(lastWas(InterventionAction::ContinueIntentionally{}));
    EXPECT_TRUE(log.contains("door: Continue pressed via return"));

    // The next door asks for a held press (one Continue was granted).
    openDoor(kSocial);
    returnOn("door.leave");
    EXPECT_TRUE(lastWas(InterventionAction::Leave{}));
    EXPECT_TRUE(log.contains("door: Leave via return \xE2\x80\x94 closing the target"));

    // On the held Continue, Return does what a click does: it says to press and hold.
    openDoor(kSocial);
    auto* hold = find<ui::HoldToContinueButton>("door.hold");
    ASSERT_TRUE(hold);
    const auto before = engine.actions.size();
    returnOn("door.hold");
    EXPECT_EQ(engine.actions.size(), before);
    EXPECT_TRUE(hold->hintShown());
    EXPECT_EQ(keyHint()->accessibleName().toStdString(),
              "Esc \u2014 leave it. Hold Space \u2014 continue");
}

// A key pressed as the door comes up was meant for the window it covers: Return and Escape do
// nothing until the door's answers have appeared.
TEST_F(DoorStageWidgets, KeysBeforeTheAnswersAppearAreDropped) {
    DoorTest::openDoor(kSocial);
    settle();
    QTest::keyClick(hero(), Qt::Key_Return);
    QTest::keyClick(hero(), Qt::Key_Escape);
    EXPECT_TRUE(engine.actions.empty());
    loop.advance(VeilDoorOverlay::keysAfter(false) + 0.01);
    settle();
    QTest::keyClick(hero(), Qt::Key_Escape);
    EXPECT_TRUE(lastWas(InterventionAction::Leave{}));
}

// What Leave does may change under an open card (the page moves on under the door): the line is
// rewritten where it stands, and the card's controls and the keyboard focus stay. A new door's
// line keeps its place unshown until the first look at the browser answers.
TEST_F(DoorStageWidgets, TheLeaveLineFollowsThePageWithoutRebuildingTheCard) {
    workspace.addApplication(runningApp(33, "firefox-esr", "Firefox ESR"));
    workspace.setClosesTabsByKey(true);
    engine.identity = TargetIdentity{33, "firefox-esr", "Firefox ESR", "news.example"};
    engine.previewsWait = true;
    openDoor(kSocial);
    settle();
    auto* leave = find<QAbstractButton>("door.leave");
    auto* line = find<QLabel>("door.leaveDisclosure");
    ASSERT_TRUE(leave && line);
    EXPECT_TRUE(line->isHidden());
    ASSERT_FALSE(engine.waitingPreviews.empty());
    engine.waitingPreviews.front()(TabVerdict::closes);
    settle();
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->text(), "Leave closes this tab and holds Social Media for 15 minutes.");

    leave->setFocus(Qt::TabFocusReason);
    engine.previewsWait = false;
    engine.leaveVerdict = TabVerdict::pageChanged;
    loop.advance(DoorPresenter::kReanchorInterval);
    settle();
    EXPECT_EQ(find<QAbstractButton>("door.leave"), leave);
    EXPECT_EQ(find<QLabel>("door.leaveDisclosure"), line);
    EXPECT_EQ(line->text(),
              "This tab shows another page now, so Leave leaves it open and holds Social Media "
              "for 15 minutes.");
    EXPECT_EQ(hero()->focusWidget(), leave);
    // Two lines of about one length, not a word left alone below the first.
    EXPECT_LT(line->width(), 620);
}

// Tab and Shift+Tab go round the card's controls, each of which shows the focus; the door's
// window itself, which shows none, is no stop.
TEST_F(DoorStageWidgets, TabGoesRoundTheCardsControlsOnly) {
    openDoor(kSocial);
    settle();
    auto* leave = find<QAbstractButton>("door.leave");
    ASSERT_TRUE(leave);
    for (const auto key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        const auto stops = ui::test::focusStops(leave, key, 8);
        ASSERT_EQ(stops.size(), 8u);
        for (auto* stop : stops) {
            ASSERT_TRUE(stop);
            EXPECT_NE(stop, hero());
            EXPECT_TRUE(qobject_cast<QAbstractButton*>(stop)) << stop->metaObject()->className();
        }
        EXPECT_TRUE(std::find(stops.begin(), stops.end(), leave) != stops.end());
    }
}

TEST_F(DoorStageWidgets, TypedStripReturnBackAndEscape) {
    grantOnce();
    grantOnce();
    openDoor(kSocial);
    settle();
    QTest::mouseClick(find<QAbstractButton>("door.continue"), Qt::LeftButton);
    settle();
    auto* field = body()->reasonField();
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->hasFocus() || QApplication::focusWidget() == nullptr);

    // Return on an empty field is refused; the strip stays and says why.
    const auto before = engine.actions.size();
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(engine.actions.size(), before);
    EXPECT_TRUE(find<QLabel>("door.validation"));

    // Back clears the text and brings the card back; nothing is sent.
    field = body()->reasonField();
    QTest::keyClicks(field, "draft");
    EXPECT_EQ(presenter->intentionalUseText(), "draft");
    QTest::mouseClick(find<QAbstractButton>("door.back"), Qt::LeftButton);
    settle();
    EXPECT_EQ(presenter->intentionalUseText(), "");
    EXPECT_TRUE(find<QAbstractButton>("door.leave"));
    EXPECT_EQ(engine.actions.size(), before);

    // A typed reason and Return grant.
    QTest::mouseClick(find<QAbstractButton>("door.continue"), Qt::LeftButton);
    settle();
    QTest::keyClicks(body()->reasonField(), "back to the brief");
    QTest::keyClick(body()->reasonField(), Qt::Key_Return);
    ASSERT_TRUE(lastWas(InterventionAction::ContinueIntentionally{}));
    EXPECT_EQ(engine.actions.back().as<InterventionAction::ContinueIntentionally>()->intent,
              "back to the brief");

    // Escape on the strip leaves.
    openDoor(kSocial);
    settle();
    QTest::mouseClick(find<QAbstractButton>("door.continue"), Qt::LeftButton);
    settle();
    ASSERT_TRUE(body()->reasonField());
    QTest::keyClick(body()->reasonField(), Qt::Key_Escape);
    EXPECT_TRUE(lastWas(InterventionAction::Leave{}));
}

TEST_F(DoorStageWidgets, SpaceHeldOnAHoldCardContinuesAfterASecond) {
    grantOnce();
    openDoor(kSocial);
    settle();
    ASSERT_TRUE(find<ui::HoldToContinueButton>("door.hold"));
    const auto before = engine.actions.size();
    QTest::keyPress(hero(), Qt::Key_Space);
    loop.advance(0.6);
    QTest::keyRelease(hero(), Qt::Key_Space);
    loop.advance(1);
    EXPECT_EQ(engine.actions.size(), before);
    QTest::keyPress(hero(), Qt::Key_Space);
    loop.advance(1.0);
    EXPECT_TRUE(lastWas(InterventionAction::ContinueIntentionally{}));
}

// While Space is held on a hold card, the Continue being held is the one pressed and ringed, not
// the Leave the keyboard was on; let go early, the ring goes back to Leave.
TEST_F(DoorStageWidgets, SpaceHeldShowsTheRingOnTheHeldContinue) {
    grantOnce();
    openDoor(kSocial);
    settle();
    auto* hold = find<ui::HoldToContinueButton>("door.hold");
    // The card on screen: the one answered before may still be fading out.
    QWidget* leave = nullptr;
    for (auto* w : hero()->findChildren<QWidget*>("door.leave")) {
        if (w->isVisibleTo(hero())) leave = w;
    }
    ASSERT_TRUE(hold && leave);
    leave->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_FALSE(hold->ringShown());
    QTest::keyPress(hero(), Qt::Key_Space);
    loop.advance(0.3);
    settle();
    EXPECT_TRUE(presenter->spaceHeld());
    EXPECT_TRUE(hold->keyHeld());
    EXPECT_TRUE(hold->pressed()) << "its face goes down as under a held press";
    EXPECT_TRUE(hold->ringShown());
    EXPECT_FALSE(leave->hasFocus()) << "no ring left on Leave";
    QTest::keyRelease(hero(), Qt::Key_Space);
    loop.advance(0.2);  // past the release's grace
    settle();
    EXPECT_FALSE(presenter->spaceHeld());
    EXPECT_FALSE(hold->pressed());
    EXPECT_FALSE(hold->ringShown());
    EXPECT_TRUE(leave->hasFocus()) << "the keyboard back where it was";
}

// X11's key repeat turns a held key into release and press pairs marked as repeats.
TEST_F(DoorStageWidgets, SpaceHeldWithTheDesktopsKeyRepeatStillReadsAsHeld) {
    grantOnce();
    openDoor(kSocial);
    settle();
    ASSERT_TRUE(find<ui::HoldToContinueButton>("door.hold"));
    const auto before = engine.actions.size();
    auto send = [&](QEvent::Type type, bool repeat) {
        QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeat);
        QApplication::sendEvent(hero(), &event);
    };
    send(QEvent::KeyPress, false);
    loop.advance(0.5);
    for (int i = 0; i < 10; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
        loop.advance(0.04);
    }
    EXPECT_EQ(engine.actions.size(), before) << "held 0.9 s";
    loop.advance(0.15);
    EXPECT_TRUE(lastWas(InterventionAction::ContinueIntentionally{}));
}

TEST(HoldToContinueButtonTest, HoldTapAndDrift) {
    ui::test::application();
    ManualLoop loop{Date::fromUnix(kStart)};
    CatalogLocalizer localizer;
    int calls = 0;
    ui::HoldToContinueButton button(
        "Continue for 10 minutes", [&] { ++calls; }, loop, localizer);
    button.resize(button.sizeHint());
    button.show();
    const QPoint centre(button.width() / 2, 27);

    // Released at 0.9 s: nothing.
    QTest::mousePress(&button, Qt::LeftButton, {}, centre);
    loop.advance(0.9);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, centre);
    loop.advance(2);
    EXPECT_EQ(calls, 0);
    // Held 1.0 s: exactly once, and the face springs back.
    QTest::mousePress(&button, Qt::LeftButton, {}, centre);
    loop.advance(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(button.pressed());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, centre);
    loop.advance(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(button.hintShown()) << "a completed hold is not a tap";

    // A drift of 11 points: nothing, and the face stays down until release.
    QTest::mousePress(&button, Qt::LeftButton, {}, centre);
    QTest::mouseMove(&button, centre + QPoint(11, 0));
    loop.advance(1.5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(button.pressed());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, centre + QPoint(11, 0));
    EXPECT_FALSE(button.pressed());

    // Two taps a second apart keep the hint until 2.2 s after the second.
    QTest::mouseClick(&button, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(button.hintShown());
    loop.advance(1);
    QTest::mouseClick(&button, Qt::LeftButton, {}, centre);
    loop.advance(2.1);
    EXPECT_TRUE(button.hintShown());
    loop.advance(0.2);
    EXPECT_FALSE(button.hintShown());
    EXPECT_EQ(calls, 1);

    // A screen reader meets a button whose press needs no hold.
    QAccessibleInterface* ax = QAccessible::queryAccessibleInterface(&button);
    ASSERT_TRUE(ax);
    EXPECT_EQ(ax->role(), QAccessible::Button);
    EXPECT_EQ(ax->text(QAccessible::Name), "Continue \u2014 press and hold");
    EXPECT_EQ(ax->text(QAccessible::Description),
              "Hold Space for about one second. Esc leaves instead.");
    ASSERT_TRUE(ax->actionInterface());
    ax->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(calls, 2);
}

TEST(InterventionKeyboardTest, EscapeGoesToThePanelsHandlerOnlyWhenItHasOne) {
    ui::test::application();
    ui::KeyableInterventionPanel panel;
    auto* field = new QLineEdit(&panel);
    panel.show();
    int escapes = 0;
    QTest::keyClick(field, Qt::Key_Escape);  // no handler: passes on
    EXPECT_EQ(escapes, 0);
    panel.setEscapeHandler([&] { ++escapes; });
    QTest::keyClick(field, Qt::Key_Escape);
    QTest::keyClick(field, Qt::Key_Escape, Qt::ShiftModifier);
    QTest::keyRelease(field, Qt::Key_Escape);
    EXPECT_EQ(escapes, 2) << "with or without modifiers; a release is not Escape";
    QKeyEvent escChar(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(27)));
    EXPECT_TRUE(ui::isEscape(escChar));
}

}  // namespace
}  // namespace lumivex::testing
