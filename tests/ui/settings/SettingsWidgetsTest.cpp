#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/LoginItem.h"
#include "lumivex/platform/simulated/MemoryLoginItem.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/present/chip/FocusChipController.h"
#include "lumivex/present/tray/MenuBarPanelModel.h"
#include "lumivex/theme/CategoryLook.h"
#include "lumivex/ui/chip/FocusChipPanel.h"
#include "lumivex/ui/look/KeyboardRing.h"
#include "lumivex/ui/look/Symbols.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/onboarding/PermissionRow.h"
#include "lumivex/ui/settings/SettingsWindow.h"
#include "lumivex/ui/tray/MenuBarGlyph.h"
#include "lumivex/ui/tray/MenuBarPanel.h"
#include "ui/UiTestSupport.h"

namespace lumivex {
namespace {

using ui::test::processEvents;

TEST(TrayWidgetsTest, GlyphVariantsAndPanelButtons) {
    ui::test::application();
    const QImage& filled = ui::tray::MenuBarGlyph::render(true);
    const QImage& outline = ui::tray::MenuBarGlyph::render(false);
    EXPECT_EQ(&filled, &ui::tray::MenuBarGlyph::render(true));  // drawn once, reused
    EXPECT_EQ(ui::tray::MenuBarGlyph::cachedCount(), 2);
    // The disc's left edge: filled at alpha 0.3, an outline leaves the inside clear.
    const QPoint inside(7 * 2, 9 * 2);
    EXPECT_GT(qAlpha(filled.pixel(inside)), 50);
    EXPECT_EQ(qAlpha(outline.pixel(inside)), 0);

    CatalogLocalizer l;
    Calendar calendar;
    MenuBarPanelInputs in;
    in.state = AppState::watching;
    in.grantExpiresAt = Date::fromUnix(1'800'000'600);
    std::vector<MenuBarPanelModel::Action> acted;
    int opened = 0;
    ui::tray::MenuBarPanel::Host host;
    host.model = [&] { return MenuBarPanelModel::make(in, l, calendar); };
    host.act = [&](MenuBarPanelModel::Action a) { acted.push_back(a); };
    host.openSettings = [&] { ++opened; };
    ui::tray::MenuBarPanel panel(std::move(host), l);
    panel.setWindowFlags(Qt::Widget);
    panel.show();
    processEvents();
    EXPECT_EQ(panel.width(), 320);
    // The window has the card's rounded shape: its clear corners are no part of it, so they
    // cannot show black on a desktop without a compositor.
    EXPECT_FALSE(panel.mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(panel.mask().contains(QPoint(panel.width() - 1, panel.height() - 1)));
    EXPECT_TRUE(panel.mask().contains(QPoint(12, 0)) || panel.mask().contains(QPoint(14, 1)));
    EXPECT_TRUE(panel.mask().contains(panel.rect().center()));
    auto buttons = panel.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 3u);
    QPushButton* endGrant = nullptr;
    for (auto* b : buttons) {
        if (b->text() == "End Continue") endGrant = b;
        // No action is cut short in the 320-wide row.
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    }
    ASSERT_TRUE(endGrant);
    QTest::mouseClick(endGrant, Qt::LeftButton);
    EXPECT_EQ(acted, std::vector<MenuBarPanelModel::Action>{MenuBarPanelModel::Action::endGrant});
    auto* settings = panel.findChild<QWidget*>("ax.menubar.settings");
    ASSERT_TRUE(settings);
    QTest::mouseClick(settings, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    // With the keyboard on them, Return and Enter act as a click does.
    panel.show();  // a click that opens a window closes the panel
    processEvents();
    endGrant = nullptr;
    for (auto* b : panel.findChildren<QPushButton*>()) {
        if (b->text() == "End Continue") endGrant = b;
    }
    ASSERT_TRUE(endGrant);
    endGrant->setFocusPolicy(Qt::TabFocus);
    settings->setFocusPolicy(Qt::TabFocus);
    panel.activateWindow();
    QApplication::setActiveWindow(&panel);
    processEvents();
    EXPECT_TRUE(ui::test::keyActs(endGrant, Qt::Key_Return));
    EXPECT_TRUE(ui::test::keyActs(settings, Qt::Key_Enter));
    EXPECT_EQ(acted, (std::vector<MenuBarPanelModel::Action>{MenuBarPanelModel::Action::endGrant,
                                                             MenuBarPanelModel::Action::endGrant}));
    EXPECT_EQ(opened, 2);
    // Quit's glyph is the power mark, its ring open at the top where its stroke stands, not at
    // the side (which reads as "reload").
    auto* quit = panel.findChild<QToolButton*>("ax.menubar.quit");
    ASSERT_TRUE(quit);
    const QImage power = quit->icon().pixmap(QSize(16, 16), 2.0).toImage();
    ASSERT_EQ(power.width(), 32);
    const auto inked = [&](double x, double y) {
        return qAlpha(power.pixel(int(x * 2), int(y * 2))) > 60;
    };
    EXPECT_TRUE(inked(8, 3)) << "the stroke at the top";
    EXPECT_FALSE(inked(6.3, 3.3)) << "the ring open beside the stroke";
    EXPECT_FALSE(inked(9.7, 3.3)) << "the ring open beside the stroke";
    EXPECT_TRUE(inked(2.6, 8.5)) << "the ring closed at its left";
    EXPECT_TRUE(inked(13.4, 8.5)) << "the ring closed at its right";
    EXPECT_TRUE(inked(8, 13.9)) << "the ring closed at its foot";
}

// Return and Enter act on every control Tab reaches on General and Data, as a click does: the
// check boxes toggle, the drop-down opens, a deletion asks first.
TEST(SettingsWidgetsTest, ReturnAndEnterActOnEveryFocusedControl) {
    ui::test::application();
    CatalogLocalizer l;
    MemoryLog log;
    MemoryDefaults defaults;
    MemoryLoginItem item;
    LumivexUpdater updater({}, log, {});
    double quiet = 0;
    DataTab::Inputs inputs;
    inputs.outcomeRecords = 3;
    ui::settings::SettingsWindow::Parts parts;
    parts.general = std::make_unique<GeneralTab>(
        GeneralTab::Services{item, defaults, updater, [&] { return quiet; },
                             [&](double s) { quiet = s; }},
        l);
    parts.data = std::make_unique<DataTab>(DataTab::Actions{{}, {}, {}, {}, {}}, l);
    parts.dataInputs = [&] { return inputs; };
    ui::settings::SettingsWindow window(std::move(parts), l);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    processEvents();
    for (const int tab : {0, 2}) {
        for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(tab);
            window.setCurrentIndex(tab);
            processEvents();
            const auto sweep = ui::test::sweepKey(window.currentWidget(), key);
            EXPECT_TRUE(sweep.missed.empty()) << sweep.missed.front();
            EXPECT_GE(sweep.acted, 1);
        }
    }
}

// The tray's panel takes the keyboard as it opens, as a menu does: nothing is marked until Tab,
// Tab goes round its actions and its three icons (each ringed) and stays inside it, the ring
// stays on the action made again in its place, and Escape closes it.
TEST(TrayWidgetsTest, ThePanelTakesTheKeyboardWhenItOpens) {
    ui::test::application();
    CatalogLocalizer l;
    Calendar calendar;
    MenuBarPanelInputs in;
    in.state = AppState::watching;
    in.grantExpiresAt = Date::fromUnix(1'800'000'600);
    int ended = 0;
    ui::tray::MenuBarPanel* panelPointer = nullptr;
    ui::tray::MenuBarPanel::Host host;
    host.model = [&] { return MenuBarPanelModel::make(in, l, calendar); };
    host.act = [&](MenuBarPanelModel::Action) {
        ++ended;
        panelPointer->refresh();  // as the app does on every change it hears of
    };
    QWidget behind;  // the main window, which had the keyboard
    auto* behindButton = new QPushButton("Home", &behind);
    behind.show();
    behind.activateWindow();
    behindButton->setFocus();
    ui::tray::MenuBarPanel panel(std::move(host), l);
    panelPointer = &panel;
    panel.popUpNear(QRect(300, 0, 20, 20));
    processEvents();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &panel) << "the panel holds the keyboard";
    EXPECT_FALSE(panel.keyboardRing().ringed()) << "opened by a click: nothing marked yet";

    std::vector<QWidget*> stops;
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        processEvents();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        EXPECT_EQ(focused->window(), &panel) << "Tab stays in the panel";
        EXPECT_EQ(panel.keyboardRing().ringed(), focused);
        if (!stops.empty() && focused == stops.front()) break;
        stops.push_back(focused);
    }
    // Its actions (End Continue and the others of the state), then the three icons.
    ASSERT_GE(stops.size(), 4u);
    EXPECT_EQ(stops[stops.size() - 3]->objectName(), "ax.menubar.open");
    EXPECT_EQ(stops[stops.size() - 2]->objectName(), "ax.menubar.settings");
    EXPECT_EQ(stops[stops.size() - 1]->objectName(), "ax.menubar.quit");
    EXPECT_EQ(QApplication::focusWidget(), stops.front()) << "round again to the first";

    // The action pressed by the keyboard is made again with the panel; the ring stays in its
    // place.
    auto* first = qobject_cast<QPushButton*>(stops.front());
    ASSERT_TRUE(first);
    const QString name = first->objectName();
    QTest::keyClick(first, Qt::Key_Space);
    processEvents();
    EXPECT_EQ(ended, 1);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->objectName(), name);
    EXPECT_EQ(panel.keyboardRing().ringed(), focused);

