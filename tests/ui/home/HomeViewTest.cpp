#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QAbstractScrollArea>
#include <QAction>
#include <QCursor>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

#include "lumivex/present/launcher/LauncherModel.h"
#include "lumivex/theme/SkyLayout.h"
#include "lumivex/theme/SkyLook.h"
#include "lumivex/ui/home/HomeBanners.h"
#include "lumivex/ui/home/HomeCaption.h"
#include "lumivex/ui/home/HomeCorners.h"
#include "lumivex/ui/home/HomeMoon.h"
#include "lumivex/ui/home/HomeView.h"
#include "lumivex/ui/look/BalancedLabel.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/sky/HeroSkyView.h"
#include "present/home/HomeFixture.h"
#include "ui/StrokeContrast.h"
#include "ui/UiTestSupport.h"

namespace lumivex::testing {
namespace {

class HomeViewTest : public HomeTest {
  protected:
    HomeViewTest() { ui::test::application(); }
    ~HomeViewTest() override { view.reset(); }

    ui::HomeView& show(ui::HomeView::Options options = {}, bool reduceMotion = true) {
        make();
        options.allowGl = false;
        options.hour = [] { return 12.0; };
        view = std::make_unique<ui::HomeView>(*model, loop, localizer, std::move(options));
        ui::setReduceMotion(view.get(), reduceMotion);
        view->resize(1200, 800);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ui::test::processEvents();
        return *view;
    }

    void setState(const std::function<void(home::HomeState&)>& change) {
        auto s = model->state();
        change(s);
        model->setState(s);
        ui::test::processEvents();
    }

    std::unique_ptr<ui::HomeView> view;
};

TEST_F(HomeViewTest, AShownWindowIsVisibleAndAHiddenOnePausesTheSky) {
    auto& v = show();
    EXPECT_TRUE(model->windowVisible());
    EXPECT_FALSE(v.skyInputs().paused);
    v.hide();
    ui::test::processEvents();
    EXPECT_FALSE(model->windowVisible());
    EXPECT_TRUE(model->skyPaused());
    v.show();
    ui::test::processEvents();
    EXPECT_TRUE(model->windowVisible());
}

TEST_F(HomeViewTest, TheMoonTakesClicksInsideItsCircleOnly) {
    auto& v = show();
    auto* moon = v.moonTarget();
    const QRect r = moon->rect();
    // The bounding square's corner lies outside the circle.
    QTest::mouseClick(
        v.childAt(moon->mapTo(&v, QPoint(2, 2))) ? v.childAt(moon->mapTo(&v, QPoint(2, 2))) : &v,
        Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(model->launcherOpen());
    QTest::mouseClick(moon, Qt::LeftButton, {}, r.center());
    EXPECT_TRUE(model->launcherOpen());
    EXPECT_FALSE(v.moonRings()->focusRingShown()) << "a click never rings the moon";
    QTest::mouseClick(moon, Qt::LeftButton, {}, moon->rect().center());
    EXPECT_FALSE(model->launcherOpen());
}

// A resize or a maximise alone, with nothing else of Home changing, takes the sky's moon, the
// moon's button and the launcher to the new size at once: a click on the moon as drawn opens
// the launcher, from the window's minimum to a 4K screen and back.
TEST_F(HomeViewTest, TheMoonAsDrawnAndItsButtonFollowEveryResize) {
    std::vector<QSize> placed;
    ui::HomeView::Options options;
    options.makeLauncher = [](QWidget* parent) {
        auto* launcher = new QWidget(parent);
        launcher->resize(300, 200);
        return launcher;
    };
    options.placeLauncher = [&placed](QWidget*, QSize area) { placed.push_back(area); };
    auto& v = show(std::move(options));
    for (const QSize size : {QSize(760, 600), QSize(1900, 1040), QSize(3840, 2160),
                             QSize(1120, 760), QSize(760, 600)}) {
        SCOPED_TRACE(size.width());
        placed.clear();
        v.resize(size);
        ui::test::processEvents();
        ASSERT_TRUE(v.skyInputs().pane.has_value());
        EXPECT_EQ(*v.skyInputs().pane, Rect(0, 0, size.width(), size.height()))
            << "the sky lays its scene out in the new size";
        const Rect drawn = HeroSky::moonRect({double(size.width()), double(size.height())},
                                             v.skyInputs().open, 0, 0);
        const QPoint centre(int((drawn.minX() + drawn.maxX()) / 2),
                            int((drawn.minY() + drawn.maxY()) / 2));
        EXPECT_LE((v.moonRect().center() - centre).manhattanLength(), 2)
            << "the button lies on the drawn moon";
        ASSERT_FALSE(placed.empty());
        EXPECT_EQ(placed.back(), size) << "the launcher is placed in the new size";
        QWidget* hit = v.childAt(centre);
        ASSERT_EQ(hit, v.moonTarget()) << "a click on the drawn moon meets its button";
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&v, centre));
        EXPECT_TRUE(model->launcherOpen());
        model->closeLauncher(false);
        ui::test::processEvents();
    }
}

TEST_F(HomeViewTest, KeyboardFocusRingsTheMoonAndSpaceTogglesTheLauncher) {
    auto& v = show();
    auto* moon = v.moonTarget();
    // The moon holds the focus as Home shows, without a ring; Tab brings it back with one.
    EXPECT_EQ(QApplication::focusWidget(), moon);
    EXPECT_FALSE(v.moonRings()->focusRingShown());
    moon->clearFocus();
    moon->setFocus(Qt::TabFocusReason);
    ui::test::processEvents();
    EXPECT_TRUE(v.moonRings()->focusRingShown());
    QTest::keyClick(moon, Qt::Key_Space);
    EXPECT_TRUE(model->launcherOpen());
    EXPECT_TRUE(model->openedFromKeyboard());
    QTest::keyClick(moon, Qt::Key_Return);
    EXPECT_FALSE(model->launcherOpen());
}

// The launcher fades out when a Focus starts instead of vanishing, and the keyboard focus it
// held goes back to the moon, unringed, rather than on to the Rules corner.
TEST_F(HomeViewTest, AClosingLauncherFadesAndHandsItsFocusToTheMoon) {
    QPointer<QLineEdit> field;
    ui::HomeView::Options options;
    options.makeLauncher = [&field](QWidget* parent) {
        auto* launcher = new QWidget(parent);
        launcher->resize(300, 200);
        field = new QLineEdit(launcher);
        return launcher;
    };
    auto& v = show(std::move(options));
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    QWidget* launcher = field->parentWidget();
    EXPECT_FALSE(launcher->isVisible());

    QTest::mouseClick(v.moonTarget(), Qt::LeftButton, {}, v.moonTarget()->rect().center());
    ASSERT_TRUE(model->launcherOpen());
    loop.advance(1);
    ASSERT_TRUE(launcher->isVisible());
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());

