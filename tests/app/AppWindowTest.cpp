#include <gtest/gtest.h>
#include <unistd.h>
#include <QAction>
#include <QGraphicsOpacityEffect>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>
#include <QWindow>
#include <cstdlib>
#include <map>
#include <vector>

#include "AppClock.h"
#include "LumivexApplication.h"
#include "QuitDialog.h"
#include "TestHooks.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/home/HomeModel.h"
#include "lumivex/present/launcher/LauncherModel.h"
#include "lumivex/present/tray/MenuBarPanelModel.h"
#include "lumivex/present/tray/TrayInputs.h"
#include "lumivex/scenario/Scenario.h"
#include "lumivex/ui/home/HomeCorners.h"
#include "lumivex/ui/home/HomeView.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/onboarding/OnboardingChip.h"
#include "lumivex/ui/onboarding/OnboardingView.h"
#include "lumivex/ui/sky/HeroSkyView.h"
#include "support/TempFolder.h"
#include "ui/UiTestSupport.h"

namespace lumivex::app {
namespace {

// The app on the offscreen platform, with its settings and history in a folder of its own.
class AppWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::test::application();
        ASSERT_FALSE(home.path.empty());
        setenv("XDG_CONFIG_HOME", (home.path + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home.path + "/data").c_str(), 1);
    }
    void onboarded(bool value) {
        PosixFileSystem fs;
        FileDefaults defaults(fs, FileDefaults::defaultPath(fs));
        defaults.setBool("beta.didOnboard", value);
        // Always on guards nothing, so nothing is armed unless a test arms it.
        defaults.set("ambientCategories.v1", Json::array());
    }
    std::unique_ptr<LumivexApplication> start(Options options = {}) {
        auto app = std::make_unique<LumivexApplication>(std::move(options));
        app->launch();
        ui::test::processEvents();
        return app;
    }

    testing::TempFolder home{"lumivex-app"};
};

TEST_F(AppWindowTest, AFirstRunShowsOnboardingAndFinishingItTurnsTheWindowToHome) {
    auto app = start();
    MainWindow* window = app->mainWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Lumivex");
    EXPECT_EQ(window->size(), QSize(1120, 760));
    EXPECT_EQ(window->content()->property("lumivexSlot").toString(), "onboarding");
    EXPECT_TRUE(app->shell().didPrepare());
    EXPECT_FALSE(app->action("rules")->isEnabled());
    EXPECT_FALSE(app->action("review")->isEnabled());
    // One sky is drawn: Onboarding draws on the window's.
    const auto drawnSkies = [window] {
        int n = 0;
        for (auto* sky : window->findChildren<ui::HeroSkyView*>()) n += sky->isVisible() ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(window->sky());
    EXPECT_EQ(static_cast<ui::onboarding::OnboardingView*>(window->content())->sky(),
              window->sky());
    EXPECT_EQ(drawnSkies(), 1);

    // Qt's warnings while the views change over: a painter refused on a device in use meant
    // that what it should have drawn was dropped.
    static QStringList warnings;
    warnings.clear();
    const auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; });
    app->shell().finishOnboarding();
    ui::test::processEvents();
    EXPECT_TRUE(window->showsHome());
    EXPECT_EQ(window->content()->property("lumivexSlot").toString(), "home");
    EXPECT_TRUE(app->action("rules")->isEnabled());
    EXPECT_FALSE(window->sky());  // Home brings its own; the window's goes after the fade
    // The window as it was fades out as a picture over Home: neither view is painted through an
    // opacity effect, which Home's GL sky and the effects inside either view cannot join.
    EXPECT_FALSE(window->content()->graphicsEffect());
    auto* leaving = window->findChild<QWidget*>("leavingView");
    ASSERT_TRUE(leaving);
    EXPECT_TRUE(leaving->isVisible());
    EXPECT_GT(window->content()->parentWidget()->children().indexOf(leaving),
              window->content()->parentWidget()->children().indexOf(window->content()));
    ui::test::processEvents();
    for (auto* w : window->findChildren<QWidget*>()) {
        EXPECT_NE(w->property("lumivexSlot").toString(), "onboarding");
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.filter("QPainter").isEmpty()) << warnings.join("\n").toStdString();
}