    QTest::keyClick(focused, Qt::Key_Escape);
    processEvents();
    EXPECT_FALSE(panel.isVisible());
}

// A long Always on line and a long warning are shown whole: the panel is as tall as its lines.
TEST(TrayWidgetsTest, ThePanelHoldsItsLongestLines) {
    ui::test::application();
    CatalogLocalizer l;
    Calendar calendar;
    MenuBarPanelInputs in;
    in.alwaysOnLine =
        "Always on \u00B7 Social Media, Movies & TV, Games & Gaming, News & Media, "
        "Shopping, Sports, Adult, Gambling";
    in.health =
        "Lumivex can't read the text in your windows because your desktop's "
        "accessibility support is off. Turn on accessibility in your desktop's settings, "
        "then sign out and back in.";
    ui::tray::MenuBarPanel::Host host;
    host.model = [&] { return MenuBarPanelModel::make(in, l, calendar); };
    ui::tray::MenuBarPanel panel(std::move(host), l);
    panel.popUpNear(QRect(300, 0, 20, 20));
    processEvents();
    for (const char* name : {"ax.menubar.title", "ax.menubar.detail"}) {
        auto* label = panel.findChild<QLabel*>(name);
        ASSERT_TRUE(label);
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
        EXPECT_LE(label->mapTo(&panel, QPoint(0, label->height())).y(), panel.height()) << name;
        EXPECT_GE(label->mapTo(&panel, QPoint(0, 0)).y(), 0) << name;
    }
    panel.hide();
}

TEST(SettingsWidgetsTest, LoginRefusalPickerAndConfirmations) {
    ui::test::application();
    CatalogLocalizer l;
    MemoryLog log;
    MemoryDefaults defaults;
    MemoryLoginItem item;
    item.registerFailure = Error{30, "Read-only file system"};
    LumivexUpdater updater({}, log, {});
    double quiet = 0;
    int writes = 0;
    int deletedHistory = 0;
    DataTab::Inputs inputs;
    ui::settings::SettingsWindow::Parts parts;
    parts.general = std::make_unique<GeneralTab>(
        GeneralTab::Services{item, defaults, updater, [&] { return quiet; },
                             [&](double s) {
                                 quiet = s;
                                 ++writes;
                             }},
        l);
    parts.data = std::make_unique<DataTab>(DataTab::Actions{[&] {
                                                                ++deletedHistory;
                                                                inputs.outcomeRecords = 0;
                                                            },
                                                            {},
                                                            {},
                                                            {},
                                                            {}},
                                           l);
    parts.dataInputs = [&] { return inputs; };
    ui::settings::SettingsWindow window(std::move(parts), l);
    window.show();
    processEvents();
    EXPECT_EQ(window.width(), 640);
    EXPECT_GE(window.height(), 520);
    EXPECT_EQ(window.count(), 4);
    // Each tab carries its symbol, drawn by the app's own symbol painter in the tab text's colour.
    const QColor ink = window.palette().color(QPalette::WindowText);
    const QImage unknown = ui::symbolPixmap("no.such.symbol", ink, 16, 1).toImage();
    const char* symbols[] = {"gearshape", "lock.shield", "internaldrive", "info.circle"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(symbols[i]);
        ASSERT_FALSE(window.tabIcon(i).isNull());
        EXPECT_TRUE(ui::isKnownSymbol(symbols[i]));
        const QImage shown = window.tabIcon(i).pixmap(QSize(16, 16), 1).toImage();
        EXPECT_EQ(shown, ui::symbolIcon(symbols[i], ink).pixmap(QSize(16, 16), 1).toImage());
        EXPECT_NE(shown, unknown);
    }
    // Sized for its content: no tab opens scrolled.
    for (auto* scroll : window.findChildren<QScrollArea*>()) {
        window.setCurrentWidget(scroll);
        processEvents();
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0)
            << scroll->widget()->objectName().toStdString();
    }
    window.setCurrentIndex(0);
    // Tab goes from the tab bar to the page's controls: the scroll area holding them is no stop
    // of its own (it draws no focus ring).
    for (auto* stop : ui::test::focusStops(window.tabBar(), Qt::Key_Tab, 6)) {
        ASSERT_TRUE(stop);
        EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(stop)) << stop->metaObject()->className();
    }
    // The app's dark look, not the desktop's light dialog colours.
    EXPECT_LT(window.palette().color(QPalette::Window).lightnessF(), 0.2);
    EXPECT_GT(window.palette().color(QPalette::WindowText).lightnessF(), 0.8);

    auto* login = window.findChild<QCheckBox*>("ax.settings.login");
    ASSERT_TRUE(login);
    login->click();
    processEvents();
    login = window.findChild<QCheckBox*>("ax.settings.login");
    EXPECT_FALSE(login->isChecked());
    auto* error = window.findChild<QWidget*>("ax.settings.loginError");
    ASSERT_TRUE(error);
    processEvents();
    EXPECT_TRUE(error->isVisibleTo(&window));

    auto* updates = window.findChild<QCheckBox*>("ax.settings.updates");
    ASSERT_TRUE(updates);
    EXPECT_FALSE(updates->isEnabled());

    auto* picker = window.findChild<QComboBox*>("ax.settings.quiet");
    ASSERT_TRUE(picker);
    picker->setCurrentIndex(2);
    Q_EMIT picker->activated(2);
    processEvents();
    picker = window.findChild<QComboBox*>("ax.settings.quiet");
    Q_EMIT picker->activated(2);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(quiet, 300);

    window.setCurrentIndex(2);
    processEvents();
    inputs.outcomeRecords = 12;
    window.refresh();
    processEvents();
    auto* history = window.findChild<QPushButton*>("ax.settings.delete.0");
    ASSERT_TRUE(history);
    {
        // A delete's red reads at 4.5:1 on the group it sits in (Settings is dark at any hour).
        const QColor red = history->palette().color(QPalette::ButtonText);
        EXPECT_EQ(red, ui::settings::SettingsWindow::destructiveInk());
        const QImage shot = window.grab().toImage();
        const QColor group = shot.pixelColor(history->mapTo(&window, QPoint(1, 1)));
        EXPECT_LE(
            std::abs(group.lightness() - ui::settings::SettingsWindow::groupFill().lightness()), 2);
        EXPECT_GE(ui::test::contrastRatio(red, group), 4.5);
    }
    QTest::mouseClick(history, Qt::LeftButton);
    processEvents();
    EXPECT_FALSE(history->autoDefault());
    ASSERT_TRUE(window.confirmation());
    // The confirmation's default is Cancel: Return changes nothing.
    auto* cancel = window.confirmation()->findChild<QPushButton*>("ax.settings.cancel");
    ASSERT_TRUE(cancel);
    EXPECT_EQ(window.confirmation()->defaultButton(), cancel);
    EXPECT_LT(window.confirmation()->palette().color(QPalette::Window).lightnessF(), 0.2);
    EXPECT_EQ(window.confirmation()->escapeButton(), cancel);
    QTest::keyClick(window.confirmation(), Qt::Key_Return);
    processEvents();
    EXPECT_EQ(deletedHistory, 0);
    EXPECT_FALSE(window.confirmation());
    // Cancel changes nothing.
    history = window.findChild<QPushButton*>("ax.settings.delete.0");
    QTest::mouseClick(history, Qt::LeftButton);
    processEvents();
    ASSERT_TRUE(window.confirmation());
    QTest::mouseClick(window.confirmation()->findChild<QPushButton*>("ax.settings.cancel"),
                      Qt::LeftButton);
    processEvents();
    EXPECT_EQ(deletedHistory, 0);
    history = window.findChild<QPushButton*>("ax.settings.delete.0");
    QTest::mouseClick(history, Qt::LeftButton);
    processEvents();
    ASSERT_TRUE(window.confirmation());
    auto* confirm = window.confirmation()->findChild<QPushButton*>("ax.settings.confirm");
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm, Qt::LeftButton);
    processEvents();
    EXPECT_EQ(deletedHistory, 1);
}