    setState([](home::HomeState& s) { s.state = AppState::watching; });
    EXPECT_FALSE(model->launcherOpen());
    EXPECT_TRUE(launcher->isVisible()) << "still fading out";
    EXPECT_TRUE(launcher->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(v.moonTarget()->hasFocus());
    EXPECT_FALSE(v.moonTarget()->keyboardFocused());
    EXPECT_FALSE(v.moonRings()->focusRingShown());
    EXPECT_FALSE(v.rulesCorner()->hasFocus());
    loop.advance(1);
    EXPECT_FALSE(launcher->isVisible());
}

// The launcher's rows can arrive after Home placed it (a start whose modes come late, a restart
// after the display came back): it is placed again at its new size, hidden or open, and never
// opens squeezed to what it held before.
TEST_F(HomeViewTest, TheLauncherIsPlacedAgainWhenItsContentGrows) {
    QPointer<QWidget> launcher;
    int placements = 0;
    ui::HomeView::Options options;
    options.makeLauncher = [&launcher](QWidget* parent) {
        launcher = new QWidget(parent);
        auto* rows = new QVBoxLayout(launcher);
        rows->addWidget(new QLabel(QStringLiteral("Edit modes"), launcher));
        return launcher.data();
    };
    options.placeLauncher = [&placements](QWidget* column, QSize) {
        ++placements;
        column->adjustSize();
        column->move(20, 20);
    };
    auto addRows = [&launcher](int n) {
        for (int i = 0; i < n; ++i) {
            auto* row = new QLabel(QStringLiteral("Mode %1").arg(i), launcher);
            row->setFixedHeight(40);
            static_cast<QVBoxLayout*>(launcher->layout())->insertWidget(0, row);
        }
    };
    auto& v = show(std::move(options));
    ASSERT_TRUE(launcher);
    ASSERT_FALSE(launcher->isVisible());

    addRows(3);
    ui::test::processEvents();
    EXPECT_GE(launcher->height(), 3 * 40) << "placed again while hidden";

    QTest::mouseClick(v.moonTarget(), Qt::LeftButton, {}, v.moonTarget()->rect().center());
    ASSERT_TRUE(model->launcherOpen());
    loop.advance(1);
    ASSERT_TRUE(launcher->isVisible());
    addRows(2);
    ui::test::processEvents();
    EXPECT_GE(launcher->height(), 5 * 40) << "placed again while open";
    EXPECT_EQ(launcher->height(), launcher->sizeHint().height());

    // A placement that changes nothing asks for no other.
    const int settled = placements;
    ui::test::processEvents();
    ui::test::processEvents();
    EXPECT_EQ(placements, settled);
}

// A corner wears the moon's ring for keyboard focus, never for focus the window hands it when it
// becomes active or a click gives it.
TEST_F(HomeViewTest, ACornerDrawsItsRingForKeyboardFocusOnly) {
    auto& v = show();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    loop.advance(1);  // the corners have faded in
    auto* corner = v.reviewCorner();
    ASSERT_EQ(corner->opacity(), 1);
    const QImage plain = corner->grab().toImage();
    for (const Qt::FocusReason reason :
         {Qt::ActiveWindowFocusReason, Qt::MouseFocusReason, Qt::OtherFocusReason}) {
        corner->setFocus(reason);
        ASSERT_TRUE(corner->hasFocus());
        EXPECT_EQ(corner->grab().toImage(), plain) << reason;
        v.moonTarget()->setFocus(Qt::OtherFocusReason);
    }
    corner->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(corner->keyboardFocused());
    const QImage tabbed = corner->grab().toImage();
    EXPECT_NE(tabbed, plain);
    // A ring, as the moon's: the disc's middle stays as it was, its edge is drawn.
    EXPECT_EQ(tabbed.pixelColor(tabbed.width() / 2, 6), plain.pixelColor(plain.width() / 2, 6));
    EXPECT_NE(tabbed.pixelColor(tabbed.width() / 2, 1), plain.pixelColor(plain.width() / 2, 1));
    // The window going inactive and active again keeps the mark of keyboard focus.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(corner, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(corner, &in);
    EXPECT_EQ(corner->grab().toImage(), tabbed);
}

// Content inside the launcher that fades on its own (the idle content giving way to the running
// readout) is still drawn while the launcher itself fades.
TEST_F(HomeViewTest, ContentFadingInsideTheLauncherIsDrawnWhileTheLauncherFades) {
    QPointer<QWidget> inner;
    ui::HomeView::Options options;
    options.makeLauncher = [&inner](QWidget* parent) {
        auto* launcher = new QWidget(parent);
        launcher->resize(200, 200);
        inner = new QWidget(launcher);
        inner->setGeometry(50, 50, 100, 100);
        inner->setAutoFillBackground(true);
        QPalette red = inner->palette();
        red.setColor(QPalette::Window, Qt::red);
        inner->setPalette(red);
        auto* own = new QGraphicsOpacityEffect(inner);
        own->setOpacity(0.9);
        inner->setGraphicsEffect(own);
        return launcher;
    };
    options.placeLauncher = [](QWidget* launcher, QSize) { launcher->move(700, 300); };
    auto& v = show(std::move(options));
    model->openLauncher();
    loop.advance(0.14);  // half way in
    ASSERT_GT(model->motion().launcherOpacity(), 0.2);
    ASSERT_LT(model->motion().launcherOpacity(), 0.8);
    const QColor c = v.grab().toImage().pixelColor(800, 400);
    EXPECT_GT(c.red(), c.blue() + 40) << "the inner content shows through the launcher's fade";
}

TEST_F(HomeViewTest, EscapeLeavesReviewAndRulesClosesOnAClickOutsideItsCard) {
    auto& v = show();
    QTest::mouseClick(v.reviewCorner(), Qt::LeftButton);
    EXPECT_TRUE(model->review());
    EXPECT_TRUE(v.reviewCorner()->lit());
    EXPECT_FALSE(v.moonTarget()->isVisible()) << "no moon button while Review shows";
    QTest::keyClick(&v, Qt::Key_Escape);
    EXPECT_FALSE(model->review());

    QTest::mouseClick(v.rulesCorner(), Qt::LeftButton);
    ui::test::processEvents();
    ASSERT_NE(v.rulesPanel(), nullptr);
    EXPECT_EQ(v.rulesPanel()->objectName(), "ax.panel.rules");
    auto* panel = v.rulesPanel();
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->rect().center());
    EXPECT_TRUE(model->rulesOpen()) << "a click inside the card keeps it";
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(model->rulesOpen());
}