// The test build's hooks report what a person sees: while Onboarding's picture still fades out
// over Home, Home's widgets are under it (their opacity what the picture lets through) and still
// arriving; once it has gone they are there in full.
TEST_F(AppWindowTest, TheHooksSeeHomeThroughTheFadingPictureOfOnboarding) {
    // The launcher was opened before, so no first-run demonstration is due: it would open the
    // moon a second after Home came, on the clock of the app's own loop, and fade the line with
    // the rest of the column: on a slow machine before the last look below.
    {
        PosixFileSystem fs;
        FileDefaults defaults(fs, FileDefaults::defaultPath(fs));
        defaults.setBool(launcher::LauncherModel::kLauncherOpenedKey, true);
    }
    auto app = start();
    MainWindow* window = app->mainWindow();
    ASSERT_TRUE(window);
    const auto moonLine = [] {
        const QJsonObject root = QJsonDocument::fromJson(TestHooks::dump(0)).object();
        for (const auto top : root["windows"].toArray()) {
            for (const auto widget : top.toObject()["widgets"].toArray()) {
                if (widget.toObject()["name"].toString() == "ax.caption") return widget.toObject();
            }
        }
        return QJsonObject();
    };
    app->shell().finishOnboarding();
    ui::test::processEvents();
    ASSERT_TRUE(window->showsHome());
    auto* leaving = window->findChild<QWidget*>("leavingView");
    ASSERT_TRUE(leaving);
    auto* fade = leaving->findChild<QVariantAnimation*>();
    ASSERT_TRUE(fade);
    fade->pause();

    struct Case {
        int ms;
        double opacity;
    };
    for (const Case c : {Case{0, 0}, Case{150, 0.5}, Case{240, 0.92}}) {
        SCOPED_TRACE(c.ms);
        fade->setCurrentTime(c.ms);
        const QJsonObject line = moonLine();
        ASSERT_FALSE(line.isEmpty());
        EXPECT_NEAR(line["opacity"].toDouble(1), c.opacity, 0.03);
        EXPECT_TRUE(line["arriving"].toBool());
    }
    fade->setCurrentTime(fade->duration());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::test::processEvents();
    EXPECT_FALSE(window->findChild<QWidget*>("leavingView"));
    const QJsonObject line = moonLine();
    EXPECT_FALSE(line.contains("opacity"));
    EXPECT_FALSE(line.contains("arriving"));
    EXPECT_EQ(line["text"].toString(), "0 of 30 days lit");
    auto* homeView = window->findChild<ui::HomeView*>();
    ASSERT_TRUE(homeView);
    EXPECT_FALSE(homeView->model().moon().demonstrated());
}

