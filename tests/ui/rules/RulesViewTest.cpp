#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <memory>

#include "lumivex/model/EnglishPluralForms.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/simulated/SimulatedWorkspace.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/ui/look/Symbols.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/rules/AlwaysOnDetail.h"
#include "lumivex/ui/rules/CategoryRow.h"
#include "lumivex/ui/rules/ExactRulesSections.h"
#include "lumivex/ui/rules/FocusForm.h"
#include "lumivex/ui/rules/RulesControls.h"
#include "lumivex/ui/rules/RulesSidebar.h"
#include "lumivex/ui/rules/RulesView.h"
#include "support/RunningApps.h"
#include "ui/UiTestSupport.h"

namespace lumivex::ui::rules {

using lumivex::testing::runningApp;
namespace {

using lumivex::rules::RulesModel;

// The Rules pane in a window, over a fresh store, on a manual loop (Friday 15 January 2027,
// 12:00 UTC). `settle()` runs the loop and Qt's queue until both are quiet.
class RulesViewTest : public ::testing::Test {
  protected:
    RulesViewTest() {
        test::application();
        addEnglishPluralForms(english);
        workspace.addApplication(runningApp(2, "com.example.Notes", "Notes & Co"));
    }
    ~RulesViewTest() override {
        view.reset();
        model.reset();
    }

    RulesView& open(std::optional<std::string> running = std::nullopt) {
        view.reset();
        model = std::make_unique<RulesModel>(
            RulesModel::Environment{intent, workspace, loop, english, calendar,
                                    [this] { ++rulesChanged; }, std::move(running)});
        view = std::make_unique<RulesView>(*model, loop);
        view->resize(940, 812);
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        settle();
        return *view;
    }

    void settle() {
        for (int i = 0; i < 4; ++i) {
            loop.runUntilIdle();
            test::processEvents();
        }
    }

    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }

    Calendar calendar{"UTC"};
    ManualLoop loop{calendar.date(2027, 1, 15, 12, 0)};
    MemoryDefaults defaults;
    CatalogLocalizer english;
    Intent intent{defaults, loop.clock(), english};
    SimulatedWorkspace workspace{1};
    int rulesChanged = 0;
    std::unique_ptr<RulesModel> model;
    std::unique_ptr<RulesView> view;
};

// A switch stands out from the panel it sits on at 3:1 in both states, by day and by night (off,
// by its outline: its pale track alone would all but vanish on the pale panel by day).
TEST(ToggleSwitchTest, StandsOutFromThePanelOnAndOffAtBothAppearances) {
    test::application();
    for (const auto appearance : {Theme::Appearance::light, Theme::Appearance::dark}) {
        for (const bool on : {false, true}) {
            SCOPED_TRACE(std::string(appearance == Theme::Appearance::light ? "light" : "dark") +
                         (on ? " on" : " off"));
            QWidget panel;
            setAppearance(&panel, appearance);
            const QColor fill = resolve(Theme::sheetFill, appearance);
            panel.setAutoFillBackground(true);
            QPalette palette = panel.palette();
            palette.setColor(QPalette::Window, fill);
            panel.setPalette(palette);
            panel.resize(80, 40);
            auto* toggle = new ToggleSwitch(&panel);
            toggle->setGeometry(20, 10, 38, 22);
            toggle->setChecked(on);
            panel.show();
            test::processEvents();
            const QImage shot = panel.grab().toImage();
            double best = 1;
            for (int y = 10; y < 32; ++y) {
                for (int x = 20; x < 58; ++x) {
                    best = std::max(best, test::contrastRatio(shot.pixelColor(x, y), fill));
                }
            }
            EXPECT_GE(best, 3.0);
        }
    }
}

// Return and Enter act on every control Tab reaches in the form, as a click does: switches,
// radios, day buttons, drop-downs, the symbol buttons.
TEST_F(RulesViewTest, ReturnAndEnterActOnEveryFocusedControl) {
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        open();
        const auto sweep = test::sweepKey(view.get(), key);
        EXPECT_TRUE(sweep.missed.empty()) << sweep.missed.front();
        EXPECT_GE(sweep.acted, 3);
    }
}

