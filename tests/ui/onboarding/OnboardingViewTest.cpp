#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QBackingStore>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "lumivex/model/Intent.h"
#include "lumivex/present/AppSettings.h"
#include "lumivex/present/onboarding/AlwaysOnChoice.h"
#include "lumivex/present/onboarding/Permissions.h"
#include "lumivex/theme/SkyLayout.h"
#include "lumivex/theme/SkyLook.h"
#include "lumivex/ui/look/BalancedLabel.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/onboarding/OnboardingChip.h"
#include "lumivex/ui/onboarding/OnboardingPieces.h"
#include "lumivex/ui/onboarding/OnboardingView.h"
#include "lumivex/ui/onboarding/PermissionRow.h"
#include "present/onboarding/OnboardingFixture.h"
#include "support/RunningApps.h"
#include "ui/UiTestSupport.h"

namespace lumivex::ui::onboarding {

using lumivex::testing::runningApp;
namespace {

namespace ob = lumivex::onboarding;
using ob::Step;

// The onboarding view over the model fixture, shown offscreen at the main window's size.
class OnboardingWidgets : public lumivex::testing::OnboardingTest {
  protected:
    void SetUp() override {
        test::application();
        workspace.addApplication(runningApp(2, "org.example.Notes", "Notes & Tasks"));
        model->alwaysOn().refreshRunningApps();
        show();
    }
    void TearDown() override { view.reset(); }
    QRect shownStep(const QScrollArea* scroll) const;

    void show() {
        view.reset();
        OnboardingView::Options options;
        options.allowGl = false;
        options.hour = [] { return 12.0; };
        view = std::make_unique<OnboardingView>(*model, loop, options);
        view->resize(1120, 760);
        view->show();
        settle();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            loop.runUntilIdle();
            test::processEvents();
        }
        view->settleAnimations();
    }
    void key(Qt::Key k) {
        QTest::keyClick(view.get(), k);
        settle();
    }
    void click(QWidget* w) {
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        settle();
    }
    template <class T>
    std::vector<T*> visible() const {
        std::vector<T*> out;
        for (auto* w : view->findChildren<T*>()) {
            if (w->isVisibleTo(view.get())) out.push_back(w);
        }
        return out;
    }
    QLabel* labelWith(const QString& text) const {
        for (auto* l : visible<QLabel>()) {
            if (l->text().contains(text)) return l;
        }
        return nullptr;
    }

