// lumivex: the desktop focus guard.
//     lumivex [--hidden] [--scenario FILE] [--quit-after SECONDS] [--screenshots DIR]
//     lumivex --help | --version
#include <QApplication>
#include <QSocketNotifier>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppClock.h"
#include "BuildIdentity.h"
#include "CommandLine.h"
#include "DisplayReturn.h"
#include "LumivexApplication.h"
#include "lumivex/classifier/DiagnosticsLog.h"
#include "lumivex/classifier/accurate/EmbeddingClient.h"
#include "lumivex/desktop/linux/SessionBusAddress.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/platform/loop/ProcessEnding.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/InstanceLock.h"
#include "lumivex/platform/storage/Resources.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/present/shell/DisplayHandOver.h"
#include "lumivex/ui/sky/SkyGlRenderer.h"

#include <unistd.h>

#ifdef LUMIVEX_X11_DISPLAY
#include "lumivex/desktop/linux/X11Connection.h"
#endif

namespace {

int refuse(const std::string& why) {
    std::fprintf(stderr, "lumivex: %s\n%s", why.c_str(), lumivex::app::usageLine().c_str());
    return 2;
}

// Where the app keeps its files, from the environment alone: nothing is opened.
lumivex::app::FileLocations fileLocations() {
    const lumivex::PosixFileSystem files;
    return {lumivex::FileDefaults::defaultPath(files),
            lumivex::BetaEventStore::defaultEventLogPath(files),
            lumivex::joinPath(
                lumivex::diagnosticsLogDirectory(files, lumivex::DiagnosticsLogFolder::application),
                std::string(lumivex::FileDiagnosticsLog::kFileName))};
}

// A scenario is a small file; anything beyond 16 MB is refused rather than read.
std::optional<std::string> readSmallFile(const std::string& path) {
    constexpr std::streamsize kLargest = 16 * 1024 * 1024;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string text(static_cast<std::size_t>(kLargest) + 1, '\0');
    file.read(text.data(), kLargest + 1);
    if (file.gcount() > kLargest) return std::nullopt;
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

// ---- The display going away (see DisplayReturn) ----

std::vector<std::string> launchArguments;
QtMessageHandler qtMessages = nullptr;
// The running application, whose state a start for the display carries on with.
lumivex::app::LumivexApplication* runningApp = nullptr;

// How long the application's end may take once a quit has gone ahead.
constexpr double kEndAfterQuit = 10.0;

// How long a thread that met the display's end waits for the main thread to start again.
constexpr double kMainThreadStartWait = 5.0;

// What the start for the display hands over: the app's state as it stands, read on the main
// thread (where Qt finds its connection broken) and never at the cost of the start itself.
std::string handOver() {
    if (!runningApp || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        return {};
    }
    try {
        return runningApp->displayHandOver().write();
    } catch (...) {
        return {};
    }
}

#ifdef LUMIVEX_X11_DISPLAY
// The connection that found the display, held until Qt has made its own: an X server whose last
// client leaves resets itself (Xvfb does unless told -noreset), and refuses a connection made
// while it does, which would be Qt's.
std::unique_ptr<lumivex::x11::Connection> heldDisplay;
#endif

void letTheDisplayGo() {
#ifdef LUMIVEX_X11_DISPLAY
    heldDisplay.reset();
#endif
}

bool displayOpens(const char* name = std::getenv("DISPLAY")) {
#ifdef LUMIVEX_X11_DISPLAY
    if (!name || !*name) return false;
    heldDisplay = lumivex::x11::Connection::open(name);
    return heldDisplay != nullptr;
#else
    (void)name;
    return true;
#endif
}

void watchForBrokenDisplay(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (qtMessages) qtMessages(type, context, message);
    if (type != QtWarningMsg || !message.startsWith("The X11 connection broke")) return;
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        lumivex::app::DisplayReturn::startAgain(launchArguments, "/proc/self/exe", handOver());
        return;
    }
    // Met on another thread (Xlib's handler, which ends the process once this returns): the main
    // thread starts again with what the person had, unless it is stuck.
    lumivex::app::DisplayReturn::startAgainFromAnotherThread(
        launchArguments,
        [](std::function<void()> start) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(start),
                                      Qt::QueuedConnection);
        },
        [] {
            lumivex::app::DisplayReturn::startAgain(launchArguments, "/proc/self/exe", handOver());
        },
        kMainThreadStartWait);
}

