#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "lumivex/platform/LoginItem.h"
#include "lumivex/platform/Logs.h"
#include "lumivex/platform/ManualLoop.h"
#include "lumivex/platform/UserDefaults.h"
#include "lumivex/platform/WorkQueue.h"
#include "lumivex/present/chip/FocusChipController.h"
#include "lumivex/present/tray/MenuBarPanelModel.h"
#include "lumivex/ui/chip/FocusChipPanel.h"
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
    EXPECT_EQ(window.size(), QSize(640, 520));
    EXPECT_EQ(window.count(), 4);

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
    QTest::mouseClick(history, Qt::LeftButton);
    processEvents();
    ASSERT_TRUE(window.confirmation());
    // Cancel changes nothing.
    for (auto* b : window.confirmation()->buttons()) {
        if (window.confirmation()->buttonRole(b) == QMessageBox::RejectRole) {
            QTest::mouseClick(b, Qt::LeftButton);
            break;
        }
    }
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

    QTest::mouseClick(rows[0]->settingsButton(), Qt::LeftButton);
    processEvents();
    EXPECT_EQ(accessibilityOpened, 1);
    ASSERT_TRUE(tab->settingsFailure());
    bool failureShown = false;
    for (auto* label : window.findChildren<QLabel*>()) {
        failureShown |=
            label->isVisibleTo(&window) && label->text().toStdString() == *tab->settingsFailure();
    }
    EXPECT_TRUE(failureShown);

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

}  // namespace
}  // namespace lumivex