    std::unique_ptr<OnboardingView> view;
};

TEST_F(OnboardingWidgets, ReturnWalksForwardUntilThePracticeStepWhichHasOnlyBack) {
    // The moon grows with the steps.
    auto phase = [&] { return view->skyInputs().reading.phase; };
    EXPECT_EQ(view->stepArea()->accessibleName(), "Step 1 of 5, Lumivex");
    EXPECT_FALSE(view->backButton());
    EXPECT_EQ(view->pageDots()->dots(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_NEAR(phase(), 0.18, 1e-9);
    key(Qt::Key_Return);
    EXPECT_EQ(model->step(), Step::layers);
    EXPECT_NEAR(phase(), 0.375, 1e-9);
    ASSERT_TRUE(view->backButton());
    key(Qt::Key_Return);
    EXPECT_EQ(model->step(), Step::alwaysOn);
    EXPECT_NEAR(phase(), 0.57, 1e-9);
    key(Qt::Key_Return);
    EXPECT_EQ(model->step(), Step::feelIt);
    EXPECT_FALSE(view->forwardButton());
    ASSERT_TRUE(view->backButton());
    key(Qt::Key_Return);
    EXPECT_EQ(model->step(), Step::feelIt);
    // The dots stay where they are whether or not a forward button shows.
    const int dotsX = view->pageDots()->mapTo(view.get(), QPoint()).x();
    click(view->backButton());
    EXPECT_EQ(model->step(), Step::alwaysOn);
    EXPECT_EQ(view->pageDots()->mapTo(view.get(), QPoint()).x(), dotsX);
    click(view->quitButton());
    EXPECT_EQ(quits, 1);
}

// The moon travels to its next place as the steps go by, overshooting a little on its way, and the
// new step fades and rises in, all on the loop's time; under Reduce Motion the moon jumps and the
// step only fades. While anything moves the view says so (the test hooks report it as arriving).
TEST_F(OnboardingWidgets, TheMoonAndTheStepMoveOnTheLoopsTime) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "full motion");
        if (reduce) {
            view.reset();
            defaults.setInteger(AppSettings::onboardingStep.key, 0);
            makeModel(true);
            show();
        }
        const QSize size = view->size();
        const auto frameAt = [&](double progress) {
            return HeroSky::onboardingMoonFrame(Size(size.width(), size.height()), progress, 0);
        };
        ASSERT_EQ(view->skyInputs().moon, frameAt(0));
        QTest::keyClick(view.get(), Qt::Key_Return);
        loop.runUntilIdle();
        ASSERT_EQ(model->step(), Step::layers);
        EXPECT_TRUE(view->moving());

        // Half way between the fifth frame and the sixth: the view shows the fifth.
        loop.advance(5.5 * ob::OnboardingSky::kFrame);
        const double drawnAt = 5 * ob::OnboardingSky::kFrame;
        const auto eased = [drawnAt](double duration, Ease ease) {
            return Timing{{}, duration, 0, ease}.progress(drawnAt / duration);
        };
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(view->stepArea()->graphicsEffect());
        ASSERT_TRUE(fade) << "the step fades in";
        auto* stepLayout = view->stepArea()->layout();
        if (reduce) {
            EXPECT_NEAR(fade->opacity(), eased(0.12, Ease::cubicOut), 1e-9);
            EXPECT_EQ(stepLayout->contentsMargins().top(), 0) << "no rise";
            EXPECT_EQ(view->skyInputs().moon, frameAt(0.25)) << "the moon jumps";
        } else {
            EXPECT_NEAR(fade->opacity(), eased(0.2, Ease::cubicOut), 1e-9);
            // 8 × (1 − 0.8015), in whole points.
            EXPECT_EQ(stepLayout->contentsMargins().top(), 1) << "on its way up";
            const double progress = 0.25 * eased(0.9, Ease::backOut);
            EXPECT_NEAR(view->skyInputs().reading.phase,
                        ob::OnboardingModel::moonPhase(progress, 0), 1e-9);
            const Rect moon = view->skyInputs().moon.value_or(Rect{});
            EXPECT_NEAR(moon.origin.x, frameAt(progress).origin.x, 1e-6);
            EXPECT_NEAR(moon.origin.y, frameAt(progress).origin.y, 1e-6);
            EXPECT_NE(moon, frameAt(0.25)) << "on its way";
        }

        loop.advance(1);
        EXPECT_FALSE(view->moving());
        EXPECT_FALSE(view->stepArea()->graphicsEffect()) << "in place, drawn as it is";
        EXPECT_EQ(stepLayout->contentsMargins().top(), 0);
        EXPECT_NEAR(view->skyInputs().reading.phase, 0.375, 1e-9);
        EXPECT_EQ(view->skyInputs().moon, frameAt(0.25));
    }
}

// A change the footer does not show leaves its buttons as they are: a button made anew took a
// press under way (a screen reader's, a click's) with it, and the reader lost the button it
// stood on.
TEST_F(OnboardingWidgets, ChangesTheFooterDoesNotShowKeepItsButtons) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the running apps read again", [&] { model->alwaysOn().refreshRunningApps(); }},
        {"the minute's look at the hour",
         [&] { loop.advance(ob::OnboardingModel::kSchemeInterval); }},
    };
    for (const Step step : {Step::open, Step::layers}) {
        while (model->step() != step) key(Qt::Key_Return);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " on step " + std::to_string(ob::rawValue(step)));
            const QPointer<QAbstractButton> forward = view->forwardButton();
            const QPointer<QAbstractButton> back = view->backButton();
            ASSERT_TRUE(forward);
            c.change();
            settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(forward);
            EXPECT_EQ(view->forwardButton(), forward.data());
            EXPECT_EQ(view->backButton(), back.data());
            EXPECT_TRUE(forward && forward->isVisible());
        }
    }
}

// Tab and Shift+Tab stop only on controls that show the focus: never on the view or the scroll
// area around the step, which draw no ring.
TEST_F(OnboardingWidgets, TabStopsOnlyOnTheStepsControls) {
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    ASSERT_EQ(model->step(), Step::feelIt);
    for (const auto key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
        const auto stops = test::focusStops(view->quitButton(), key, 8);
        ASSERT_EQ(stops.size(), 8u);
        for (auto* stop : stops) {
            ASSERT_TRUE(stop);
            EXPECT_NE(stop, view.get());
            EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(stop))
                << stop->metaObject()->className();
            EXPECT_TRUE(qobject_cast<QAbstractButton*>(stop)) << stop->metaObject()->className();
        }
        EXPECT_TRUE(std::find(stops.begin(), stops.end(), view->backButton()) != stops.end());
    }
}

