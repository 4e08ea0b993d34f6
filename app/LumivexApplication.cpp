#include "LumivexApplication.h"

#include <QApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include <unistd.h>

#include "AppMenus.h"
#include "AppTray.h"
#include "CountdownChip.h"
#ifdef LUMIVEX_TEST_HOOKS
#include "TestHooks.h"
#endif
#include "lumivex/desktop/linux/AccessibilitySettings.h"
#include "lumivex/desktop/linux/GlDriverWarmup.h"
#include "lumivex/observation/DetectorTables.h"
#include "lumivex/platform/system/PosixProcessLauncher.h"
#include "lumivex/present/settings/AccessTab.h"
#include "lumivex/ui/look/ReturnActivates.h"
#include "lumivex/ui/look/WheelScrollsView.h"
#include "lumivex/ui/settings/SettingsWindow.h"
#include "lumivex/ui/sky/HeroSkyView.h"
#include "lumivex/ui/sky/SkyGlRenderer.h"
#include "lumivex/ui/sky/SkyRenderThread.h"

namespace lumivex::app {

namespace {

QString text(const Localizer& l, std::string_view key, std::string_view comment) {
    return QString::fromUtf8(l.text(key, comment));
}

// Calls `exposed` at a window's first exposure, then goes.
class FirstExposure final : public QObject {
  public:
    FirstExposure(QWindow* window, std::function<void()> exposed)
        : window_(window), exposed_(std::move(exposed)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed() &&
            exposed_) {
            window_->removeEventFilter(this);
            std::exchange(exposed_, nullptr)();
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QPointer<QWindow> window_;
    std::function<void()> exposed_;
};

}  // namespace

LumivexApplication::LumivexApplication(Options options) : options_(std::move(options)) {
    services_ = std::make_unique<AppServices>(options_.scenario ? &*options_.scenario : nullptr);
    services_->setWindows({[this] { activateApplication(); }, [this] { activateMainWindow(); }});
    AppServices& s = *services_;
    AppShell& shell = s.shell();
    LinuxDesktop* desktop = s.linuxDesktop();
    // A start for the display carries on with what the run before it had.
    if (options_.handOver) shell.carryAcrossDisplayReturn(*options_.handOver);

    context_ = std::make_unique<ViewContext>(ViewContext{
        .shell = shell,
        .loop = s.loop(),
        .localizer = s.localizer(),
        .calendar = s.calendar(),
        .defaults = s.defaults(),
        .displays = s.displays(),
        .requestQuit = [this] { requestQuit(QuitReason::userQuit); },
        .openSettings = [this] { showSettings(); },
        .loginItem = s.loginItem(),
        .updater = s.updater(),
        .accessibilityTrusted = [a = &s.accessibility()] { return a->isProcessTrusted(); },
        // A scenario's desktop is simulated: it has no settings to open.
        .openAccessibilitySettings = desktop ? std::function<bool()>([] {
            static PosixProcessLauncher launcher;
            return accessibilitySettings::openForThisSession(launcher);
        })
                                             : std::function<bool()>([] { return false; }),
        .desktopBrowsers = desktop ? std::function<std::vector<std::string>()>([desktop] {
            // The tables hash their browsers: the desktop is asked about them in identifier order.
            const auto& known = DetectorTables::shared()->browserNamesByBundleIdentifier;
            return AccessTab::installedBrowserNames(
                std::map<std::string, std::string, std::less<>>(known.begin(), known.end()),
                [desktop](std::string_view identifier) {
                    return desktop->applicationInstalled(identifier);
                });
        })
                           : s.demonstration() ? std::function<std::vector<std::string>()>(
                                                     [demonstration = s.demonstration()] {
                                                         return demonstration->browserNames();
                                                     })
                                               : nullptr,
        .browserGap = [desktop]() -> std::optional<BrowserGap> {
            return desktop ? desktop->browserGap().get() : std::nullopt;
        },
    });

    QApplication::setQuitOnLastWindowClosed(false);
    // Return and Enter act on the focused control in every window of the app, as at the door.
    ui::ReturnActivates::ensureInstalled();
    // The wheel scrolls the views; it changes a drop-down or a number only where the keyboard is.
    ui::WheelScrollsView::ensureInstalled();
    mainWindow_ = new MainWindow(*context_);
    mainWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
    mainWindow_->installEventFilter(this);
    doorOverlay_ = makeDoorOverlay(*context_);
    if (doorOverlay_) shell.doorPresenter().setOverlay(doorOverlay_.get());
    cardWindows_ = makeCardWindows(*context_);
    if (cardWindows_) shell.presenter().setWindows(cardWindows_.get());
    if (options_.screenshots) {
        screenshots_ = std::make_unique<AppScreenshots>(
            *options_.screenshots, [this]() -> QWidget* { return mainWindow_; });
    }
    quit_ = std::make_unique<AppQuit>(AppQuit::Environment{
        .shell = shell,
        .localizer = s.localizer(),
        .window = [this]() -> QWidget* {
            return mainWindow_ && mainWindow_->isVisible() ? mainWindow_.data() : nullptr;
        },
        .appearance =
            [this] { return mainWindow_ ? mainWindow_->appearance() : Theme::Appearance::dark; },
        .ending =
            [this] {
                if (screenshots_) screenshots_->take("main-window-end", false);
            },
    });
    // The session's end (logind's word for this session) ends the application, as a logout does.
    if (desktop && desktop->workspace) {
        subscriptions_.push_back(desktop->workspace->sessionWillEnd.subscribe(
            [this] { requestQuit(QuitReason::logout); }));
    }
    menus_ = new AppMenus({.shell = shell,
                           .loop = s.loop(),
                           .localizer = s.localizer(),
                           .defaults = s.defaults(),
                           .updater = s.updater(),
                           .openSettings = [this] { showSettings(); },
                           .requestQuit = [this] { requestQuit(QuitReason::userQuit); }},
                          *mainWindow_);
    tray_ = std::make_unique<AppTray>(AppTray::Environment{
        .shell = shell,
        .loop = s.loop(),
        .localizer = s.localizer(),
        .calendar = s.calendar(),
        .openMain = [this] { activateMainWindow(); },
        .openSettings = [this] { showSettings(); },
        .requestQuit = [this] { requestQuit(QuitReason::userQuit); },
    });
    chip_ = std::make_unique<CountdownChip>(CountdownChip::Environment{
        .shell = shell,
        .loop = s.loop(),
        .localizer = s.localizer(),
        .defaults = s.defaults(),
        .displays = s.displays(),
        .diagnostics = s.diagnostics(),
        .openMain = [this] { activateMainWindow(); },
    });
#ifdef LUMIVEX_TEST_HOOKS
    testHooks_ = TestHooks::start({.clock = s.clock(), .loop = s.loop()});
#endif

    subscriptions_.push_back(shell.focus().startError().subscribeDidChange(
        [this](const std::optional<std::string>& error) {
            services_->loop().post([this, error] { showStartError(error); });
        }));
}

LumivexApplication::~LumivexApplication() {
    ui::SkyGlRenderer::setBeforeFirstContext(nullptr);
    ui::SkyGlRenderer::setDriverLoading(nullptr);
    glWarmup_.reset();
    testHooks_.reset();
    subscriptions_.clear();
    quit_.reset();
    delete mainWindow_;
    delete settingsWindow_;
    chip_.reset();
    tray_.reset();
    shell().doorPresenter().setOverlay(nullptr);
    shell().presenter().setWindows(nullptr);
    doorOverlay_.reset();
    cardWindows_.reset();
    // The skies' render threads that were let go end here, while the application still lives.
    ui::SkyRenderThread::joinRetired();
}

void LumivexApplication::launch() {
    bool hidden = options_.hidden;
    if (options_.handOver && options_.handOver->window) {
        hidden = !placeCarriedWindow(*options_.handOver->window);
    }
    if (hidden) {
        startGuard();
        // At login the panel with the tray often starts after the apps; the icon docks whenever
        // it comes. A desktop that has no tray half a minute on would leave the person with
        // neither icon nor window: the window opens instead, beside what they are doing.
        tray_->openIfNoTrayAfter(kNoTrayWait, [this] { openWithoutTray(); });
        return;
    }
    mainWindow_->show();
    // The application comes to the front with its window, now: when the guard starts a moment
    // later, whatever the person brought forward since stays in front and is judged.
    shell().activateOnce();
    // Once the window's first events are through: what the start benchmark waits for.
    QTimer::singleShot(0, this, [] {
        std::printf("lumivex: window shown at %lld\n",
                    static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        std::fflush(stdout);
    });
    // The first exposure paints the window. On the turn after it protection starts, without
    // waiting for the sky's GL (a software renderer on a busy machine takes seconds to start
    // it), and then the GL driver starts loading for the sky on a thread of its own; the sky
    // makes its context once the driver is in. Without an exposure (a window manager that holds
    // the window back, a machine too busy to map it) the guard starts a second after the launch
    // anyway.
    if (QWindow* handle = mainWindow_->windowHandle()) {
        auto* watcher = new FirstExposure(handle, [this] {
            QTimer::singleShot(0, this, [this] {
                startGuard();
                warmUpGlDriver();
            });
        });
        watcher->setParent(this);
    }
    QTimer::singleShot(1000, this, [this] { startGuard(); });
}

void LumivexApplication::warmUpGlDriver() {
    // The window's sky draws with GL, whose driver a software renderer takes a good while to
    // load: it loads on a thread of its own once the window's first paint (the sky's ground) is
    // on the screen and the guard has started, and is let go a turn after the sky's first context
    // (Qt's own connection holds it from then on). Not sooner: while a driver loads, the C
    // library's loader is locked, and whatever the main thread does meanwhile that takes the lock
    // (starting a thread, loading a plugin, a thread-local of a library loaded later) waits until
    // the driver is in, which held the window and its first paint back by a tenth of a second and
    // more. The sky does not wait on the main thread for the driver: it asks for its context
    // again a little later while the driver still loads, so the guard's ticks and the door go on
    // meanwhile. Without the GL sky the driver is not loaded at all.
    if (glWarmup_ || QGuiApplication::platformName() != "xcb" ||
        !ui::HeroSkyView::heroSkyEnabled(services_->defaults()))
        return;
    glWarmup_ = std::make_unique<x11::GlDriverWarmup>();
    ui::SkyGlRenderer::setDriverLoading([this] { return glWarmup_ && !glWarmup_->done(); });
    ui::SkyGlRenderer::setBeforeFirstContext([this] {
        if (glWarmup_) glWarmup_->wait();
        QTimer::singleShot(0, this, [this] { endWarmup(); });
    });
    // A window whose sky never makes a context (closed at once) lets the warm-up go anyway, once
    // it is over: letting it go sooner would wait for it here.
    letWarmupGoWhenIdle(10000);
}

void LumivexApplication::letWarmupGoWhenIdle(int afterMs) {
    QTimer::singleShot(afterMs, this, [this] {
        if (!glWarmup_) return;
        if (!glWarmup_->done()) {
            letWarmupGoWhenIdle(1000);
            return;
        }
        ui::SkyGlRenderer::setBeforeFirstContext(nullptr);
        endWarmup();
    });
}

void LumivexApplication::endWarmup() {
    if (!glWarmup_) return;
    ui::SkyGlRenderer::setDriverLoading(nullptr);
    glWarmup_.reset();
    // For the start benchmark, and for tests that take the display away only once the driver's
    // start on it is over.
    std::printf("lumivex: GL driver started at %lld\n",
                static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stdout);
}

void LumivexApplication::startGuard() {
    if (guardStarted_) return;
    guardStarted_ = true;
    AppShell& shell = this->shell();
    if (options_.handOver && options_.handOver->focus) {
        // Said once the carried Focus runs again (its start waits for the access probe).
        auto said = std::make_shared<bool>(false);
        subscriptions_.push_back(
            shell.published().state.subscribeDidChange([said](const AppState& state) {
                if (*said || state == AppState::idle) return;
                *said = true;
                std::printf("lumivex: the Focus goes on as it was before the display went\n");
                std::fflush(stdout);
            }));
    }
    // Protection starts with the application, not with the window.
    shell.prepareOnce();
    if (Demonstration* demonstration = services_->demonstration()) {
        demonstration->start(shell, services_->loop(), [this] {
            if (!screenshots_) return;
            // After the card's last line has arrived (the hint starts at 1.56 s and takes
            // 0.52 s), so the picture shows the whole door.
            QTimer::singleShot(2600, this, [this] { screenshots_->take("door", true); });
        });
    }
    if (screenshots_) {
        screenshots_->announce();
        QTimer::singleShot(2500, this, [this] { screenshots_->take("main-window", false); });
    }
    const EngineClassifier& classifier = shell.engine().classifier();
    std::printf("lumivex: ready; classifier %s\n",
                classifier.nativeReady()
                    ? "ready"
                    : ("off: " + classifier.nativeFailure().value_or("")).c_str());
    std::fflush(stdout);
    if (options_.quitAfter) {
        QTimer::singleShot(static_cast<int>(*options_.quitAfter * 1000), this,
                           [this] { requestQuit(QuitReason::terminateSignal); });
    }
}

int LumivexApplication::run() {
    launch();
    return QApplication::exec();
}

QMenuBar* LumivexApplication::menus() const {
    return mainWindow_->menuBar();
}

QAction* LumivexApplication::action(const QString& objectName) const {
    return menus_ ? menus_->action(objectName) : nullptr;
}

// ---- Windows ----

DisplayHandOver LumivexApplication::displayHandOver() const {
    // The shell hands on the Focus this start was handed until it has taken it on.
    DisplayHandOver out = services_->shell().displayHandOver(::getpid());
    if (!windowShown_ && options_.handOver && options_.handOver->window) {
        // The display went again before this start showed its window: the window it was handed
        // goes on to the next, not its own unshown one.
        out.window = options_.handOver->window;
    } else if (mainWindow_) {
        // A maximised window keeps the place and size it goes back to.
        const QRect normal =
            mainWindow_->isMaximized() ? mainWindow_->normalGeometry() : mainWindow_->geometry();
        const QPoint place = mainWindow_->isMaximized() ? normal.topLeft() : mainWindow_->pos();
        out.window = CarriedWindow{place.x(),
                                   place.y(),
                                   normal.width(),
                                   normal.height(),
                                   mainWindow_->isMaximized(),
                                   mainWindow_->isVisible()};
    }
    return out;
}

bool LumivexApplication::eventFilter(QObject* watched, QEvent* event) {
    // The type first: the window's own destruction sends events while it is only a QWidget.
    if (event->type() == QEvent::Show && watched == mainWindow_) windowShown_ = true;
    return QObject::eventFilter(watched, event);
}

bool LumivexApplication::placeCarriedWindow(const CarriedWindow& window) {
    QScreen* screen = QGuiApplication::screenAt(
        QPoint(window.x + window.width / 2, window.y + window.height / 2));
    if (!screen) screen = QGuiApplication::primaryScreen();
    QRect place(window.x, window.y, window.width, window.height);
    if (screen) {
        // The display that came back may be smaller: the window stays whole on it.
        const QRect available = screen->availableGeometry();
        place.setSize(place.size().boundedTo(available.size()));
        place.moveLeft(std::clamp(place.x(), available.left(),
                                  std::max(available.left(), available.right() - place.width())));
        place.moveTop(std::clamp(place.y(), available.top(),
                                 std::max(available.top(), available.bottom() - place.height())));
    }
    mainWindow_->resize(place.size());
    mainWindow_->move(place.topLeft());
    if (window.maximized) mainWindow_->setWindowState(Qt::WindowMaximized);
    return window.shown;
}

void LumivexApplication::showSettings() {
    if (!settingsWindow_) {
        settingsWindow_ = makeSettingsView(*context_, nullptr);
        settingsWindow_->setWindowTitle(text(localizer(), "Settings", "Settings window title."));
    }
    if (!settingsWindow_->isVisible()) {
        // Wholly on screen, over the main window when it shows, its title bar included.
        const bool nearMain = mainWindow_ && mainWindow_->isVisible();
        QScreen* screen = nearMain ? mainWindow_->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            constexpr int kTitleBar = 32;
            const QRect available = screen->availableGeometry();
            if (settingsWindow_->height() + kTitleBar > available.height()) {
                settingsWindow_->setFixedHeight(std::max(200, available.height() - kTitleBar));
            }
            const QRect r = ui::settings::SettingsWindow::placement(
                settingsWindow_->size() + QSize(0, kTitleBar), available,
                nearMain ? mainWindow_->frameGeometry() : QRect());
            settingsWindow_->move(r.topLeft());
        }
    }
    settingsWindow_->show();
    settingsWindow_->raise();
    settingsWindow_->activateWindow();
}

void LumivexApplication::showStartError(const std::optional<std::string>& error) {
    if (!error || !mainWindow_) return;
    const Localizer& l = localizer();
    auto* alert = new QMessageBox(mainWindow_);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setObjectName("focusNotStarted");
    alert->setWindowTitle(text(l, "Focus not started", "Alert title: a Focus start was refused."));
    alert->setText(text(l, "Focus not started", "Alert title: a Focus start was refused."));
    alert->setInformativeText(QString::fromStdString(*error));
    QPushButton* ok = alert->addButton(text(l, "OK", "Alert button."), QMessageBox::RejectRole);
    alert->setEscapeButton(ok);
    connect(alert, &QMessageBox::finished, this, [this] { shell().focus().clearStartError(); });
    alert->open();
}

void LumivexApplication::activateApplication() {
    // Started without its window (at login), the application stays in the background.
    if (!mainWindow_ || !mainWindow_->isVisible()) return;
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

void LumivexApplication::openWithoutTray() {
    if (!mainWindow_ || mainWindow_->isVisible()) return;
    std::fprintf(stderr, "lumivex: no system tray is there; the window opens instead\n");
    std::fflush(stderr);
    // Shown without taking the keyboard from the window the person is typing in.
    mainWindow_->setAttribute(Qt::WA_ShowWithoutActivating, true);
    mainWindow_->show();
    mainWindow_->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void LumivexApplication::activateMainWindow() {
    if (!mainWindow_) return;
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

}  // namespace lumivex::app