// The open Rules panel keeps the keyboard: Tab and Shift+Tab go round its own controls, the form
// scrolled to each, never to Home's controls under it, whose places cannot be seen; closed, it
// hands the keyboard back to the Rules corner.
TEST_F(HomeViewTest, TabStaysInTheOpenRulesPanel) {
    std::vector<QLineEdit*> fields;
    QScrollArea* form = nullptr;
    ui::HomeView::Options options;
    options.makeRulesView = [&](QWidget* parent) {
        // A form taller than the card, in a scrolling area, as the Rules view is.
        auto* view = new QWidget(parent);
        auto* layout = new QVBoxLayout(view);
        form = new QScrollArea(view);
        form->setFocusPolicy(Qt::NoFocus);
        form->setWidgetResizable(true);
        auto* inner = new QWidget;
        auto* rows = new QVBoxLayout(inner);
        for (int i = 0; i < 24; ++i) {
            auto* field = new QLineEdit(inner);
            field->setMinimumHeight(60);
            rows->addWidget(field);
            fields.push_back(field);
        }
        form->setWidget(inner);
        layout->addWidget(form);
        return view;
    };
    auto& v = show(std::move(options));
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    v.rulesCorner()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(v.rulesCorner(), Qt::Key_Return);
    ui::test::processEvents();
    ASSERT_TRUE(model->rulesOpen());
    ASSERT_NE(v.rulesPanel(), nullptr);
    ASSERT_EQ(fields.size(), 24u);
    const auto inView = [&](QWidget* w) {
        const QRect place(w->mapTo(form->viewport(), QPoint()), w->size());
        return form->viewport()->rect().contains(place);
    };
    ASSERT_FALSE(inView(fields.back())) << "the form is taller than its card";

    // Each press lands on the next field (the previous one with Shift), in view as it lands.
    const auto press = [&](Qt::Key key, QWidget* expected, int count) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        QTest::keyClick(focused, key);
        ASSERT_EQ(QApplication::focusWidget(), expected) << key << " " << count;
        EXPECT_TRUE(inView(expected)) << key << " " << count;
    };
    v.rulesCorner()->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 0; i <= fields.size(); ++i)
        press(Qt::Key_Tab, fields[i % fields.size()], int(i) + 1);
    press(Qt::Key_Backtab, fields.back(), 1);
    press(Qt::Key_Backtab, fields[fields.size() - 2], 2);
    press(Qt::Key_Tab, fields.back(), 26);
    press(Qt::Key_Tab, fields[0], 27);

    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ui::test::processEvents();
    EXPECT_FALSE(model->rulesOpen());
    EXPECT_EQ(QApplication::focusWidget(), v.rulesCorner());
    EXPECT_TRUE(v.rulesCorner()->keyboardFocused()) << "its ring shows";
    EXPECT_EQ(ui::test::focusStops(v.rulesCorner(), Qt::Key_Tab, 1),
              std::vector<QWidget*>{v.moonTarget()})
        << "Home's order again";
}