// The ring's stroke and what lies just outside it, in the window's picture: the stroke stands
// out at 3:1 or more wherever it is drawn.
double ringContrast(QWidget& window, const ui::KeyboardRing& ring) {
    QWidget* control = ring.ringed();
    if (!control) return 0;
    const QImage shot = window.grab().toImage();
    const QRect r = ring.ringRect().translated(control->mapTo(&window, QPoint(0, 0)));
    double weakest = 100;
    // The middle of the left and right sides: the stroke (2 px wide, centred on the ring's
    // square) and a pixel clear of it outside.
    for (const auto& [on, off] :
         {std::pair{QPoint(r.left(), r.center().y()), QPoint(r.left() - 4, r.center().y())},
          std::pair{QPoint(r.right(), r.center().y()), QPoint(r.right() + 4, r.center().y())}}) {
        if (!shot.rect().contains(on) || !shot.rect().contains(off)) continue;
        weakest =
            std::min(weakest, ui::test::contrastRatio(shot.pixelColor(on), shot.pixelColor(off)));
    }
    return weakest;
}

// Every control of Settings the keyboard reaches wears the app's ring, and a click gives none:
// the tab bar (round its current tab), the check boxes, the drop-down and the Data tab's
// buttons; the ring follows the tab bar's arrows, and a control made again by a refresh keeps it.
TEST(SettingsWidgetsTest, TheKeyboardsPlaceWearsTheRingOnEveryControl) {
    ui::test::application();
    CatalogLocalizer l;
    MemoryLog log;
    MemoryDefaults defaults;
    MemoryLoginItem item;
    LumivexUpdater updater({}, log, {});
    double quiet = 0;
    DataTab::Inputs inputs;
    inputs.outcomeRecords = 3;
    inputs.dailyTotals = 2;
    ui::settings::SettingsWindow::Parts parts;
    parts.general = std::make_unique<GeneralTab>(
        GeneralTab::Services{item, defaults, updater, [&] { return quiet; },
                             [&](double s) { quiet = s; }},
        l);
    parts.data = std::make_unique<DataTab>(DataTab::Actions{{}, {}, {}, {}, {}}, l);
    parts.dataInputs = [&] { return inputs; };
    ui::settings::SettingsWindow window(std::move(parts), l);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    processEvents();
    const ui::KeyboardRing& ring = window.keyboardRing();
    EXPECT_FALSE(ring.ringed()) << "no control starts with the keyboard";

    // The window's activation may have put the keyboard on the tab bar, unmarked: Tab to it.
    window.tabBar()->clearFocus();
    window.tabBar()->setFocus(Qt::TabFocusReason);
    processEvents();
    ASSERT_EQ(ring.ringed(), window.tabBar());
    EXPECT_TRUE(window.tabBar()->tabRect(0).contains(ring.ringRect()));
    EXPECT_GE(ringContrast(window, ring), 3.0);
    QTest::keyClick(window.tabBar(), Qt::Key_Right);
    processEvents();
    EXPECT_TRUE(window.tabBar()->tabRect(1).contains(ring.ringRect())) << "it follows the arrows";
    QTest::keyClick(window.tabBar(), Qt::Key_Left);
    processEvents();

    // Tab through the General tab: each stop is ringed, the drop-down too.
    std::vector<std::string> ringed;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        processEvents();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        if (focused == window.tabBar()) break;
        EXPECT_EQ(ring.ringed(), focused) << focused->objectName().toStdString();
        EXPECT_GE(ringContrast(window, ring), 3.0) << focused->objectName().toStdString();
        ringed.push_back(focused->objectName().toStdString());
    }
    EXPECT_NE(std::find(ringed.begin(), ringed.end(), "ax.settings.login"), ringed.end());
    EXPECT_NE(std::find(ringed.begin(), ringed.end(), "ax.settings.quiet"), ringed.end());

    // Space on the focused check box: the tab is made again, and the ring stays on the box that
    // took its place.
    auto* login = window.findChild<QCheckBox*>("ax.settings.login");
    ASSERT_TRUE(login);
    login->setFocus(Qt::TabFocusReason);
    QTest::keyClick(login, Qt::Key_Space);
    processEvents();
    login = window.findChild<QCheckBox*>("ax.settings.login");
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->isChecked());
    EXPECT_EQ(ring.ringed(), login);
    EXPECT_TRUE(login->hasFocus());

    // A click gives the keyboard no ring.
    QTest::mouseClick(window.findChild<QCheckBox*>("ax.settings.sound"), Qt::LeftButton);
    processEvents();
    EXPECT_FALSE(ring.ringed());

    // The Data tab's buttons.
    window.setCurrentIndex(2);
    processEvents();
    auto* history = window.findChild<QPushButton*>("ax.settings.delete.0");
    ASSERT_TRUE(history);
    history->clearFocus();
    history->setFocus(Qt::TabFocusReason);
    processEvents();
    EXPECT_EQ(ring.ringed(), history);
    EXPECT_GE(ringContrast(window, ring), 3.0);
}