// After a start for the display: waits, a second at a time, until it opens again.
void awaitTheDisplay() {
    const char* asked = std::getenv(lumivex::app::DisplayReturn::kVariable);
    if (!asked) return;
    ::unsetenv(lumivex::app::DisplayReturn::kVariable);
    if (displayOpens()) return;
    std::fprintf(stderr, "lumivex: waiting for the display %s to come back\n",
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(none)");
    while (!displayOpens()) ::sleep(1);
    std::fprintf(stderr, "lumivex: the display is back\n");
}

// ---- No display at all ----
//
// Without a display Qt would end the process with an abort and advice to reinstall. The app
// looks first and leaves with one line instead; a start at login waits a bounded time for a
// display that is named but not up yet.

bool hasText(const char* value) {
    return value && *value;
}

bool displayReady(const lumivex::app::CommandLine& line) {
    const char* display = line.display ? line.display->c_str() : std::getenv("DISPLAY");
    if (!lumivex::app::needsX11Display(line.platform, std::getenv("QT_QPA_PLATFORM"),
                                       hasText(display), hasText(std::getenv("WAYLAND_DISPLAY")))) {
        return true;
    }
    if (displayOpens(display)) return true;
    const auto wait = lumivex::app::displayWait(line.hidden, hasText(display));
    if (wait.count() > 0) {
        std::fprintf(stderr, "lumivex: waiting up to %lld s for the display %s\n",
                     static_cast<long long>(wait.count()), display);
        for (auto waited = wait.zero(); waited < wait; ++waited) {
            ::sleep(1);
            if (displayOpens(display)) return true;
        }
    }
    std::fprintf(stderr, "%s\n", lumivex::app::kNoDisplayLine);
    return false;
}

// Whatever the check above could not see (a platform Qt cannot start for another reason) still
// ends with that line rather than an abort.
QtMessageHandler startMessages = nullptr;

void leaveWithoutPlatform(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    if (type == QtFatalMsg && message.contains("platform plugin")) {
        std::fprintf(stderr, "%s\n", lumivex::app::kNoDisplayLine);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (startMessages) startMessages(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) launchArguments.emplace_back(argv[i]);
    // The command line is read before anything opens the display, a bus or the person's files.
    const auto line = lumivex::app::parseCommandLine(std::vector<std::string>(
        launchArguments.begin() + (argc > 0 ? 1 : 0), launchArguments.end()));
    switch (line.action) {
        case lumivex::app::CommandLine::Action::help:
            std::fputs(lumivex::app::usageText(fileLocations()).c_str(), stdout);
            return 0;
        case lumivex::app::CommandLine::Action::version:
            std::fputs(
                lumivex::app::versionText(LUMIVEX_VERSION, lumivex::app::buildCommit()).c_str(),
                stdout);
            return 0;
        case lumivex::app::CommandLine::Action::refuse:
            return refuse(line.problem);
        case lumivex::app::CommandLine::Action::run:
            break;
    }
    // The termination guard goes in before anything is written: the app rewrites its settings in
    // its first moments, and a SIGTERM, SIGINT or SIGHUP then must still end it through the guard,
    // which removes a rewrite's temporary file and stops the embedding servers. (The shell's
    // preparation asks for it again later; that changes nothing.)
    lumivex::EmbeddingClient::installTerminationGuard();
    lumivex::app::Options options;
    options.hidden = line.hidden;
    options.quitAfter = line.quitAfter;
    options.screenshots = line.screenshots;
    if (line.scenarioPath) {
        const auto text = readSmallFile(*line.scenarioPath);
        if (!text) return refuse("cannot read the scenario " + *line.scenarioPath);
        auto scenario = lumivex::sim::Scenario::parse(*text);
        if (!scenario) return refuse(*line.scenarioPath + ": " + scenario.error().message);
        options.scenario = std::move(*scenario);
    }

    // A start for the display carries on with what the one before it had; anything in the
    // hand-over that does not check out is left, and the start goes on as after a relaunch.
    if (const auto text = lumivex::app::DisplayReturn::takeHandOver()) {
        auto carried =
            lumivex::DisplayHandOver::read(*text, ::getpid(), lumivex::app::AppClock().now());
        if (carried) {
            options.handOver = std::move(*carried);
        } else {
            std::fprintf(stderr, "lumivex: what the display's return handed over was refused: %s\n",
                         carried.error().message.c_str());
        }
    }
    lumivex::ui::SkyGlRenderer::chooseSoftwareRenderThreads();
    awaitTheDisplay();
    if (!displayReady(line)) return 1;
    // Menus go to a desktop's global menu bar over the session bus. Without a session bus there
    // is no global menu, and asking for one would have libdbus start a bus for the display by
    // X11 autolaunch, which can block the start for good: the menus stay in the window.
    if (lumivex::dbus::sessionBusAddress().empty()) {
        QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    }
    startMessages = qInstallMessageHandler(leaveWithoutPlatform);
    QApplication qt(argc, argv);
    letTheDisplayGo();
    qInstallMessageHandler(startMessages);
    if (QGuiApplication::platformName() == "xcb") {
        qtMessages = qInstallMessageHandler(watchForBrokenDisplay);
    }
    QApplication::setApplicationName("Lumivex");
    QApplication::setApplicationVersion(LUMIVEX_VERSION);
    QApplication::setDesktopFileName("lumivex");

    if (lumivex::resources::directory().empty()) {
        std::fprintf(stderr,
                     "lumivex: the resources folder was not found; the classifier is off\n");
    } else {
        std::printf("lumivex: resources in %s\n", lumivex::resources::directory().c_str());
        std::fflush(stdout);
    }
    // One copy per person's files: a second launch on the same settings and history hands over
    // to the running one and leaves, whatever runtime folder or session it comes from. A scenario
    // run keeps its settings and history in memory, so it touches nothing a running copy owns.
    std::unique_ptr<lumivex::InstanceLock> instance;
    if (!options.scenario) {
        lumivex::PosixFileSystem fileSystem;
        const auto guarded = lumivex::InstanceLock::guardedFolders(fileSystem);
        const auto handover = lumivex::InstanceLock::handoverFolder(fileSystem);
        if (!handover) {
            std::fprintf(stderr, "lumivex: a second launch cannot raise this window: %s\n",
                         handover.error().message.c_str());
        }
        auto claim =
            lumivex::InstanceLock::claim(fileSystem, guarded, handover ? *handover : std::string());
        if (claim && !*claim) {
            const lumivex::Status failed =
                handover ? lumivex::InstanceLock::askToRaise(guarded, *handover)
                         : lumivex::Status(handover.error());
            if (failed) {
                std::printf(
                    "lumivex: already running on these settings; its window could not be "
                    "raised: %s\n",
                    failed->message.c_str());
            } else {
                std::printf("lumivex: already running; asked it to show its window\n");
            }
            return 0;
        }
        if (claim) {
            instance = std::move(*claim);
            if (!instance->handoverProblem().empty()) {
                std::fprintf(stderr, "lumivex: a second launch cannot raise this window: %s\n",
                             instance->handoverProblem().c_str());
            }
        } else {
            std::fprintf(stderr, "lumivex: running without the one-copy lock: %s\n",
                         claim.error().message.c_str());
        }
    }
    lumivex::app::LumivexApplication app(std::move(options));
    runningApp = &app;
    if (instance && instance->handoverDescriptor() >= 0) {
        auto* handover =
            new QSocketNotifier(instance->handoverDescriptor(), QSocketNotifier::Read, &qt);
        QObject::connect(handover, &QSocketNotifier::activated, &qt, [&instance, &app] {
            if (instance->takeRaiseRequests() == 0) return;
            app.raiseForAnotherLaunch();
            std::printf("lumivex: raised the window for another launch\n");
            std::fflush(stdout);
        });
    }
    const int status = app.run();
    runningApp = nullptr;
    // A quit has gone ahead: the application's end (windows, the engine, work under way off the
    // main thread, the servers) gets a bounded time before the process ends with the quit's
    // status all the same.
    if (lumivex::ProcessEnding::told()) {
        lumivex::ProcessEnding::boundTheEnd(kEndAfterQuit, status);
    }
    return status;
}