// Rules keep the look they were made in when Home's look changes under them (Review opening or
// closing, the sky's hour): its fill stays the one its texts' inks were set for.
TEST_F(HomeViewTest, RulesKeepTheirLookWhenHomesLookChangesUnderThem) {
    auto& v = show();
    QTest::mouseClick(v.rulesCorner(), Qt::LeftButton);
    ui::test::processEvents();
    ASSERT_NE(v.rulesPanel(), nullptr);
    QWidget* panel = v.rulesPanel();
    const auto madeIn = ui::appearanceOf(panel);

    // Home takes the other look, as it does when Review closes at noon.
    const auto other =
        madeIn == Theme::Appearance::dark ? Theme::Appearance::light : Theme::Appearance::dark;
    ui::setAppearance(&v, other);
    ui::test::processEvents();
    ASSERT_EQ(v.rulesPanel(), panel);
    EXPECT_EQ(ui::appearanceOf(panel), madeIn)
        << "the panel's inks were set in the look it was made in";
}

// The widget draws the model's animations at the loop's time, frame by frame.
TEST_F(HomeViewTest, CornersHintAndRulesPanelDrawTheirAnimations) {
    defaults.setBool(launcher::LauncherModel::kLauncherOpenedKey, true);
    auto& v = show();
    auto frame = [&](double seconds) { loop.advance(seconds); };
    frame(0.1);
    EXPECT_GT(v.gear()->opacity(), 0);
    EXPECT_LT(v.gear()->opacity(), 1) << "the corners are still fading in";
    frame(1);
    EXPECT_EQ(v.rulesCorner()->opacity(), 1);

    // Text drawn where the moon line lies: pixels far from the sky at the start of their row.
    auto ink = [&] {
        const QRect r = v.moonHintLine()->geometry().translated(v.column()->pos());
        const QImage image = v.grab(r).toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(0, y))) > 40;
        return n;
    };
    const int line = ink();
    EXPECT_GT(line, 20) << "the lit-days line";
    model->moon().setHovered(true);
    frame(0.2);
    EXPECT_TRUE(v.moonHintLine()->isVisible());
    EXPECT_GT(ink(), 20) << "the hint is drawn in its place";
    QTest::mouseClick(v.rulesCorner(), Qt::LeftButton);
    frame(0.6);
    ASSERT_NE(v.rulesPanel(), nullptr);
    model->closeRules();
    ui::test::processEvents();
    ASSERT_NE(v.rulesPanel(), nullptr) << "drawn while it leaves";
    EXPECT_TRUE(v.rulesPanel()->testAttribute(Qt::WA_TransparentForMouseEvents));
    frame(0.3);
    ui::test::processEvents();
    EXPECT_EQ(v.rulesPanel(), nullptr);
}