// The window opens wholly on screen, over the main window where there is room.
TEST(SettingsWidgetsTest, TheWindowOpensWhollyOnScreen) {
    using W = ui::settings::SettingsWindow;
    const QRect screen(0, 0, 1440, 900);
    const QSize size(640, 552);
    struct Case {
        const char* name;
        QRect near;
        QRect available;
        QRect expected;
    };
    const Case cases[] = {
        {"centred on the main window", QRect(160, 70, 1120, 760), screen,
         QRect(QPoint(400, 174), size)},
        {"the main window low on the screen", QRect(160, 500, 1120, 760), screen,
         QRect(QPoint(400, 348), size)},
        {"no main window", QRect(), screen, QRect(QPoint(400, 174), size)},
        {"a screen with a panel at its top", QRect(), QRect(0, 30, 1440, 870),
         QRect(QPoint(400, 189), size)},
        {"a screen smaller than the window", QRect(), QRect(0, 0, 600, 400),
         QRect(QPoint(0, 0), size)},
    };
    for (const auto& c : cases) {
        const QRect r = W::placement(size, c.available, c.near);
        EXPECT_EQ(r, c.expected) << c.name;
        if (c.available.width() >= size.width()) {
            EXPECT_TRUE(c.available.contains(r)) << c.name;
        }
    }
}