TEST_F(RulesViewTest, RadiosSelectAndRowsHighlight) {
    RulesView& v = open();
    auto* sidebar = v.sidebar();
    click(sidebar->row("learning"));
    EXPECT_EQ(model->editingID(), "learning");
    EXPECT_EQ(v.focusForm()->nameField()->text(), "Learning");

    click(sidebar->row("surf")->radio());
    EXPECT_EQ(intent.activeModeID(), "surf");
    EXPECT_EQ(rulesChanged, 1);
    EXPECT_EQ(model->editingID(), "learning");  // the picked row keeps the highlight
    click(sidebar->row("surf")->radio());       // already selected: nothing
    EXPECT_EQ(rulesChanged, 1);
    EXPECT_EQ(sidebar->row("surf")->radio()->toolTip(), "Selected");
    EXPECT_EQ(sidebar->row("work")->radio()->toolTip(), "Use this Focus");
    EXPECT_TRUE(sidebar->row("__ambient__")->radio()->isHidden());

    // Arrow keys move the highlight; Return starts a rename.
    sidebar->setFocus();
    QTest::keyClick(sidebar, Qt::Key_Down);
    settle();
    EXPECT_EQ(model->editingID(), "surf");
    QTest::keyClick(sidebar, Qt::Key_Return);
    settle();
    EXPECT_TRUE(v.focusForm()->nameField()->hasFocus());
    EXPECT_EQ(v.focusForm()->nameField()->text(), "Surf");
}

// A reader hears the radio as a radio: the selected one checked and selected, saying so; another
// only by its name, never by its tooltip.
TEST_F(RulesViewTest, RadiosTellAReaderWhichFocusIsSelected) {
    RulesView& v = open();
    auto* sidebar = v.sidebar();
    click(sidebar->row("surf")->radio());
    settle();
    struct Case {
        const char* id;
        bool selected;
        const char* name;
        const char* description;
    };
    for (const Case& c :
         {Case{"surf", true, "Use Surf", "Selected"}, Case{"work", false, "Use Work", ""}}) {
        SCOPED_TRACE(c.id);
        QAccessibleInterface* ax =
            QAccessible::queryAccessibleInterface(sidebar->row(c.id)->radio());
        ASSERT_TRUE(ax);
        EXPECT_EQ(ax->role(), QAccessible::RadioButton);
        EXPECT_EQ(ax->text(QAccessible::Name), c.name);
        EXPECT_EQ(ax->text(QAccessible::Description), c.description);
        EXPECT_TRUE(ax->state().checkable);
        EXPECT_EQ(bool(ax->state().checked), c.selected);
        EXPECT_EQ(bool(ax->state().selected), c.selected);
        EXPECT_TRUE(ax->actionInterface() && ax->actionInterface()->actionNames().contains(
                                                 QAccessibleActionInterface::pressAction()));
    }
    // Choosing another moves the check.
    click(sidebar->row("work")->radio());
    settle();
    QAccessibleInterface* work =
        QAccessible::queryAccessibleInterface(sidebar->row("work")->radio());
    EXPECT_TRUE(work->state().checked);
    EXPECT_EQ(work->text(QAccessible::Description), "Selected");
    QAccessibleInterface* surf =
        QAccessible::queryAccessibleInterface(sidebar->row("surf")->radio());
    EXPECT_FALSE(surf->state().checked);
    EXPECT_EQ(surf->text(QAccessible::Description), "");
}

// Tab walks from the name field through the form's controls: the scroll area holding the form is
// no stop of its own (it draws no focus ring), and a control taking the focus below the fold is
// scrolled into view.
TEST_F(RulesViewTest, TabStopsOnTheFormsControlsAndKeepsThemInView) {
    RulesView& v = open();
    click(v.sidebar()->row("learning"));
    auto* scroll = v.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    for (auto* stop : test::focusStops(v.focusForm()->nameField(), Qt::Key_Tab, 30)) {
        ASSERT_TRUE(stop);
        settle();
        EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(stop)) << stop->metaObject()->className();
        if (!scroll->widget()->isAncestorOf(stop)) continue;
        const QRect shown = scroll->viewport()->rect();
        const QRect at(stop->mapTo(scroll->viewport(), QPoint()), stop->size());
        EXPECT_TRUE(shown.intersects(at)) << stop->metaObject()->className();
    }
}