// The pointer rests on the moon while the Rules panel comes and goes over it: as the panel leaves,
// the pointer is handed back to the moon, whose hover redraws Home while the panel's widgets are
// still whole.
TEST_F(HomeViewTest, RulesClosedOverTheMoonHandTheHoverBackToTheMoon) {
    ui::HomeView::Options options;
    options.makeRulesView = [](QWidget* parent) {
        // A deep tree of controls that fills the card, as the Rules view does.
        auto* view = new QWidget(parent);
        auto* grid = new QGridLayout(view);
        for (int row = 0; row < 12; ++row) {
            for (int column = 0; column < 6; ++column) {
                auto* cell = new QWidget(view);
                auto* inner = new QVBoxLayout(cell);
                inner->setContentsMargins(0, 0, 0, 0);
                inner->addWidget(new QLineEdit(cell));
                grid->addWidget(cell, row, column);
            }
        }
        return view;
    };
    defaults.setBool(launcher::LauncherModel::kLauncherOpenedKey, true);  // the moon stays in place
    auto& v = show(std::move(options));
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            loop.advance(0.1);
            ui::test::processEvents();
        }
    };
    const QPoint onMoon = v.mapToGlobal(v.moonRect().center());
    QCursor::setPos(onMoon);
    ui::test::processEvents();
    ASSERT_TRUE(model->moon().hovered());

    for (int round = 0; round < 2; ++round) {
        model->openRules();
        frames(8);
        ASSERT_NE(v.rulesPanel(), nullptr);
        ASSERT_NE(v.rulesPanel()->childAt(v.rulesPanel()->mapFromGlobal(QCursor::pos())), nullptr)
            << "the pointer lies over the panel's controls";
        // The hand rests, but not quite still: the pointer last moved over the panel's controls.
        QCursor::setPos(onMoon + QPoint(round + 1, 1));
        ui::test::processEvents();
        EXPECT_FALSE(model->moon().hovered()) << "the panel covers the moon";

        QTest::keyClick(&v, Qt::Key_Escape);
        EXPECT_FALSE(model->rulesOpen());
        frames(8);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::test::processEvents();
        EXPECT_EQ(v.rulesPanel(), nullptr);
        EXPECT_EQ(v.findChild<QWidget*>("ax.panel.rules"), nullptr) << "gone from Home";
        EXPECT_EQ(v.childAt(v.mapFromGlobal(onMoon)), v.moonTarget());
        QCursor::setPos(onMoon);
        ui::test::processEvents();
        EXPECT_TRUE(model->moon().hovered()) << "the moon under the pointer is hovered again";
    }
}

TEST_F(HomeViewTest, BannerTextsArePlainAndEndContinueEndsOnlyTheGrant) {
    show();
    setState([&](home::HomeState& s) {
        s.state = AppState::watching;
        s.notice = "<b>Rules & modes</b>";
        s.intentionalUseEndsAt = loop.now() + 300;
    });
    auto labels = view->banners()->findChildren<QLabel*>();
    bool found = false;
    for (auto* label : labels) {
        if (label->text() == "<b>Rules & modes</b>") {
            found = true;
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    EXPECT_TRUE(found);
    QPushButton* end = nullptr;
    for (auto* b : view->banners()->findChildren<QPushButton*>())
        if (b->text() == "End Continue") end = b;
    ASSERT_NE(end, nullptr);
    // Tab reaches the banner's button from the moon without stopping on the scroll area that
    // holds the banners (it draws no focus ring).
    const auto stops = ui::test::focusStops(view->moonTarget(), Qt::Key_Tab, 12);
    EXPECT_TRUE(std::find(stops.begin(), stops.end(), end) != stops.end());
    for (auto* stop : stops) {
        ASSERT_TRUE(stop);
        EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(stop)) << stop->metaObject()->className();
    }
    QTest::mouseClick(end, Qt::LeftButton);
    EXPECT_EQ(port.grantsEnded, 1);
}

// A banner's words read whatever sky is behind its card, the noon sky's mid-blue or a lit cloud
// at night: each kind's card stands on the panels' sheet, its tint alone would let the sky
// through (and the accessibility card, with no sheet under it, was drawn black).
TEST_F(HomeViewTest, BannerWordsReadOverTheSkyAtNoonAndAtNight) {
    make();
    using home::BannerKind;
    using home::BannerTone;
    struct Case {
        BannerKind kind;
        BannerTone tone;
        Theme::ThemeColor ink;
    };
    const Case cases[] = {
        {BannerKind::accessibility, BannerTone::quiet, Theme::textSec},
        {BannerKind::notice, BannerTone::calm, Theme::moveCore},
        {BannerKind::notice, BannerTone::warning, Theme::sandCore},
        {BannerKind::lostAccess, BannerTone::warning, Theme::sandCore},
        {BannerKind::health, BannerTone::warning, Theme::sandCore},
        {BannerKind::capability, BannerTone::warning, Theme::sandCore},
    };
    for (const double hour : {12.0, 22.0}) {
        const HeroSky::Look look = HeroSky::look(hour);
        const bool day = HeroSky::isLight(look);
        const auto appearance = day ? Theme::Appearance::light : Theme::Appearance::dark;
        const auto& lit = look.palette.cloudLit;
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "hour " << hour << ", kind " << int(c.kind)
                                              << ", tone " << int(c.tone));
            QWidget sky;
            sky.setFixedSize(620, 160);
            sky.setAutoFillBackground(true);
            QPalette palette = sky.palette();
            palette.setColor(QPalette::Window,
                             day ? ui::toQColor(look.zenithHex)
                                 : QColor(QColor::fromRgbF(lit[0], lit[1], lit[2]).rgb()));
            sky.setPalette(palette);
            ui::setAppearance(&sky, appearance);
            auto* banners = new ui::HomeBanners(*model, &sky);
            banners->setGeometry(10, 10, 600, 140);
            home::Banner banner;
            banner.kind = c.kind;
            banner.tone = c.tone;
            banner.text =
                "Firefox is not on the accessibility bus, so Lumivex reads its pages from the "
                "screen.";
            banners->show({banner});
            sky.show();
            ui::test::processEvents();
            const QImage picture = sky.grab().toImage().convertToFormat(QImage::Format_RGB32);
            int read = 0;
            for (auto* label : banners->findChildren<QLabel*>()) {
                if (label->text().isEmpty() || !label->isVisibleTo(&sky)) continue;
                ++read;
                const QRect area(label->mapTo(&sky, QPoint()), label->size());
                EXPECT_GE(ui::test::strokeContrast(picture, area, ui::resolve(c.ink, appearance)),
                          4.5)
                    << label->text().toStdString();
            }
            EXPECT_EQ(read, 1);
        }
    }
}