// The Access tab draws onboarding's permission rows (settings density) with its own texts.
TEST(SettingsWidgetsTest, AccessRowsAreThePermissionRowsAndOpenTheirSettings) {
    ui::test::application();
    CatalogLocalizer l;
    ManualLoop loop;
    LoopWorkQueues queues(loop);
    MemoryDefaults defaults;
    PermissionCoordinator::Functions f;
    f.screenProbe = [] { return PermissionState::granted(); };
    PermissionCoordinator coordinator(loop, queues, defaults, l, f);
    bool trusted = false;
    int accessibilityOpened = 0;
    ui::settings::SettingsWindow::Parts parts;
    parts.access = std::make_unique<AccessTab>(AccessTab::Services{coordinator,
                                                                   loop,
                                                                   [&] { return trusted; },
                                                                   [&] {
                                                                       ++accessibilityOpened;
                                                                       return false;
                                                                   },
                                                                   {},
                                                                   {}},
                                               l);
    AccessTab* tab = parts.access.get();
    ui::settings::SettingsWindow window(std::move(parts), l);
    window.show();
    window.setCurrentIndex(1);
    processEvents();
    loop.runUntilIdle();  // the Screen Recording check the tab asks for when shown
    processEvents();

    using Row = ui::onboarding::PermissionRow;
    const auto findRows = [&window] {
        std::vector<Row*> rows;
        for (const char* name : {"ax.settings.accessibility", "ax.settings.screenRecording"}) {
            if (auto* w = window.findChild<QWidget*>(name)) rows.push_back(static_cast<Row*>(w));
        }
        return rows;
    };
    auto rows = findRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->row().name, "Accessibility");
    EXPECT_EQ(rows[0]->form(), Row::Form::settingsButton);
    EXPECT_EQ(rows[1]->row().name, "Screen capture");
    EXPECT_EQ(rows[1]->form(), Row::Form::on);

    const auto shown = [&window](const std::string& text) {
        for (auto* label : window.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&window) && label->text().toStdString() == text) return true;
        }
        return false;
    };
    EXPECT_TRUE(shown(onboarding::audioNote(l)));

    QTest::mouseClick(rows[0]->settingsButton(), Qt::LeftButton);
    processEvents();
    EXPECT_EQ(accessibilityOpened, 1);
    ASSERT_TRUE(tab->settingsFailure());
    EXPECT_TRUE(shown(*tab->settingsFailure()));
    EXPECT_FALSE(shown(onboarding::audioNote(l)));

    trusted = true;
    tab->trustChanged();
    processEvents();
    rows = findRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->form(), Row::Form::on);
}