// The hooks judge a text as a person sees it. Home's moon line and its hover hint share one
// rectangle, the hint drawn above and letting the pointer through to the line: the one drawn in
// ink is shown and covered by nothing, the one whose ink is fully transparent (or whose label is
// faded out) is not shown; while they cross over, both are shown over each other (an overlap).
TEST(TestHooksTest, OfALineAndItsHintInOnePlaceOnlyTheOnesWithInkAreShown) {
    ui::test::application();
    QWidget window;
    window.resize(320, 120);
    auto* line = new QLabel("Lit for 3 days", &window);
    line->setObjectName("line");
    auto* hint = new QLabel("Click the moon to choose a Focus", &window);
    hint->setObjectName("hint");
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QLabel* label : {line, hint}) label->setGeometry(20, 40, 280, 24);
    hint->raise();
    auto* hintFade = new QGraphicsOpacityEffect(hint);
    hint->setGraphicsEffect(hintFade);
    window.show();

    struct Case {
        const char* what;
        int lineAlpha, hintAlpha;
        double hintOpacity;
        bool lineShown, hintShown;
    };
    const Case cases[] = {
        {"the pointer on the moon", 0, 255, 1, false, true},
        {"the pointer away", 255, 0, 1, true, false},
        {"the hint's label faded out", 255, 255, 0, true, false},
        {"mid cross-fade", 128, 127, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line->setStyleSheet(QString("color: rgba(230, 230, 240, %1);").arg(c.lineAlpha));
        hint->setStyleSheet(QString("color: rgba(230, 230, 240, %1);").arg(c.hintAlpha));
        hintFade->setOpacity(c.hintOpacity);
        const QJsonObject root = QJsonDocument::fromJson(TestHooks::dump(0)).object();
        std::map<QString, QJsonObject> byName;
        for (const auto top : root["windows"].toArray()) {
            for (const auto widget : top.toObject()["widgets"].toArray()) {
                byName[widget.toObject()["name"].toString()] = widget.toObject();
            }
        }
        // Shown as the walk judges texts: not covered, and some of its ink drawn.
        const auto shown = [](const QJsonObject& w) {
            return w.contains("text") && !w["covered"].toBool() &&
                   w["ink"].toDouble(1) * w["opacity"].toDouble(1) > 0;
        };
        ASSERT_TRUE(byName.count("line") && byName.count("hint"));
        const QJsonObject& l = byName["line"];
        const QJsonObject& h = byName["hint"];
        EXPECT_FALSE(l["covered"].toBool());
        EXPECT_FALSE(h["covered"].toBool());
        EXPECT_EQ(shown(l), c.lineShown);
        EXPECT_EQ(shown(h), c.hintShown);
        const auto rect = [](const QJsonObject& w) {
            const QJsonArray a = w["textRect"].toArray();
            return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
        };
        // Both shown, their words lie over each other.
        if (c.lineShown && c.hintShown) {
            const QRect both = rect(l).intersected(rect(h));
            EXPECT_GE(both.width() * both.height(), 16);
        }
    }

    // Something drawn above that takes the pointer still covers the hint, and the line under it.
    auto* panel = new QWidget(&window);
    panel->setGeometry(0, 0, 320, 120);
    panel->show();
    const QJsonObject root = QJsonDocument::fromJson(TestHooks::dump(0)).object();
    for (const auto widget : root["windows"].toArray()[0].toObject()["widgets"].toArray()) {
        const QJsonObject w = widget.toObject();
        if (w["name"] == "line" || w["name"] == "hint") {
            EXPECT_TRUE(w["covered"].toBool()) << w["name"].toString().toStdString();
        }
    }
}

// The words a widget paints itself (a tile's title) are listed as texts of their own: their
// words, where they lie on the screen, their size and their ink, so the walk judges them as it
// judges a label's.
TEST(TestHooksTest, WordsAWidgetPaintsItselfAreListedWithTheirBoxAndInk) {
    ui::test::application();
    QWidget window;
    window.resize(320, 140);
    auto* tile =
        new ui::onboarding::OnboardingChip(QStringLiteral("Sports"), QStringLiteral("sportscourt"),
                                           Theme::catGaming, false, {}, &window);
    tile->setGeometry(40, 30, 160, 84);
    window.show();
    ui::test::processEvents();

    const QJsonObject root = QJsonDocument::fromJson(TestHooks::dump(0)).object();
    std::vector<QJsonObject> painted;
    for (const auto top : root["windows"].toArray()) {
        for (const auto widget : top.toObject()["widgets"].toArray()) {
            if (widget.toObject()["class"] == "PaintedWords") painted.push_back(widget.toObject());
        }
    }
    ASSERT_EQ(painted.size(), 1u);
    const QJsonObject& words = painted.front();
    EXPECT_EQ(words["text"].toString(), "Sports");
    const QJsonArray box = words["textRect"].toArray();
    const QRect at(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt());
    const QRect tileOnScreen(tile->mapToGlobal(QPoint(0, 0)), tile->size());
    // Under the symbol, inside the tile, about a line high.
    EXPECT_TRUE(tileOnScreen.contains(at)) << at.x() << "," << at.y();
    EXPECT_GT(at.top(), tileOnScreen.top() + 40);
    EXPECT_GT(at.height(), 8);
    EXPECT_LT(at.height(), 30);
    EXPECT_GT(words["px"].toInt(), 10);
    EXPECT_EQ(QColor::fromString(words["color"].toString()).rgb(),
              ui::resolve(Theme::textSec, ui::appearanceOf(tile)).rgb());
}