// The night sky's scheme is dark; every text of every step takes its light inks, also those
// of panels and rows made before the step is in the window.
TEST_F(OnboardingWidgets, EveryStepsTextsTakeTheViewsDarkInks) {
    ASSERT_EQ(appearanceOf(view.get()), Theme::Appearance::dark);
    model->alwaysOn().setShowsPrecisionControls(true);
    model->alwaysOn().setDomainInput("not a site");
    model->alwaysOn().addDomain();  // a refusal line under the sites
    for (Step step : {Step::open, Step::layers, Step::alwaysOn, Step::feelIt, Step::letItSee}) {
        goTo(step);
        settle();
        int labels = 0;
        for (auto* label : visible<QLabel>()) {
            if (label->text().isEmpty()) continue;
            ++labels;
            EXPECT_GT(label->palette().color(QPalette::WindowText).lightnessF(), 0.5)
                << int(step) << ": " << label->text().toStdString();
        }
        EXPECT_GT(labels, 0) << int(step);
    }
}

TEST_F(OnboardingWidgets, ChipsToggleAndAWaitingTurnOffIsSaidWithAWayToKeepItOn) {
    goTo(Step::alwaysOn);
    settle();
    ASSERT_EQ(view->chips().size(), 8u);
    OnboardingChip* sports = view->chips()[5];
    EXPECT_EQ(sports->title(), "Sports");
    EXPECT_FALSE(sports->isOn());
    click(sports);
    EXPECT_TRUE(intent->ambientCategories().contains("Sports"));
    EXPECT_TRUE(view->chips()[5]->isOn());
    // Its value, then what it does.
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(view->chips()[5])->text(QAccessible::Description),
        "Notice, Toggles this category for Always on");

    click(view->chips()[6]);  // Adult, on by default: its turn-off waits
    EXPECT_TRUE(view->chips()[6]->isOn());
    ASSERT_TRUE(labelWith("Turns off at"));
    QAbstractButton* keep = nullptr;
    for (auto* b : visible<QAbstractButton>()) {
        if (b->accessibleName().startsWith("Keep it on")) keep = b;
    }
    click(keep);
    EXPECT_TRUE(intent->pendingAmbientOff().empty());
    EXPECT_FALSE(labelWith("Turns off at"));
}

// Return (or Enter) on a focused tile or on "Add an exact app or site" acts on it, as Space does,
// and the step stays: the person who presses Return on the tile they want keeps their choice.
// Where no control of the step has the keyboard, Return is the step's forward action; held, its
// repeats do not take the steps after it.
TEST_F(OnboardingWidgets, ReturnOnAFocusedControlActsOnItAndTheStepStays) {
    // The keyboard on the view: Return moves on, once however long it is held.
    view->setFocus(Qt::OtherFocusReason);
    QTest::keyPress(view.get(), Qt::Key_Return);
    settle();
    EXPECT_EQ(model->step(), Step::layers);
    for (int i = 0; i < 5; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
        QApplication::sendEvent(QApplication::focusWidget(), &repeat);
        settle();
    }
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(model->step(), Step::layers) << "a held Return took one step";
    // On its forward button, Return moves on as before.
    EXPECT_TRUE(test::keyActs(view->forwardButton(), Qt::Key_Return));
    settle();
    ASSERT_EQ(model->step(), Step::alwaysOn);

    ASSERT_EQ(view->chips().size(), 8u);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        const bool was = view->chips()[5]->isOn();
        EXPECT_TRUE(test::keyActs(view->chips()[5], key));
        settle();
        EXPECT_EQ(model->step(), Step::alwaysOn);
        EXPECT_NE(view->chips()[5]->isOn(), was) << "the tile toggled";
        EXPECT_EQ(intent->ambientCategories().contains("Sports"), !was);
    }
    ASSERT_FALSE(model->alwaysOn().showsPrecisionControls());
    EXPECT_TRUE(test::keyActs(view->disclosureButton(), Qt::Key_Return));
    settle();
    EXPECT_EQ(model->step(), Step::alwaysOn);
    EXPECT_TRUE(model->alwaysOn().showsPrecisionControls()) << "the section opened";

    // Where no control of the step has the keyboard, Return is the step's forward action.
    view->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    EXPECT_EQ(model->step(), Step::feelIt);
}