TEST(ChipWidgetsTest, PanelNeverTakesFocusAndForwardsClicks) {
    ui::test::application();
    ManualLoop loop(Date::fromUnix(1'800'000'000));
    CatalogLocalizer l;
    MemoryLog log;
    int activated = 0;
    int skipped = 0;
    ui::chip::FocusChipPanel* panel = nullptr;
    FocusChipController chip(
        loop, l, log, [&](FocusChipController& c, const ChipPlacement& p, double band) {
            auto made = std::make_unique<ui::chip::FocusChipPanel>(c, loop, p, band);
            panel = made.get();
            made->show();
            return made;
        });
    const FocusChipSnapshot rest{loop.now(), FocusChipInterval::rest(loop.now() + 300), 1, 4};
    chip.show(rest, std::nullopt, ChipScreen{Rect{0, 0, 1512, 982}, Rect{663, 0, 185, 32}},
              std::nullopt, {[&] { ++activated; }, [&] { ++skipped; }, {}});
    ASSERT_TRUE(panel);
    processEvents();
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(panel->geometry(), QRect(832, 0, 256, 32));
    const QImage image = panel->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(Qt::black));
    // The window is shaped to the tab, so a desktop without a compositor shows no black block
    // beside it: inside the tab is in the shape, the panel's clear far side is not.
    const QRect chipRect = panel->chipRect().toAlignedRect();
    ASSERT_FALSE(panel->mask().isEmpty());
    EXPECT_TRUE(panel->mask().contains(chipRect.center()));
    EXPECT_LT(chipRect.width(), panel->width());
    EXPECT_FALSE(panel->mask().contains(QPoint(panel->width() - 2, 2)));

    EXPECT_TRUE(panel->extraButtonRect().isEmpty());
    panel->setHovering(true);
    const QRectF skip = panel->extraButtonRect();
    ASSERT_FALSE(skip.isEmpty());
    QTest::mouseClick(panel, Qt::LeftButton, {}, skip.center().toPoint());
    EXPECT_EQ(skipped, 1);
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(40, 16));
    EXPECT_EQ(activated, 1);
    chip.hide();
}