TEST_F(AppWindowTest, AnOnboardedStartShowsHomeWithTheMenusAndTheirShortcuts) {
    onboarded(true);
    auto app = start();
    EXPECT_TRUE(app->mainWindow()->showsHome());
    const std::vector<std::pair<const char*, const char*>> shortcuts = {
        {"rules", "Ctrl+1"},
        {"review", "Ctrl+2"},
        {"startFocus", "Ctrl+Shift+F"},
        {"endFocus", "Ctrl+Shift+E"},
        {"pauseFocus", "Ctrl+Shift+P"},
        {"quit", "Ctrl+Q"}};
    for (const auto& [name, keys] : shortcuts) {
        QAction* action = app->action(name);
        ASSERT_TRUE(action) << name;
        EXPECT_EQ(action->shortcut(), QKeySequence(keys)) << name;
    }
    EXPECT_TRUE(app->action("startFocus")->isEnabled());
    EXPECT_FALSE(app->action("endFocus")->isEnabled());
    EXPECT_FALSE(app->action("pauseFocus")->isEnabled());
}

// Keys the person was typing into a page as its door rose reach no control of the main window
// while the door newly waits; a moment later the window's keys work again.
TEST_F(AppWindowTest, KeysThatReachTheWindowAsADoorRisesWorkNothing) {
    auto scenario = sim::Scenario::parse(R"({
      "duration": 600, "interval": 2,
      "alwaysOn": {"categories": ["Social Media"]},
      "access": {"accessibility": true, "screenRecording": true},
      "classifier": {"native": true},
      "apps": [
        {"pid": 601, "bundle": "org.gnome.TextEditor", "name": "Text Editor",
         "window": {"title": "notes.md", "text": "Notes for the week: finish the report."}},
        {"pid": 603, "bundle": "firefox-esr", "name": "Firefox",
         "tab": {"url": "https://www.instagram.com/explore/", "title": "Instagram"},
         "window": {"title": "Instagram", "url": "https://www.instagram.com/explore/",
                    "text": "Explore photos and reels from friends and creators you follow."}}
      ],
      "timeline": [{"at": 0, "front": 601}, {"at": 2, "front": 603}]
    })");
    ASSERT_TRUE(scenario) << scenario.error().message;
    auto app = start({.scenario = std::move(*scenario)});
    MainWindow* window = app->mainWindow();
    ASSERT_TRUE(window && window->showsHome());
    // A control deep in Home, as the keyboard focus may be when the desktop hands the keyboard
    // over: the keys that reach it.
    QWidget* control = nullptr;
    for (auto* widget : window->content()->findChildren<QWidget*>()) {
        if (widget->parentWidget() != window->content() && widget->window() == window &&
            widget->isVisible()) {
            control = widget;
        }
    }
    ASSERT_TRUE(control);
    struct KeySpy : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            keys += event->type() == QEvent::KeyPress;
            return false;
        }
    } spy;
    control->installEventFilter(&spy);

    const auto doorWaits = [&] {
        const auto* choice = app->shell().published().interventionPhase.get().choice();
        return choice && choice->surface == InterventionPresentationSurface::door;
    };
    ASSERT_TRUE(QTest::qWaitFor(doorWaits, 60'000));
    ui::test::processEvents();  // the window hears of the door as the app does
    QTest::keyClick(control, Qt::Key_A);
    EXPECT_EQ(spy.keys, 0);
    // The quiet is bounded: keys work the window again.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QTest::keyClick(control, Qt::Key_A);
            return spy.keys > 0;
        },
        30'000));
}