// The exact app menu's button keeps its label readable on the panel it wears under the pointer
// and while its menu is open, by night as by day.
TEST_F(OnboardingWidgets, TheAppMenusLabelStaysReadableUnderThePointerAndOpen) {
    const auto panelOf = [](const QImage& picture) {
        std::map<QRgb, int> counts;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) ++counts[picture.pixel(x, y)];
        }
        return QColor(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                          return a.second < b.second;
                      })->first);
    };
    for (const auto appearance : {Theme::Appearance::dark, Theme::Appearance::light}) {
        SCOPED_TRACE(int(appearance));
        setAppearance(view.get(), appearance);
        goTo(Step::layers);
        goTo(Step::alwaysOn);
        model->alwaysOn().setShowsPrecisionControls(true);
        settle();
        QToolButton* button = view->appMenuButton();
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled());
        const QColor ink = button->palette().color(QPalette::ButtonText);
        EXPECT_EQ(ink, resolve(Theme::textPri, appearance));
        for (const bool open : {false, true}) {
            button->setAttribute(Qt::WA_UnderMouse, !open);
            button->setDown(open);
            const QColor panel = panelOf(button->grab().toImage());
            EXPECT_GE(test::contrastRatio(ink, panel), 4.5)
                << (open ? "open: " : "under the pointer: ") << panel.name().toStdString();
        }
        button->setDown(false);
        button->setAttribute(Qt::WA_UnderMouse, false);
    }
}

TEST_F(OnboardingWidgets, AppNamesStayPlainTextInTheMenuAndTheRows) {
    goTo(Step::alwaysOn);
    settle();
    click(view->disclosureButton());
    ASSERT_TRUE(model->alwaysOn().showsPrecisionControls());
    ASSERT_TRUE(view->appMenuButton());
    EXPECT_TRUE(view->appMenuButton()->isEnabled());
    ASSERT_EQ(view->appMenu()->actions().size(), 1);
    QAction* action = view->appMenu()->actions()[0];
    EXPECT_EQ(action->text(), "Notes && Tasks");
    action->trigger();
    settle();
    EXPECT_EQ(intent->ambientRules().apps().at(0).displayLabel, "Notes & Tasks");
    QLabel* row = labelWith("Notes & Tasks");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->textFormat(), Qt::PlainText);
    EXPECT_FALSE(view->appMenuButton()->isEnabled());
    EXPECT_TRUE(labelWith("Every open app is already selected."));
}