// A long health warning wraps over several lines in its card, every line inside the card: its
// label is as tall as its text needs at the width it has.
TEST_F(HomeViewTest, ALongBannerKeepsItsFirstAndLastLines) {
    auto& v = show();
    const std::string text =
        "Lumivex can't read the text in your windows because your desktop's accessibility "
        "support is off. Turn on accessibility in your desktop's settings, then sign out and "
        "back in. Lumivex can't read text from the picture of a window because text recognition "
        "is not installed. Install the tesseract-ocr-eng package, then open Lumivex again.";
    for (const int width : {1120, 700, 480}) {
        v.resize(width, 760);
        setState([&](home::HomeState& s) {
            s.state = AppState::watching;
            s.health = text;
        });
        ui::test::processEvents();
        QLabel* label = nullptr;
        for (auto* l : view->banners()->findChildren<QLabel*>()) {
            if (l->text().toStdString() == text && l->isVisibleTo(view.get())) label = l;
        }
        ASSERT_NE(label, nullptr) << width;
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << width;
        QWidget* card = label->parentWidget();
        EXPECT_LE(card->width(), view->banners()->width()) << width;
        EXPECT_TRUE(card->rect().contains(label->geometry())) << width;
    }
}

// The notice after a relaunch wraps into even lines at the widths a person gives the window, from
// its least (760) up: never one word alone on its last line, and no more lines than it needs.
TEST_F(HomeViewTest, ANoticesLinesComeOutEvenAtEveryWindowWidth) {
    auto& v = show();
    const QString text = "Your Focus came back on when Lumivex started again.";
    setState([&](home::HomeState& s) {
        s.state = AppState::watching;
        s.notice = text.toStdString();
    });
    int wrapped = 0;
    for (const int width : {760, 800, 900, 1000, 1120, 1440}) {
        SCOPED_TRACE(width);
        v.resize(width, 760);
        ui::test::processEvents();
        ui::BalancedLabel* label = nullptr;
        for (auto* l : view->banners()->findChildren<ui::BalancedLabel*>())
            if (l->text() == text && l->isVisibleTo(view.get())) label = l;
        ASSERT_NE(label, nullptr);
        const QStringList lines = label->lines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.join("").simplified().remove(' '), QString(text).remove(' '));
        // As many lines as a plain wrap at the label's width, all of them inside the label.
        QLabel plain(text);
        plain.setFont(label->font());
        plain.setWordWrap(true);
        EXPECT_EQ(label->heightForWidth(label->width()), plain.heightForWidth(label->width()));
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        if (lines.size() > 1) {
            ++wrapped;
            EXPECT_TRUE(lines.back().trimmed().contains(' ')) << lines.join(" | ").toStdString();
            const QFontMetrics metrics(label->font());
            EXPECT_LT(metrics.horizontalAdvance(lines.front().trimmed()),
                      2 * metrics.horizontalAdvance(lines.back().trimmed()))
                << lines.join(" | ").toStdString();
        }
    }
    EXPECT_GT(wrapped, 0) << "the notice wraps at some width a person gives the window";
}

TEST_F(HomeViewTest, ReplacedBannersVanishAtOnce) {
    show();
    setState([&](home::HomeState& s) {
        s.state = AppState::watching;
        s.notice = "First notice";
    });
    setState([&](home::HomeState& s) { s.notice = "Second notice"; });
    // Before the loop deletes the old card, only the new one may still be drawn.
    for (auto* label : view->banners()->findChildren<QLabel*>()) {
        if (label->text() == "First notice") {
            EXPECT_FALSE(label->isVisibleTo(view.get()));
        }
    }
}