TEST_F(AppWindowTest, StartedWithoutItsWindowTheAppIsPreparedAndStaysInTheBackground) {
    onboarded(true);
    auto app = start({.hidden = true});
    EXPECT_FALSE(app->mainWindow()->isVisible());
    // Nothing of the window is built while it stays closed: no Home, no sky.
    EXPECT_FALSE(app->mainWindow()->content());
    EXPECT_TRUE(app->mainWindow()->findChildren<ui::HeroSkyView*>().isEmpty());
    EXPECT_TRUE(app->shell().didPrepare());
    EXPECT_TRUE(app->shell().quitGate().installed());
    // The tray's "Open Lumivex" (and a start with nothing selected) brings the window back.
    for (const auto category : Intent::categoryVocabulary()) {
        app->shell().intent().setPolicy(CategoryPolicy::off, category,
                                        app->shell().intent().activeModeID());
    }
    app->shell().focus().quickStartFocus();
    ui::test::processEvents();
    EXPECT_TRUE(app->mainWindow()->isVisible());
    ASSERT_TRUE(app->mainWindow()->content());
    EXPECT_EQ(app->mainWindow()->content()->property("lumivexSlot").toString(), "home");
}

// Protection waits for neither the sky nor a paint that does not come: with the window shown
// but never exposed (a window manager that holds it back, a machine too busy to map it), the
// guard starts a second after the launch all the same.
TEST_F(AppWindowTest, TheGuardStartsWithoutTheWindowsFirstPaint) {
    onboarded(true);
    auto app = std::make_unique<LumivexApplication>(Options{});
    app->mainWindow()->createWinId();
    QWindow* handle = app->mainWindow()->windowHandle();
    ASSERT_TRUE(handle);
    struct SwallowExposure final : QObject {
        int swallowed = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() != QEvent::Expose) return false;
            ++swallowed;
            return true;
        }
    } swallow;
    handle->installEventFilter(&swallow);
    app->launch();
    EXPECT_FALSE(app->shell().didPrepare()) << "not inside the show";
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->shell().didPrepare(); }, 10000));
    EXPECT_TRUE(app->shell().quitGate().installed());
    EXPECT_GT(swallow.swallowed, 0) << "the window was to be exposed";
    handle->removeEventFilter(&swallow);
}

// Closed at Home, the window lets Home go with its sky; brought back, it shows a Home of its own
// whose controls work, and a View-menu command the last Home took is not taken again.
TEST_F(AppWindowTest, ClosedAtHomeTheWindowLetsHomeGoAndComesBackToAWorkingHome) {
    onboarded(true);
    auto app = start();
    MainWindow* window = app->mainWindow();
    auto home = [&] { return window->findChild<ui::HomeView*>(); };
    ASSERT_TRUE(home());
    app->action("rules")->trigger();
    ui::test::processEvents();
    EXPECT_TRUE(home()->model().rulesOpen());

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::test::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->content());
    EXPECT_FALSE(home());
    EXPECT_TRUE(window->findChildren<ui::HeroSkyView*>().isEmpty());
    EXPECT_FALSE(window->windowHandle()) << "the native window goes too";

    app->raiseForAnotherLaunch();
    ui::test::processEvents();
    ASSERT_TRUE(window->isVisible());
    ASSERT_TRUE(window->content());
    EXPECT_EQ(window->content()->property("lumivexSlot").toString(), "home");
    ASSERT_TRUE(home());
    EXPECT_EQ(window->findChildren<ui::HomeView*>().size(), 1);
    EXPECT_FALSE(home()->model().rulesOpen());
    EXPECT_FALSE(home()->model().review());
    QTest::mouseClick(home()->reviewCorner(), Qt::LeftButton);
    EXPECT_TRUE(home()->model().review());
    QTest::keyClick(home(), Qt::Key_Escape);
    EXPECT_FALSE(home()->model().review());
    app->action("rules")->trigger();
    ui::test::processEvents();
    EXPECT_TRUE(home()->model().rulesOpen());
}