TEST_F(RulesViewTest, RenameByKeyboardAndTheDraftStaysWithItsFocus) {
    RulesView& v = open();
    click(v.sidebar()->row("learning"));
    NameField* field = v.focusForm()->nameField();
    click(field);
    ASSERT_TRUE(field->hasFocus());
    field->selectAll();
    QTest::keyClicks(field, "Reading");
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(intent.mode("learning")->name, "Reading");
    EXPECT_FALSE(field->hasFocus());

    click(field);
    field->selectAll();
    QTest::keyClicks(field, "Scrap");
    QTest::keyClick(field, Qt::Key_Escape);
    settle();
    EXPECT_EQ(intent.mode("learning")->name, "Reading");
    EXPECT_EQ(field->text(), "Reading");

    // Typing, then clicking another row: the draft goes to the Focus it was typed for.
    click(field);
    field->selectAll();
    QTest::keyClicks(field, "Evening");
    click(v.sidebar()->row("surf"));
    EXPECT_EQ(intent.mode("learning")->name, "Evening");
    EXPECT_EQ(intent.mode("surf")->name, "Surf");
    EXPECT_EQ(field->text(), "Surf");
}

TEST_F(RulesViewTest, NameFieldOutlineJumpsWithReduceMotion) {
    RulesView& v = open();
    NameField* field = v.focusForm()->nameField();
    setReduceMotion(&v, true);
    click(field);
    EXPECT_EQ(field->focusLevel(), 1);
    QTest::keyClick(field, Qt::Key_Escape);
    settle();
    EXPECT_EQ(field->focusLevel(), 0);
}

TEST_F(RulesViewTest, AddFocusesTheNewNameAndDeleteAsksFirst) {
    RulesView& v = open();
    click(v.sidebar()->addButton());
    EXPECT_EQ(intent.modes().size(), 5u);
    EXPECT_TRUE(v.focusForm()->nameField()->hasFocus());
    EXPECT_EQ(v.focusForm()->nameField()->text(), "New Focus");
    QTest::keyClicks(v.focusForm()->nameField(), "Evening & Night");
    QTest::keyClick(v.focusForm()->nameField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(intent.modes().back().name, "Evening & Night");
    auto* row = v.sidebar()->row(intent.modes().back().id);
    EXPECT_EQ(row->nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row->nameLabel()->text(), "Evening & Night");

    click(v.sidebar()->removeButton());
    QMessageBox* box = v.deleteConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QString::fromUtf8("Delete \u201CEvening & Night\u201D?"));
    QPushButton* confirm = nullptr;
    for (auto* b : box->buttons()) {
        if (b->text() == "Delete Focus") confirm = qobject_cast<QPushButton*>(b);
    }
    click(confirm);
    EXPECT_EQ(intent.modes().size(), 4u);
    EXPECT_EQ(v.deleteConfirmation(), nullptr);
    EXPECT_EQ(rulesChanged, 0);  // it was not the selected Focus
}

TEST_F(RulesViewTest, LimitsShowAsDisabledControls) {
    RulesView& v = open();
    for (const char* id : {"deep-focus", "learning", "surf"}) intent.deleteMode(id);
    settle();
    EXPECT_FALSE(v.sidebar()->removeButton()->isEnabled());
    std::unique_ptr<QMenu> menu(v.sidebar()->row("work")->makeContextMenu(nullptr));
    ASSERT_TRUE(menu);
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);  // use, rename, divider, delete
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isEnabled());
    EXPECT_FALSE(actions[3]->isEnabled());
    EXPECT_EQ(v.sidebar()->row("__ambient__")->makeContextMenu(nullptr), nullptr);

    while (intent.modes().size() < Intent::kMaxModes) intent.addMode("Spare", "tag");
    settle();
    EXPECT_FALSE(v.sidebar()->addButton()->isEnabled());
    EXPECT_TRUE(v.sidebar()->removeButton()->isEnabled());
    click(v.focusForm()->addScheduleButton());
    for (int i = 0; i < 4; ++i) click(v.focusForm()->addScheduleButton());
    EXPECT_EQ(intent.mode("work")->schedule.size(), 4u);
    EXPECT_FALSE(v.focusForm()->addScheduleButton()->isEnabled());
}