TEST_F(HomeViewTest, StatusLineTicksWhileATimeShows) {
    auto& v = show();
    EXPECT_FALSE(v.statusTicking());
    EXPECT_EQ(v.statusLine()->textFormat(), Qt::PlainText);
    setState([&](home::HomeState& s) {
        s.state = AppState::watching;
        s.guardStartedAt = loop.now() - 5;
        s.currentFocus = "Mail & notes";
    });
    EXPECT_TRUE(v.statusTicking());
    EXPECT_EQ(v.statusLine()->text().toStdString(), "0:05 \xC2\xB7 Mail & notes");
    setState([](home::HomeState& s) { s.state = AppState::paused; });
    EXPECT_FALSE(v.statusTicking());
}

// Always on with every category and two sites, at the window of the report and at the smallest:
// the line names what fits in its two lines and says how many more, never stopping at a comma.
TEST_F(HomeViewTest, ALongAlwaysOnLineIsShortenedNotCut) {
    auto& v = show();
    setState([](home::HomeState& s) {
        s.state = AppState::idle;
        s.alwaysOnNames = {"Social Media", "Movies & TV", "Games & Gaming", "News & Media",
                           "Shopping",     "Sports",      "Adult",          "Gambling"};
        s.alwaysOnExactRules = 2;
        s.alwaysOnLine =
            "Always on \xC2\xB7 Social Media, Movies & TV, Games & Gaming, News & "
            "Media, Shopping, Sports, Adult, Gambling";
    });
    for (const QSize size : {QSize(1080, 754), QSize(760, 574), QSize(1920, 1174)}) {
        SCOPED_TRACE(size.width());
        v.resize(size);
        ui::test::processEvents();
        QLabel* line = v.statusLine();
        const QString text = line->text();
        EXPECT_TRUE(text.startsWith("Always on \u00B7 Social Media")) << text.toStdString();
        EXPECT_FALSE(text.trimmed().endsWith(',')) << text.toStdString();
        EXPECT_LE(line->heightForWidth(line->width()), line->height()) << "shown whole";
        if (text != QString::fromStdString(model->state().alwaysOnLine)) {
            EXPECT_TRUE(text.endsWith(" more")) << text.toStdString();
        }
    }
}

// The text sizes follow the window's width as it is resized, half points kept, with no change of
// Home's state in between.
TEST_F(HomeViewTest, TextSizesFollowTheWidthAtOnceWithHalfPointsKept) {
    auto& v = show();
    const auto moonLine = [&] {
        return ui::designSize(v.findChild<QLabel*>("ax.caption")->font());
    };
    const auto status = [&] { return ui::designSize(v.statusLine()->font()); };
    const auto count = [&] {
        for (auto* label : v.caption()->findChildren<QLabel*>()) {
            if (label->text() == v.caption()->countText()) return ui::designSize(label->font());
        }
        return 0.0;
    };
    const struct {
        int width;
        double moonLine, status, count;
    } cases[] = {
        {1200, 19, 16, 22},  // 1004 points and wider
        {782, 18, 15.5, 20.5}, {560, 17, 15, 19}, {1004, 19, 16, 22}, {671, 17.5, 15.25, 19.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        v.resize(c.width, 800);
        ui::test::processEvents();
        EXPECT_NEAR(moonLine(), c.moonLine, 1e-6);
        EXPECT_NEAR(status(), c.status, 1e-6);
        EXPECT_NEAR(count(), c.count, 1e-6);
    }
}

// Tab goes round Home in reading order: the Rules corner at the top left, the moon, what the
// column under it offers, then Review and the gear along the bottom from left to right.
TEST_F(HomeViewTest, TabFollowsReadingOrder) {
    auto& v = show();
    setState([&](home::HomeState& s) {
        s.state = AppState::watching;
        s.intentionalUseEndsAt = loop.now() + 300;
    });
    QPushButton* end = nullptr;
    for (auto* b : v.banners()->findChildren<QPushButton*>())
        if (b->text() == "End Continue") end = b;
    ASSERT_TRUE(end);
    const auto stops = ui::test::focusStops(v.rulesCorner(), Qt::Key_Tab, 5);
    const std::vector<QWidget*> expected{v.moonTarget(), end, v.reviewCorner(), v.gear(),
                                         v.rulesCorner()};
    EXPECT_EQ(stops, expected);
}

// Return and Enter act on the control the keyboard is on, as a click does: Home's corners open
// Review, the gear's menu and Rules (Space did, Return did nothing), and every other control Tab
// reaches acts on them too.
TEST_F(HomeViewTest, ReturnAndEnterActOnEveryFocusedControl) {
    struct Corner {
        const char* name;
        ui::CornerGlyph* (ui::HomeView::*control)() const;
        std::function<bool(ui::HomeView&)> opened;
    };
    int menus = 0;  // the gear's menu shown (Return's check closes it again)
    const Corner corners[] = {
        {"Review", &ui::HomeView::reviewCorner, [this](ui::HomeView&) { return model->review(); }},
        {"the gear", &ui::HomeView::gear, [&menus](ui::HomeView&) { return menus > 0; }},
        {"Rules", &ui::HomeView::rulesCorner, [this](ui::HomeView&) { return model->rulesOpen(); }},
    };
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        for (const auto& corner : corners) {
            view.reset();
            auto& v = show();
            v.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
            loop.advance(1);  // the corners have faded in
            menus = 0;
            QObject::connect(v.gearMenu(), &QMenu::aboutToShow, [&menus] { ++menus; });
            EXPECT_TRUE(ui::test::keyActs((v.*corner.control)(), key)) << corner.name;
            EXPECT_TRUE(corner.opened(v)) << corner.name;
            ui::test::closePopups();
        }
        view.reset();
        auto& v = show();
        setState([&](home::HomeState& s) {
            s.state = AppState::watching;
            s.intentionalUseEndsAt = loop.now() + 300;
        });
        v.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
        loop.advance(1);
        const auto sweep = ui::test::sweepKey(&v, key);
        EXPECT_TRUE(sweep.missed.empty()) << sweep.missed.front();
        EXPECT_GE(sweep.acted, 3) << "End Continue and the corners";
    }
}