// The display can go again before a start for it has shown its window. Until it has, that start
// hands on the window it was handed, not its own unshown one at its first size: the next start
// comes up as the person left it.
TEST_F(AppWindowTest, AStartForTheDisplayHandsOnTheWindowItWasHandedUntilItShowsIt) {
    onboarded(true);
    const CarriedWindow handed{
        .x = 40, .y = 30, .width = 900, .height = 700, .maximized = true, .shown = true};
    DisplayHandOver handOver;
    handOver.process = ::getpid();
    handOver.window = handed;
    auto app = std::make_unique<LumivexApplication>(Options{.handOver = handOver});
    EXPECT_EQ(app->displayHandOver().window, handed) << "gone again before it launched";
    app->launch();
    ui::test::processEvents();
    ASSERT_TRUE(app->mainWindow()->isVisible());
    auto own = app->displayHandOver().window;
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->shown);
    // Shown once, the window is its own from then on, closed to the tray as well.
    app->mainWindow()->close();
    ui::test::processEvents();
    own = app->displayHandOver().window;
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->shown);
    app.reset();

    // Handed a window closed to the tray: the start keeps it closed, and hands it on with its
    // place and size until the person opens it.
    handOver.window->shown = false;
    app = start({.handOver = handOver});
    EXPECT_FALSE(app->mainWindow()->isVisible());
    EXPECT_EQ(app->displayHandOver().window, handOver.window);
    app->raiseForAnotherLaunch();
    ui::test::processEvents();
    own = app->displayHandOver().window;
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->shown);
}

// The doors' Continues a start for the display was handed are the engine's at once, and go on to
// the next start with its own hand-over.
TEST_F(AppWindowTest, AStartForTheDisplayCarriesTheDoorsContinues) {
    onboarded(true);
    const Date now = AppClock().now();
    DisplayHandOver handOver;
    handOver.process = ::getpid();
    handOver.writtenAt = now;
    handOver.continues["Social Media"] = GrantStreakClock{.minutesIndex = 1,
                                                          .lastGrantAt = now - 60,
                                                          .typedTierCount = 1,
                                                          .typedTierWindowStartedAt = now - 60};
    auto app = start({.hidden = true, .handOver = handOver});
    EXPECT_EQ(app->shell().interventionEngine().continueTypedTierCount("Social Media"), 1);
    const auto next =
        DisplayHandOver::read(app->displayHandOver().write(), ::getpid(), AppClock().now());
    ASSERT_TRUE(next) << next.error().message;
    EXPECT_EQ(next->continues, handOver.continues);
}

TEST_F(AppWindowTest, AQuitWithNothingArmedEndsWithoutAsking) {
    onboarded(true);
    auto app = start();
    EXPECT_TRUE(app->requestQuit(QuitReason::userQuit));
    EXPECT_FALSE(app->openQuitDialog());
}

// The words of the app: one category, one site; this desktop's own plural forms.
TEST_F(AppWindowTest, TheAppSpeaksInSingularsAndPlurals) {
    onboarded(true);
    auto app = start({.hidden = true});
    const Localizer& l = app->localizer();
    EXPECT_EQ(l.plural("%lld categories", "", 1), "1 category");
    EXPECT_EQ(l.plural("%lld sites", "", 1), "1 site");
    EXPECT_EQ(l.plural("%lld sites", "", 2), "2 sites");
}