// A compact grant or hold draws its category's own symbol: its shape follows the category, and it
// is the symbol the painter draws for that category, not a disc in its colour.
TEST(ChipWidgetsTest, ACompactCountdownDrawsItsCategorysSymbol) {
    ui::test::application();
    ManualLoop loop(Date::fromUnix(1'800'000'000));
    CatalogLocalizer l;
    MemoryLog log;
    ui::chip::FocusChipPanel* panel = nullptr;
    FocusChipController chip(
        loop, l, log, [&](FocusChipController& c, const ChipPlacement& p, double band) {
            auto made = std::make_unique<ui::chip::FocusChipPanel>(c, loop, p, band);
            panel = made.get();
            made->show();
            return made;
        });
    const ChipScreen screen{Rect{0, 0, 1512, 982}, Rect{663, 0, 185, 32}};
    // Where the icon shows the category's colour, as a mask.
    const auto iconMask = [&](const std::string& category,
                              NotchCountdown::Granularity granularity) {
        NotchCountdown countdown{"Continuing", category, category, 600, 0, loop.now(), granularity};
        chip.show(std::nullopt, countdown, screen, std::nullopt, {});
        loop.advance(4);  // past the first 3 s of the full line
        processEvents();
        const QRectF box = panel->countdownIconRect();
        EXPECT_FALSE(box.isEmpty()) << category;
        const QImage shown = panel->grab(box.toAlignedRect()).toImage();
        QImage expected(shown.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::black);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            ui::paintSymbol(p, Theme::categoryIcon(category),
                            box.translated(-box.toAlignedRect().topLeft()),
                            ui::resolve(Theme::categoryColor(category), Theme::Appearance::dark));
        }
        std::vector<bool> mask;
        int mismatches = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const bool inked = qGray(shown.pixel(x, y)) > 40;
                mask.push_back(inked);
                mismatches += inked != (qGray(expected.pixel(x, y)) > 40);
            }
        }
        if (granularity == NotchCountdown::Granularity::seconds) {
            EXPECT_LT(mismatches, shown.width() * shown.height() / 20) << category;
        }
        return mask;
    };
    const auto shopping = iconMask("Shopping", NotchCountdown::Granularity::seconds);
    const auto gambling = iconMask("Gambling", NotchCountdown::Granularity::seconds);
    EXPECT_NE(shopping, gambling);
    // A hold's icon carries the lock badge over its lower corner.
    EXPECT_NE(iconMask("Shopping", NotchCountdown::Granularity::minutes), shopping);
    chip.hide();
}