TEST_F(RulesViewTest, NamesFromDataStayPlainInMenus) {
    RulesView& v = open();
    auto& exact = v.focusForm()->exactRules();
    exact.fillRunningMenu();
    ASSERT_EQ(exact.runningMenu()->actions().size(), 1);
    QAction* notes = exact.runningMenu()->actions().front();
    EXPECT_EQ(notes->text(), "Notes && Co");  // "&" shown, not a shortcut
    notes->trigger();
    settle();
    ASSERT_EQ(intent.mode("work")->rules.apps().size(), 1u);
    EXPECT_EQ(intent.mode("work")->rules.apps()[0].displayLabel, "Notes & Co");
    EXPECT_EQ(rulesChanged, 1);

    QMenu* symbols = v.focusForm()->symbolMenuButton()->menu();
    ASSERT_EQ(symbols->actions().size(), 12);
    symbols->actions()[1]->trigger();
    settle();
    EXPECT_EQ(intent.mode("work")->icon, "moon.stars");
}

TEST_F(RulesViewTest, UnknownSymbolsDrawTheFallback) {
    EXPECT_TRUE(isKnownSymbol("briefcase"));
    EXPECT_FALSE(isKnownSymbol("sparkles.tv"));
    const QImage unknown = symbolPixmap("sparkles.tv", Qt::black, 24).toImage();
    const QImage other = symbolPixmap("no.such.symbol", Qt::black, 24).toImage();
    const QImage known = symbolPixmap("briefcase", Qt::black, 24).toImage();
    EXPECT_EQ(unknown, other);
    EXPECT_NE(unknown, known);
    int inked = 0;
    for (int y = 0; y < unknown.height(); ++y) {
        for (int x = 0; x < unknown.width(); ++x) inked += qAlpha(unknown.pixel(x, y)) > 0;
    }
    EXPECT_GT(inked, 40);
}