// A settings file that is not UTF-8 is kept aside, and the person is told where, on Home and in
// the tray panel, until they dismiss it on Home.
TEST_F(AppWindowTest, SettingsThatCannotBeReadAreKeptAsideAndToldUntilDismissed) {
    PosixFileSystem fs;
    const std::string path = FileDefaults::defaultPath(fs);
    ASSERT_FALSE(fs.createDirectories(parentPath(path), 0700));
    const std::string invalid = "{\"beta.didOnboard\": true, \"modeName\": \"Caf\xE9\"}";
    ASSERT_FALSE(fs.writeAtomically(path, invalid, 0600));
    const std::string kept = path + ".unreadable-1";

    auto app = start();
    EXPECT_EQ(fs.read(kept).value(), invalid);
    EXPECT_EQ(app->mainWindow()->content()->property("lumivexSlot").toString(), "onboarding");
    const auto warning = app->shell().settingsWarning().get();
    ASSERT_TRUE(warning);
    EXPECT_NE(warning->find("could not read your settings"), std::string::npos) << *warning;
    EXPECT_NE(warning->find(kept), std::string::npos) << *warning;
    CatalogLocalizer localizer;
    const auto panel = MenuBarPanelModel::make(menuBarPanelInputs(app->shell(), localizer),
                                               localizer, Calendar::utc());
    EXPECT_EQ(panel.detail, *warning);

    app->shell().finishOnboarding();
    ui::test::processEvents();
    ASSERT_TRUE(app->mainWindow()->showsHome());
    const auto shownOnHome = [&] {
        for (auto* label : app->mainWindow()->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text() == QString::fromStdString(*warning))
                return label;
        }
        return static_cast<QLabel*>(nullptr);
    };
    QLabel* label = shownOnHome();
    ASSERT_TRUE(label);
    QPushButton* dismiss = nullptr;
    for (auto* button : label->parentWidget()->findChildren<QPushButton*>()) {
        if (button->text() == "Dismiss") dismiss = button;
    }
    ASSERT_TRUE(dismiss);
    QTest::mouseClick(dismiss, Qt::LeftButton);
    ui::test::processEvents();
    EXPECT_FALSE(app->shell().settingsWarning().get());
    EXPECT_FALSE(shownOnHome());
    EXPECT_EQ(fs.read(kept).value(), invalid);

    // Dismissed, it stays dismissed at the next launch.
    app.reset();
    auto again = start();
    EXPECT_FALSE(again->shell().settingsWarning().get());
    EXPECT_FALSE(fs.exists(path + ".unreadable-2"));
}

TEST(QuitDialogTest, ReturnAnswersCancelEscapeCancelsAndTheButtonsAnswer) {
    ui::test::application();
    CatalogLocalizer localizer;
    {
        QuitDialog dialog("A Focus is running. Quitting ends it.", localizer);
        dialog.show();
        ui::test::processEvents();
        // Cancel, the safe answer, is the default: Return as the dialog opens keeps the app.
        EXPECT_TRUE(dialog.cancelButton()->isDefault());
        EXPECT_FALSE(dialog.quitButton()->isDefault());
        EXPECT_FALSE(dialog.pauseButton()->isDefault());
        EXPECT_EQ(dialog.quitButton()->text(), "Quit");
        EXPECT_EQ(dialog.pauseButton()->text(), "Pause 15 minutes");
        EXPECT_EQ(dialog.cancelButton()->text(), "Cancel");
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.answer(), QuitAnswer::cancel);
    }
    {
        QuitDialog dialog("summary", localizer);
        dialog.show();
        ui::test::processEvents();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.answer(), QuitAnswer::cancel);
    }
    {
        // Quit by keyboard takes a deliberate move to it: Return then presses it.
        QuitDialog dialog("summary", localizer);
        dialog.show();
        ui::test::processEvents();
        dialog.quitButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dialog.quitButton(), Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.answer(), QuitAnswer::quit);
    }
    {
        // Drawn in the app's look: dark or light as asked, not the desktop's dialog colours.
        QuitDialog night("summary", localizer, Theme::Appearance::dark);
        QuitDialog day("summary", localizer, Theme::Appearance::light);
        EXPECT_LT(night.palette().color(QPalette::Window).lightnessF(), 0.3);
        EXPECT_GT(day.palette().color(QPalette::Window).lightnessF(), 0.7);
    }
    {
        QuitDialog dialog("summary", localizer);
        dialog.show();
        QTest::mouseClick(dialog.pauseButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.answer(), QuitAnswer::pause);
        EXPECT_FALSE(dialog.isVisible());
    }
    {
        QuitDialog dialog("summary", localizer);
        dialog.show();
        QTest::mouseClick(dialog.quitButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.answer(), QuitAnswer::quit);
    }
}

}  // namespace
}  // namespace lumivex::app

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    lumivex::ui::test::application();
    return RUN_ALL_TESTS();
}