// The chip's texts are set in points that are pixels here: "Waiting" at 13 points is as wide as
// the system face at 13 pixels draws it.
TEST(ChipWidgetsTest, TheChipsTextIsSetInDesignPoints) {
    ui::test::application();
    ManualLoop loop(Date::fromUnix(1'800'000'000));
    CatalogLocalizer l;
    MemoryLog log;
    ui::chip::FocusChipPanel* panel = nullptr;
    FocusChipController chip(
        loop, l, log, [&](FocusChipController& c, const ChipPlacement& p, double band) {
            auto made = std::make_unique<ui::chip::FocusChipPanel>(c, loop, p, band);
            panel = made.get();
            made->show();
            return made;
        });
    const FocusChipSnapshot waiting{loop.now(), FocusChipInterval::waiting(), 1, 4};
    chip.show(waiting, std::nullopt, ChipScreen{Rect{0, 0, 1512, 982}, Rect{663, 0, 185, 32}},
              std::nullopt, {});
    loop.advance(4);  // past the start announcement
    processEvents();
    ASSERT_TRUE(panel);
    const QImage image = panel->grab().toImage();
    int first = image.width();
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) > 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    QFont face;
    face.setPixelSize(13);
    face.setWeight(QFont::DemiBold);
    const double expected = QFontMetricsF(face).horizontalAdvance("Waiting");
    EXPECT_NEAR(last - first + 1, expected, expected * 0.15);
    chip.hide();
}

}  // namespace
}  // namespace lumivex
