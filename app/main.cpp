// lumivex: the desktop focus guard.
//     lumivex [--scenario FILE] [--quit-after SECONDS] [--screenshots DIR] [--hidden]
#include <QApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "LumivexApplication.h"
#include "lumivex/desktop/linux/SessionBusAddress.h"
#include "lumivex/platform/FileSystem.h"
#include "lumivex/platform/InstanceLock.h"
#include "lumivex/platform/Resources.h"
#include "lumivex/ui/sky/SkyGlRenderer.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <unistd.h>

#ifdef LUMIVEX_X11_DISPLAY
#include "lumivex/desktop/linux/X11Connection.h"
#endif

namespace {

int usage(const char* why) {
    std::fprintf(stderr,
                 "lumivex: %s\nusage: lumivex [--scenario FILE] [--quit-after SECONDS] "
                 "[--screenshots DIR] [--hidden]\n",
                 why);
    return 2;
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

// ---- The display going away ----
//
// Qt ends the process when its X connection breaks. The guard's state is on disk at every
// change, so the app starts itself again in place instead (same process, same arguments): the
// new start waits for the display to come back, then runs as after any relaunch.

constexpr const char* kDisplayReturnVariable = "LUMIVEX_AWAIT_DISPLAY";
std::vector<std::string> launchArguments;
QtMessageHandler qtMessages = nullptr;

bool displayOpens() {
#ifdef LUMIVEX_X11_DISPLAY
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return false;
    return lumivex::x11::Connection::open(name) != nullptr;
#else
    return true;
#endif
}

void startAgainForTheDisplay() {
    static bool started = false;
    if (started || launchArguments.empty()) return;
    started = true;
    std::fprintf(stderr, "lumivex: the display went away; starting again to wait for it\n");
    std::fflush(stdout);
    std::fflush(stderr);
    ::setenv(kDisplayReturnVariable, "1", 1);
    // Nothing of this run reaches the next but the standard streams (the lock goes with it).
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = 3; fd < 65536; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    std::vector<char*> argv;
    for (auto& argument : launchArguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    std::fprintf(stderr, "lumivex: could not start again: %s\n", std::strerror(errno));
}

void watchForBrokenDisplay(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (qtMessages) qtMessages(type, context, message);
    if (type == QtWarningMsg && message.startsWith("The X11 connection broke")) {
        startAgainForTheDisplay();
    }
}

// After a start for the display: waits, a second at a time, until it opens again.
void awaitTheDisplay() {
    const char* asked = std::getenv(kDisplayReturnVariable);
    if (!asked) return;
    ::unsetenv(kDisplayReturnVariable);
    if (displayOpens()) return;
    std::fprintf(stderr, "lumivex: waiting for the display %s to come back\n",
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(none)");
    while (!displayOpens()) ::sleep(1);
    std::fprintf(stderr, "lumivex: the display is back\n");
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) launchArguments.emplace_back(argv[i]);
    lumivex::ui::SkyGlRenderer::chooseSoftwareRenderThreads();
    awaitTheDisplay();
    // Menus go to a desktop's global menu bar over the session bus. Without a session bus there
    // is no global menu, and asking for one would have libdbus start a bus for the display by
    // X11 autolaunch, which can block the start for good: the menus stay in the window.
    if (lumivex::dbus::sessionBusAddress().empty()) {
        QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    }
    QApplication qt(argc, argv);
    if (QGuiApplication::platformName() == "xcb") {
        qtMessages = qInstallMessageHandler(watchForBrokenDisplay);
    }
    QApplication::setApplicationName("Lumivex");
    QApplication::setApplicationVersion(LUMIVEX_VERSION);
    QApplication::setDesktopFileName("lumivex");

    lumivex::app::Options options;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--hidden") {
            options.hidden = true;
        } else if (arg == "--scenario" && hasValue) {
            const std::string path = args[++i].toStdString();
            const auto text = readSmallFile(path);
            if (!text) return usage(("cannot read the scenario " + path).c_str());
            auto scenario = lumivex::sim::Scenario::parse(*text);
            if (!scenario) {
                return usage((path + ": " + scenario.error().message).c_str());
            }
            options.scenario = std::move(*scenario);
        } else if (arg == "--quit-after" && hasValue) {
            bool ok = false;
            const double seconds = args[++i].toDouble(&ok);
            if (!ok || !(seconds >= 0) || seconds > 86400)
                return usage("--quit-after needs seconds");
            options.quitAfter = seconds;
        } else if (arg == "--screenshots" && hasValue) {
            options.screenshots = args[++i].toStdString();
        } else {
            return usage(("unknown argument " + arg.toStdString()).c_str());
        }
    }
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
    return app.run();
}