TEST_F(RulesViewTest, CategoriesSitesAndTheRefusedSchedule) {
    RulesView& v = open("work");
    FocusForm* form = v.focusForm();
    EXPECT_FALSE(form->runningNotice()->isHidden());
    CategoryRow* adult = form->categoryRow("Adult");
    EXPECT_FALSE(adult->toggle()->isEnabled());
    EXPECT_TRUE(adult->toggle()->isChecked());
    click(form->categoryRow("Shopping")->toggle());
    EXPECT_EQ(intent.mode("work")->policy("Shopping"), CategoryPolicy::interrupt);
    EXPECT_EQ(rulesChanged, 1);

    auto& exact = form->exactRules();
    EXPECT_FALSE(exact.addDomainButton->isEnabled());
    QTest::keyClick(exact.domainField, Qt::Key_Return);  // Return still adds, and is refused
    settle();
    EXPECT_EQ(exact.sites->note()->text(), "Type a site to add, such as example.com.");
    QTest::keyClicks(exact.domainField, "https://feed.example/x");
    settle();
    EXPECT_TRUE(exact.addDomainButton->isEnabled());
    click(exact.addDomainButton);
    EXPECT_EQ(intent.mode("work")->rules.domains(), std::vector<std::string>{"feed.example"});
    EXPECT_EQ(exact.domainField->text(), "");
    EXPECT_TRUE(exact.sites->note()->isHidden());

    click(form->addScheduleButton());
    auto window = intent.mode("work")->schedule.at(0);
    window.start = 540;
    window.end = 1020;
    intent.setSchedule({window}, "work");
    settle();
    ScheduleRowWidget* row = form->scheduleRow(0);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->openNow()->isHidden());
    row->toField()->setFocus();
    row->toField()->setTime(QTime(18, 0));
    QTest::keyClick(row->toField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(intent.mode("work")->schedule[0].end, 1020);
    EXPECT_EQ(row->toField()->time(), QTime(17, 0));
    EXPECT_TRUE(
        form->scheduleSection()->note()->text().startsWith("This schedule is open right now"));
    click(row->dayButton(4));
    EXPECT_EQ(intent.mode("work")->schedule[0].days, (std::set<int>{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(rulesChanged, 2);
}

// A typed app refused says why under the apps, in sight: the view scrolls to the line and to
// "Add app" with its field; the sites' earlier line goes. After an accepted add, "Add app" and its
// field stay in sight below the new row.
TEST_F(RulesViewTest, AnAppsRefusalAndItsAddButtonAreScrolledIntoView) {
    RulesView& v = open("work");
    v.resize(940, 520);
    settle();
    auto& exact = v.focusForm()->exactRules();
    QTest::keyClick(exact.domainField, Qt::Key_Return);  // refused: empty
    settle();
    EXPECT_FALSE(exact.sites->note()->isHidden());
    click(exact.advancedToggle);
    auto* scroll = v.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    const auto inView = [&](QWidget* w) {
        const QRect r(w->mapTo(scroll->viewport(), QPoint()), w->size());
        return w->isVisible() && scroll->viewport()->rect().contains(r);
    };
    scroll->verticalScrollBar()->setValue(0);
    settle();
    exact.appLabelField->setText("Notes");
    model->exactRules().setTypedAppLabel("Notes");
    model->exactRules().setTypedBundleIdentifier("org/example");
    settle();
    click(exact.addAppButton);
    settle();
    EXPECT_TRUE(exact.sites->note()->isHidden()) << "no stale line under the sites";
    ASSERT_FALSE(exact.apps->note()->isHidden());
    EXPECT_TRUE(exact.apps->note()->text().startsWith("An app\u2019s id cannot contain"));
    EXPECT_TRUE(inView(exact.apps->note()));
    EXPECT_TRUE(inView(exact.addAppButton));

    for (int i = 0; i < 4; ++i) {
        scroll->verticalScrollBar()->setValue(0);
        model->exactRules().setTypedAppLabel("App " + std::to_string(i));
        model->exactRules().setTypedBundleIdentifier("org.example.app" + std::to_string(i));
        settle();
        click(exact.addAppButton);
        settle();
        EXPECT_TRUE(exact.apps->note()->isHidden());
        EXPECT_TRUE(inView(exact.addAppButton)) << i;
        EXPECT_TRUE(inView(exact.bundleField)) << i;
    }
}

// The header shows its vector moon until the still image comes from its thread, which then takes
// its place, at its size, and as hidden from assistive tools.
TEST_F(RulesViewTest, TheStillMoonTakesTheVectorMoonsPlaceWhenItComes) {
    RulesView& v = open();
    click(v.sidebar()->row("__ambient__"));
    AlwaysOnDetail* detail = v.alwaysOnDetail();
    ASSERT_NE(detail, nullptr);
    QPointer<QWidget> vector = detail->moon();
    if (qobject_cast<QLabel*>(vector)) GTEST_SKIP() << "the still image was drawn already here";
    settle();
    const QRect place = vector->geometry();
    QImage image(72, 72, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    detail->setMoonImage(image);
    auto* still = qobject_cast<QLabel*>(detail->moon());
    ASSERT_NE(still, nullptr);
    EXPECT_FALSE(still->pixmap().isNull());
    EXPECT_EQ(still->size(), QSize(36, 36));
    settle();
    EXPECT_EQ(still->geometry(), place);
    EXPECT_TRUE(still->isVisible());
    EXPECT_TRUE(vector.isNull()) << "the vector moon went";
    // A second image changes nothing.
    detail->setMoonImage(image);
    EXPECT_EQ(detail->moon(), still);
}

TEST_F(RulesViewTest, AlwaysOnPendingTurnOffAndKeepItOn) {
    RulesView& v = open();
    click(v.sidebar()->row("__ambient__"));
    AlwaysOnDetail* detail = v.alwaysOnDetail();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(v.focusForm()->isHidden());
    EXPECT_EQ(detail->moon()->size(), QSize(36, 36));
    click(detail->categoryRow("Adult")->toggle());
    EXPECT_TRUE(detail->categoryRow("Adult")->toggle()->isChecked());
    EXPECT_FALSE(detail->pendingLine("Adult")->parentWidget()->isHidden());
    EXPECT_EQ(detail->pendingLine("Adult")->text(),
              QString::fromUtf8("Turns off at 1:00\u202FPM. It stays on until then."));
    click(detail->keepItOn("Adult"));
    EXPECT_TRUE(intent.pendingAmbientOff().empty());
    EXPECT_TRUE(detail->pendingLine("Adult")->parentWidget()->isHidden());

    click(detail->categoryRow("Gambling")->toggle());
    loop.advance(299);
    click(detail->categoryRow("Gambling")->toggle());
    EXPECT_FALSE(detail->categoryRow("Gambling")->toggle()->isChecked());
    EXPECT_EQ(rulesChanged, 0);
}

// The wheel scrolls the form, also while the pointer passes over the rest picker and a
// schedule's hours: neither changes under it. The control the keyboard is on keeps its wheel.
TEST_F(RulesViewTest, TheWheelScrollsTheFormOverItsPickerAndHours) {
    RulesView& v = open("work");
    v.resize(940, 420);
    FocusForm* form = v.focusForm();
    click(form->addScheduleButton());
    const GuardMode before = *intent.mode("work");
    const int changes = rulesChanged;
    auto* scroll = v.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    const auto turn = [&](QWidget* control, int notches) {
        const QPointF at(control->width() / 2.0, control->height() / 2.0);
        QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &wheel);
        settle();
    };
    ASSERT_NE(form->scheduleRow(0), nullptr);
    for (QWidget* control :
         std::initializer_list<QWidget*>{form->restPicker(), form->scheduleRow(0)->fromField(),
                                         form->scheduleRow(0)->toField()}) {
        SCOPED_TRACE(control->metaObject()->className());
        scroll->ensureWidgetVisible(control);
        settle();
        const int shown = bar->value();
        turn(control, -1);
        EXPECT_GT(bar->value(), shown);
        turn(control, 1);
        EXPECT_EQ(bar->value(), shown);
    }
    EXPECT_EQ(intent.mode("work")->restModeID, before.restModeID);
    EXPECT_EQ(intent.mode("work")->schedule, before.schedule);
    EXPECT_EQ(rulesChanged, changes);

    form->restPicker()->setFocus();
    settle();
    turn(form->restPicker(), -1);
    EXPECT_NE(intent.mode("work")->restModeID, before.restModeID);
}

// Each row's detail opens at its top, whatever the previous one was scrolled to.
TEST_F(RulesViewTest, AnotherRowsDetailOpensAtItsTop) {
    RulesView& v = open();
    v.resize(940, 420);  // shorter than every detail
    settle();
    auto* scroll = v.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    auto scrollDown = [&] {
        ASSERT_GT(bar->maximum(), 0) << "the form is taller than the pane";
        bar->setValue(bar->maximum());
        settle();
    };
    click(v.sidebar()->row("learning"));
    scrollDown();
    click(v.sidebar()->row("__ambient__"));
    ASSERT_NE(v.alwaysOnDetail(), nullptr);
    EXPECT_EQ(bar->value(), 0);
    scrollDown();
    click(v.sidebar()->row("work"));
    EXPECT_EQ(bar->value(), 0);
    // A change within the same detail keeps its place.
    scrollDown();
    const int kept = bar->value();
    model->setRunningModeID(std::nullopt);
    v.refresh();
    settle();
    EXPECT_EQ(bar->value(), kept);
}

// Hosted in a dark panel under a light application palette, the form's rows take the host's
// dark inks as they are built, not the application's.
TEST_F(RulesViewTest, RowsTakeTheHostsAppearanceWhenBuilt) {
    model = std::make_unique<RulesModel>(
        RulesModel::Environment{intent, workspace, loop, english, calendar, [] {}, std::nullopt});
    QWidget host;
    host.setPalette(QPalette(Qt::white));
    setAppearance(&host, Theme::Appearance::dark);
    auto* hosted = new RulesView(*model, loop, &host);
    const auto rows = hosted->findChildren<CategoryRow*>();
    ASSERT_FALSE(rows.empty());
    int labels = 0;
    for (auto* row : rows) {
        for (auto* label : row->findChildren<QLabel*>()) {
            ++labels;
            // Dark inks are light.
            EXPECT_GT(label->palette().color(QPalette::WindowText).lightnessF(), 0.5)
                << label->text().toStdString();
        }
    }
    EXPECT_GT(labels, 0);
}

}  // namespace
}  // namespace lumivex::ui::rules