// The gear's menu wears the app's look at the hour, as the menu bar's menus do: dark at night.
TEST_F(HomeViewTest, TheGearsMenuWearsTheLookOfTheHour) {
    ui::HomeView::Options options;
    auto& v = show(options);
    ui::setAppearance(&v, Theme::Appearance::dark);
    QTest::mouseClick(v.gear(), Qt::LeftButton, {}, v.gear()->rect().center());
    ui::test::processEvents();
    QMenu* menu = v.gearMenu();
    ASSERT_TRUE(menu->isVisible());
    const QColor sheet = ui::resolve(Theme::sheetFill, Theme::Appearance::dark);
    EXPECT_TRUE(menu->styleSheet().contains(sheet.name(QColor::HexArgb)))
        << menu->styleSheet().toStdString();
    const QImage shown = menu->grab().toImage();
    const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() - 3);
    EXPECT_LT(middle.lightnessF(), 0.35) << middle.name().toStdString();
    menu->hide();
}

TEST_F(HomeViewTest, GearMenuShowsTheBuildIdentity) {
    ui::HomeView::Options options;
    options.version = "1.0 R&D";
    auto& v = show(options);
    const auto actions = v.gearMenu()->actions();
    ASSERT_GE(actions.size(), 5);
    EXPECT_EQ(actions[0]->text().toStdString(), "Lumivex 1.0 R&&D \xC2\xB7 ?");
    EXPECT_FALSE(actions[0]->isEnabled());
    actions[4]->trigger();
    EXPECT_EQ(port.quits, 1);
    actions[2]->trigger();
    EXPECT_EQ(port.settingsOpened, 1);
}

TEST_F(HomeViewTest, GuardDotFollowsTheArmedState) {
    auto& v = show();
    EXPECT_EQ(v.rulesCorner()->guardDot().ink, home::GuardDot::Ink::unarmed);
    setState([](home::HomeState& s) { s.ambientArmed = true; });
    EXPECT_EQ(v.rulesCorner()->guardDot().ink, home::GuardDot::Ink::alwaysOn);
    EXPECT_TRUE(v.rulesCorner()->breathingAnimated());
    v.hide();
    ui::test::processEvents();
    EXPECT_FALSE(v.rulesCorner()->breathingAnimated()) << "a paused sky stops the breath";
}

// At rest the whole window keeps the sky's rate: the breathing dot moves on the sky's frames
// and runs no animation of its own. A hidden Home ticks nothing at all, and catches up when it
// is shown again.
TEST_F(HomeViewTest, AtRestOnlyTheSkysFramesMoveAndAHiddenHomeTicksNothing) {
    auto& v = show({}, false);
    setState([this](home::HomeState& s) {
        s.ambientArmed = true;
        s.state = AppState::watching;
        s.guardStartedAt = loop.now() - 5;
        s.currentFocus = "Notes";
    });
    v.settle();
    ui::test::processEvents();
    ASSERT_TRUE(v.rulesCorner()->breathingAnimated());
    EXPECT_TRUE(v.sky()->framesRunning());
    EXPECT_EQ(v.sky()->frameInterval(), 100);
    for (auto* animation : v.findChildren<QAbstractAnimation*>()) {
        EXPECT_NE(animation->state(), QAbstractAnimation::Running) << "nothing runs at 60 a second";
    }
    EXPECT_TRUE(v.statusTicking());

    v.hide();
    ui::test::processEvents();
    EXPECT_FALSE(v.anyTimerRunning());
    EXPECT_FALSE(v.sky()->framesRunning());
    v.show();
    ui::test::processEvents();
    EXPECT_TRUE(v.statusTicking()) << "back on screen, the running Focus's clock ticks again";
    EXPECT_TRUE(v.anyTimerRunning());
}

}  // namespace
}  // namespace lumivex::testing