TEST_F(OnboardingWidgets, ReturnInTheSiteFieldAddsTheSiteAndStaysOnTheStep) {
    goTo(Step::alwaysOn);
    model->alwaysOn().setShowsPrecisionControls(true);
    settle();
    QLineEdit* field = view->siteField();
    ASSERT_TRUE(field);
    field->setFocus();
    QTest::keyClicks(field, "   ");
    settle();
    EXPECT_FALSE(view->addSiteButton()->isEnabled());
    QTest::keyClicks(view->siteField(), " example.net ");
    settle();
    EXPECT_TRUE(view->addSiteButton()->isEnabled());
    QTest::keyClick(view->siteField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(model->step(), Step::alwaysOn);
    EXPECT_EQ(intent->ambientRules().domains(), std::vector<std::string>{"example.net"});
    EXPECT_EQ(view->siteField()->text(), "");
    EXPECT_TRUE(view->siteField()->hasFocus());
    QTest::keyClick(view->siteField(), Qt::Key_Return);  // empty: refused, still here
    settle();
    EXPECT_EQ(model->step(), Step::alwaysOn);
    EXPECT_TRUE(labelWith("Type a site to add, such as example.com."));
    // A dot after the "/" is no dot of the site's: the line says where the site ends.
    QTest::keyClicks(view->siteField(), "news/ex*ample.com");
    QTest::keyClick(view->siteField(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(labelWith("A site ends at \u201C/\u201D, and \u201Cnews\u201D has no dot."));
    EXPECT_FALSE(labelWith("A site needs a dot"));
    EXPECT_EQ(view->siteField()->text(), "news/ex*ample.com");
    EXPECT_EQ(intent->ambientRules().domains(), std::vector<std::string>{"example.net"});
}

// Scrolling the Always on step draws what lies under it again: nothing of the step stays behind
// where it was. What the window shows (its backing store) is compared with the view drawn anew.
TEST_F(OnboardingWidgets, ScrollingTheAlwaysOnStepLeavesNoCopiesBehind) {
    // The sky stands still on the loop's clock, so both pictures have the same sky.
    view.reset();
    OnboardingView::Options options;
    options.allowGl = false;
    options.hour = [] { return 22.0; };
    options.media = &loop.clock();
    view = std::make_unique<OnboardingView>(*model, loop, options);
    view->resize(1120, 760);
    view->show();
    goTo(Step::alwaysOn);
    model->alwaysOn().setShowsPrecisionControls(true);
    settle();
    auto* scroll = view->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 60);
    auto* shown = dynamic_cast<QImage*>(view->backingStore()->paintDevice());
    ASSERT_TRUE(shown);
    const QRect area(scroll->viewport()->mapTo(view.get(), QPoint()), scroll->viewport()->size());
    auto differ = [&] {
        const QImage fresh = view->grab().toImage().convertToFormat(shown->format());
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += std::abs(qGray(shown->pixel(x, y)) - qGray(fresh.pixel(x, y))) > 60;
        return n;
    };
    for (int by : {17, 23, -11, 40}) {
        bar->setValue(std::clamp(bar->value() + by, 0, bar->maximum()));
        // The window's repaint, which would come on its next frame, drawn now: what the scroll
        // left dirty, not the whole window again. Copies left behind would stay.
        test::processEvents();
        QEvent repaint(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(view.get(), &repaint);
        EXPECT_LT(differ(), 20) << "scrolled by " << by;
    }
}

// What shows of the step: the part of it inside the scroll area, in the view's coordinates.
QRect OnboardingWidgets::shownStep(const QScrollArea* scroll) const {
    const QRect area(view->stepArea()->mapTo(view.get(), QPoint()), view->stepArea()->size());
    const QRect port(scroll->viewport()->mapTo(view.get(), QPoint()), scroll->viewport()->size());
    return area.intersected(port);
}

// At the smallest window there is no room beside the step: the moon stands above it, whole in
// the window, off the step's words however far it scrolls, and on one side at every step.
TEST_F(OnboardingWidgets, AtTheSmallestWindowTheMoonStaysWholeAndOnOneSide) {
    auto* scroll = view->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    view->resize(view->minimumSize());
    settle();
    const QRectF window(view->rect());
    for (const Step step : ob::kAllSteps) {
        SCOPED_TRACE(int(step));
        goTo(step);
        settle();
        QScrollBar* bar = scroll->verticalScrollBar();
        for (const int at : {0, bar->maximum()}) {
            bar->setValue(at);
            settle();
            const Rect m = view->skyInputs().moon.value_or(Rect{});
            const QRectF moon(m.origin.x, m.origin.y, m.size.width, m.size.height);
            EXPECT_TRUE(window.contains(moon)) << "scrolled to " << at;
            EXPECT_FALSE(moon.intersects(QRectF(shownStep(scroll)))) << "scrolled to " << at;
            EXPECT_LT(moon.right(), window.center().x()) << "scrolled to " << at;
        }
    }
}

// The Always on step at the smallest window, the first size and a large screen: the moon never
// stands on the step's words, scrolled or not; the tiles share one title size; the subtitle's
// last line holds more than one word.
TEST_F(OnboardingWidgets, TheAlwaysOnStepsLooksHoldAtEverySize) {
    goTo(Step::alwaysOn);
    model->alwaysOn().setShowsPrecisionControls(true);
    settle();
    auto* scroll = view->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    for (const QSize size : {QSize(760, 620), QSize(1120, 760), QSize(1920, 1200)}) {
        SCOPED_TRACE(size.width());
        view->resize(size);
        settle();
        QScrollBar* bar = scroll->verticalScrollBar();
        for (const int at : {0, bar->maximum() / 2, bar->maximum()}) {
            bar->setValue(at);
            settle();
            const Rect moon = view->skyInputs().moon.value_or(Rect{});
            EXPECT_FALSE(QRectF(moon.origin.x, moon.origin.y, moon.size.width, moon.size.height)
                             .intersects(QRectF(shownStep(scroll))))
                << "scrolled to " << at;
        }
        const auto& chips = view->chips();
        ASSERT_EQ(chips.size(), 8u);
        for (auto* chip : chips) {
            EXPECT_EQ(chip->titleShrunk(), chips.front()->titleShrunk())
                << chip->accessibleName().toStdString();
        }
        const StepTitle* title = nullptr;
        for (auto* w : view->stepArea()->findChildren<QWidget*>()) {
            if (auto* t = dynamic_cast<const StepTitle*>(w)) title = t;
        }
        ASSERT_TRUE(title);
        const auto* detail = dynamic_cast<const BalancedLabel*>(title->detailLabel());
        ASSERT_TRUE(detail) << "the subtitle sets its lines even";
        const QStringList lines = detail->lines();
        ASSERT_FALSE(lines.isEmpty());
        if (lines.size() > 1) {
            EXPECT_TRUE(lines.back().trimmed().contains(' ')) << lines.back().toStdString();
        }
    }
}

// At the window's first size the sites lie below the fold: what a typed site brought is scrolled
// into view, or nothing would seem to happen.
TEST_F(OnboardingWidgets, ATypedSitesRowOrRefusalIsScrolledIntoView) {
    goTo(Step::alwaysOn);
    model->alwaysOn().setShowsPrecisionControls(true);
    settle();
    auto* scroll = view->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the step is taller than the window";
    auto inView = [&](QWidget* w) {
        const QRect r(w->mapTo(scroll->viewport(), QPoint()), w->size());
        return w->isVisible() && scroll->viewport()->rect().contains(r);
    };
    auto add = [&](const char* site) {
        scroll->verticalScrollBar()->setValue(0);
        settle();
        QTest::keyClicks(view->siteField(), site);
        QTest::keyClick(view->siteField(), Qt::Key_Return);
        settle();
    };
    for (const char* site : {"example.net", "example.org", "example.info"}) {
        add(site);
        QLabel* row = nullptr;
        for (auto* label : visible<QLabel>())
            if (label->objectName() == "ruleLabel" && label->text() == site) row = label;
        ASSERT_TRUE(row) << site;
        EXPECT_TRUE(inView(row)) << site << " at " << row->mapTo(scroll->viewport(), QPoint()).y()
                                 << " of " << scroll->viewport()->height();
    }
    add("example.net");
    QLabel* refusal = labelWith("That site is already active.");
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(inView(refusal));
}

// A refusal stands where the person looks: under the field it answers, above the rules, and
// under the apps when an app was refused; never at the foot of the step.
TEST_F(OnboardingWidgets, ARefusalStandsUnderTheSectionItAnswers) {
    goTo(Step::alwaysOn);
    model->alwaysOn().setShowsPrecisionControls(true);
    intent->addAmbientDomain("example.org");
    settle();
    model->alwaysOn().setDomainInput("my site");
    model->alwaysOn().addDomain();
    settle();
    QLabel* refusal = labelWith("A site cannot contain a space.");
    ASSERT_TRUE(refusal);
    const auto y = [&](QWidget* w) { return w->mapTo(view.get(), QPoint()).y(); };
    QLabel* row = nullptr;
    for (auto* label : visible<QLabel>())
        if (label->objectName() == "ruleLabel" && label->text() == "example.org") row = label;
    ASSERT_TRUE(row);
    EXPECT_GT(y(refusal), y(view->siteField()));
    EXPECT_LT(y(refusal), y(row));

    model->alwaysOn().addRunningApp({"not an id", "Odd"});
    settle();
    EXPECT_FALSE(labelWith("A site cannot contain a space."));
    refusal = labelWith("An app\u2019s id cannot contain a space");
    ASSERT_TRUE(refusal);
    EXPECT_LT(y(refusal), y(view->siteField())) << "under the apps, above the sites";
    EXPECT_GT(y(refusal), y(view->appMenuButton()));
}

// Each step starts its Tab order at its first control, not at Quit, and takes the step's
// controls in reading order before the footer's; Quit comes last.
TEST_F(OnboardingWidgets, TabStartsAtTheStepsFirstControlAndEndsAtQuit) {
    goTo(Step::alwaysOn);
    settle();
    view->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(view.get(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view->chips().front());
    // The disclosure, opened after the footer was built, still comes before the footer.
    model->alwaysOn().setShowsPrecisionControls(true);
    settle();
    std::vector<QWidget*> stops;
    for (int i = 0; i < 40 && stops.size() < 40; ++i) {
        QWidget* focused = QApplication::focusWidget();
        stops.push_back(focused);
        if (focused == view->quitButton()) break;
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    const auto at = [&](QWidget* w) {
        return std::find(stops.begin(), stops.end(), w) - stops.begin();
    };
    ASSERT_LT(at(view->disclosureButton()), long(stops.size()));
    ASSERT_LT(at(view->forwardButton()), long(stops.size()));
    EXPECT_LT(at(view->disclosureButton()), at(view->siteField()));
    EXPECT_LT(at(view->siteField()), at(view->backButton()));
    EXPECT_LT(at(view->backButton()), at(view->forwardButton()));
    EXPECT_EQ(stops.back(), view->quitButton());

    goTo(Step::feelIt);
    settle();
    view->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(view.get(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view->practiceButton());
}

// Return on the focused Continue moves the step on and leaves the keyboard on the view, not on
// the footer's new button: the first Tab of the new step reaches its first control (Back on the
// layers step, which has none of its own; the first tile on the Always on step), never Quit.
TEST_F(OnboardingWidgets, TheFirstTabAfterReturnOnContinueReachesTheNewStepsFirstControl) {
    const auto tab = [&] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        return QApplication::focusWidget();
    };
    ASSERT_EQ(tab(), view->forwardButton());
    struct Case {
        Step reached;
        std::function<QWidget*()> firstControl;
    };
    const Case cases[] = {
        {Step::layers, [&] { return view->backButton(); }},
        {Step::alwaysOn, [&]() -> QWidget* { return view->chips().front(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ob::rawValue(c.reached));
        QWidget* focused = QApplication::focusWidget();
        ASSERT_EQ(focused, view->forwardButton());
        QTest::keyClick(focused, Qt::Key_Return);
        settle();
        ASSERT_EQ(model->step(), c.reached);
        EXPECT_EQ(QApplication::focusWidget(), view.get());
        EXPECT_EQ(tab(), c.firstControl());
        // On to the forward button for the next step's Return.
        for (int i = 0; i < 40 && QApplication::focusWidget() != view->forwardButton(); ++i) tab();
    }
}

TEST_F(OnboardingWidgets, PracticeButtonWaitsForTheAnswerAndBackWithdrawsTheDoor) {
    goTo(Step::feelIt);
    settle();
    ASSERT_TRUE(view->practiceButton());
    click(view->practiceButton());
    EXPECT_TRUE(presenter->practicing());
    EXPECT_FALSE(view->practiceButton()->isEnabled());
    click(view->backButton());
    EXPECT_FALSE(presenter->practicing());
    goTo(Step::feelIt);
    settle();
    EXPECT_TRUE(view->practiceButton()->isEnabled());
    click(view->practiceButton());
    presenter->leave(DoorPresenter::InputSource::button);
    settle();
    EXPECT_EQ(model->step(), Step::letItSee);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
}

TEST_F(OnboardingWidgets, PermissionsAskInTurnThenOffRowsOfferSettingsAndDoneHandsOver) {
    goTo(Step::letItSee);
    settle();
    ASSERT_EQ(view->permissionRows().size(), 2u);
    EXPECT_EQ(view->permissionRows()[0]->form(), PermissionRow::Form::text);
    EXPECT_FALSE(view->backButton());
    key(Qt::Key_Return);
    EXPECT_EQ(accessibility.trustRequests(), 1u);
    key(Qt::Key_Return);
    EXPECT_EQ(screenRequests, 1);
    ASSERT_TRUE(view->backButton());
    EXPECT_EQ(view->forwardButton()->text(), "Done");
    PermissionRow* capture = view->permissionRows()[1];
    EXPECT_EQ(capture->form(), PermissionRow::Form::settingsButton);

    settingsOpen = false;
    click(capture->settingsButton());
    ASSERT_TRUE(view->footerNotice());
    EXPECT_TRUE(view->footerNotice()->text().contains("X11"));

    accessibility.setTrusted(true);
    settle();
    EXPECT_EQ(view->permissionRows()[0]->form(), PermissionRow::Form::on);
    EXPECT_EQ(view->permissionRows()[0]->onLabel()->text(), "On");

    // Done: the front fades out, drawn whole into a picture (as the window takes one while Home
    // comes in). Qt refuses no painter meanwhile, which would drop the controls it should draw.
    static QStringList warnings;
    warnings.clear();
    const auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; });
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    EXPECT_TRUE(model->committed());
    EXPECT_FALSE(view->front()->isEnabled());
    EXPECT_TRUE(view->front()->graphicsEffect());
    EXPECT_FALSE(view->grab().isNull());
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.filter("QPainter").isEmpty()) << warnings.join("\n").toStdString();
    EXPECT_TRUE(view->skyInputs().shelters.empty());
    // The moon, full at the last step, wanes as Home takes over.
    EXPECT_GT(view->skyInputs().reading.phase, 0.9);
    loop.advance(ob::OnboardingModel::kWaneDelay);
    settle();
    EXPECT_NEAR(view->skyInputs().reading.phase, 0, 1e-9);
}

TEST_F(OnboardingWidgets, PermissionRowFormsInBothDensities) {
    struct Case {
        ob::LetItSeeStatus status;
        bool opens;
        PermissionRow::Form form;
        QString text;
    };
    const Case cases[] = {
        {ob::LetItSeeStatus::off(), false, PermissionRow::Form::text, "Off"},
        {ob::LetItSeeStatus::off(), true, PermissionRow::Form::settingsButton, "Off"},
        {ob::LetItSeeStatus::on(), true, PermissionRow::Form::on, "On"},
        {ob::LetItSeeStatus::unavailable("Needs an X11 session & a display"), true,
         PermissionRow::Form::text, "Needs an X11 session & a display"},
        {ob::LetItSeeStatus::asksNext(), true, PermissionRow::Form::text,
         "Asked when you press Continue."},
    };
    for (auto density : {PermissionRow::Density::onboarding, PermissionRow::Density::settings}) {
        for (const auto& c : cases) {
            int opened = 0;
            PermissionRow row(
                {ob::LetItSeePermission::screenRecording, "Screen capture", "Detail", c.status},
                c.opens, density, 0, [&] { ++opened; }, localizer);
            row.resize(560, row.sizeHint().height());
            row.show();
            test::processEvents();
            EXPECT_EQ(row.form(), c.form) << c.text.toStdString();
            if (c.form == PermissionRow::Form::text) {
                EXPECT_EQ(row.statusLabel()->text(), c.text);
                EXPECT_EQ(row.statusLabel()->textFormat(), Qt::PlainText);
            }
            if (c.form == PermissionRow::Form::settingsButton) {
                QTest::mouseClick(row.settingsButton(), Qt::LeftButton);
                EXPECT_EQ(opened, 1);
            }
            if (c.form == PermissionRow::Form::on) {
                EXPECT_EQ(row.onLabel()->parentWidget()->accessibleName(), "Screen capture is on");
            }
        }
    }
}

}  // namespace
}  // namespace lumivex::ui::onboarding

namespace lumivex::ui::onboarding {
namespace {

// A tile over the brightest things the sky draws (the lit moon, a lit cloud): what shows through
// it beside its words still leaves them readable, at night and by day.
TEST(OnboardingTile, WhatShowsThroughATileLeavesItsWordsReadable) {
    test::application();
    const struct {
        Theme::Appearance appearance;
        HeroSky::Look look;
    } skies[] = {{Theme::Appearance::dark, HeroSky::nightLook},
                 {Theme::Appearance::light, HeroSky::dayLook}};
    for (const auto& sky : skies) {
        const auto& palette = sky.look.palette;
        for (const auto& lit : {palette.moonLit, palette.cloudLit}) {
            SCOPED_TRACE(int(sky.appearance));
            QWidget behind;
            behind.setFixedSize(200, 120);
            behind.setAutoFillBackground(true);
            QPalette p = behind.palette();
            const QColor bright = QColor(QColor::fromRgbF(lit[0], lit[1], lit[2]).rgb());
            p.setColor(QPalette::Window, bright);
            behind.setPalette(p);
            setAppearance(&behind, sky.appearance);
            for (const bool on : {false, true}) {
                auto* tile =
                    new OnboardingChip(QStringLiteral("Sports"), QStringLiteral("sportscourt"),
                                       Theme::catGaming, on, {}, &behind);
                tile->setGeometry(20, 18, 160, 84);
                tile->show();
                behind.show();
                test::processEvents();
                const QImage picture = behind.grab().toImage();
                // Beside the words, inside the tile: what the backing leaves of the sky.
                const QColor through = picture.pixelColor(20 + 14, 18 + 60);
                const QColor ink = resolve(on ? Theme::textPri : Theme::textSec, sky.appearance);
                EXPECT_GE(test::contrastRatio(ink, through), 4.5)
                    << "on " << on << " over " << bright.name().toStdString() << ": "
                    << through.name().toStdString();
                delete tile;
            }
        }
    }
}

// The keyboard's ring on a tile that is on is told from its "on" outline by its ink, not only by
// its width: the text's ink, by day and by night, a little inside the outline.
TEST_F(OnboardingWidgets, AnOnTilesKeyboardRingIsNotItsOutlineInk) {
    for (const auto appearance : {Theme::Appearance::dark, Theme::Appearance::light}) {
        SCOPED_TRACE(int(appearance));
        QWidget behind;
        behind.setFixedSize(200, 120);
        setAppearance(&behind, appearance);
        auto* tile = new OnboardingChip(QStringLiteral("Sports"), QStringLiteral("sportscourt"),
                                        Theme::catGaming, true, {}, &behind);
        tile->setGeometry(20, 18, 160, 84);
        behind.show();
        behind.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&behind));
        const auto ringPixel = [&] {
            test::processEvents();
            return tile->grab().toImage().pixelColor(4, 42);
        };
        // The window's activation handed the tile the focus: at rest it has none.
        tile->clearFocus();
        ASSERT_FALSE(tile->hasFocus());
        const QColor resting = ringPixel();
        tile->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(tile->hasFocus());
        const QColor focused = ringPixel();
        const auto distance = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue());
        };
        const QColor accent = resolve(Theme::moveCore, appearance);
        EXPECT_GT(distance(focused, resting), 60) << "the ring shows";
        // The text's ink is near grey, the accent a deep teal: the ring keeps the text's hue.
        EXPECT_LT(focused.hsvSaturation(), accent.hsvSaturation() / 2)
            << focused.name().toStdString() << " accent " << accent.name().toStdString();
    }
}

}  // namespace
}  // namespace lumivex::ui::onboarding
