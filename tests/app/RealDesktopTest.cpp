// The installed road on a desktop of the test's own: the app starts without a scenario on a
// virtual X server with a window manager and no accessibility bus, a game store's window comes
// to the front, and the door comes over it from the window's picture alone; Return leaves, which
// iconifies the window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "VirtualDisplay.h"
#include "support/TempFolder.h"

// Xlib's macros clash with gtest's names: its headers come last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace lumivex {
namespace {

namespace fs = std::filesystem;
using testing::VirtualDisplay;

constexpr long kNormal = 1;  // ICCCM window states
constexpr long kIconic = 3;
constexpr double kDoorDeadline = 90;  // seconds; a sanitizer build on a busy machine is slow

std::string base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) out += digits[(v >> shift) & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string contents(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The app as a process of its own, in folders of its own, on the given display.
class AppProcess {
  public:
    // `settings` are more entries of the app's settings file: key and JSON value; `arguments`
    // go on the app's command line.
    AppProcess(const fs::path& home, const std::string& display,
               const std::vector<std::pair<std::string, std::string>>& settings = {},
               std::vector<std::string> arguments = {})
        : home_(home) {
        for (const char* folder : {"config/lumivex", "data", "cache", "run"}) {
            fs::create_directories(home / folder);
        }
        ::chmod((home / "run").c_str(), 0700);
        std::ofstream file(home / "config/lumivex/lumivex.json");
        file << R"({"beta.didOnboard": true, )";
        for (const auto& [key, value] : settings) file << "\"" << key << "\": " << value << ", ";
        file << R"("ambientCategories.v1": ["Games & Gaming", "Adult", "Gambling"]})"
             << "\n";

        std::vector<std::string> env{
            "HOME=" + home.string(),
            "XDG_CONFIG_HOME=" + (home / "config").string(),
            "XDG_DATA_HOME=" + (home / "data").string(),
            "XDG_CACHE_HOME=" + (home / "cache").string(),
            "XDG_RUNTIME_DIR=" + (home / "run").string(),
            "DISPLAY=" + display,
            "QT_QPA_PLATFORM=xcb",
            "ASAN_OPTIONS=detect_leaks=0",
            "TZ=UTC",
        };
        for (const char* name : {"PATH", "UBSAN_OPTIONS", "LANG"}) {
            if (const char* value = std::getenv(name))
                env.push_back(std::string(name) + "=" + value);
        }
        const std::string out = (home / "app.out").string();
        const pid_t test = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            // Ends with the test: left running, it would wait for its display to come back.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != test) ::_exit(127);
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            std::vector<char*> envp;
            for (auto& entry : env) envp.push_back(entry.data());
            envp.push_back(nullptr);
            std::string program = LUMIVEX_APP;
            std::vector<char*> argv{program.data()};
            for (auto& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }
    ~AppProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        if (!VirtualDisplay::waitUntil([this] { return ::waitpid(pid_, nullptr, WNOHANG) != 0; },
                                       20)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    std::string output() const { return contents(home_ / "app.out"); }
    std::string diagnostics() const { return contents(home_ / "data/Lumivex/classifier.log"); }
    std::string events() const { return contents(home_ / "data/lumivex/beta-events.jsonl"); }

  private:
    fs::path home_;
    pid_t pid_ = -1;
};

class RealDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        display_ = std::make_unique<VirtualDisplay>();
        ASSERT_EQ(display_->failure(), "");
        ASSERT_FALSE(home_.empty());
        x_ = XOpenDisplay(display_->name().c_str());
        ASSERT_NE(x_, nullptr);
    }
    void TearDown() override {
        if (x_) XCloseDisplay(x_);
        display_.reset();
    }

    // The ICCCM state of a window: 1 normal, 3 iconic, 0 when it has none.
    long wmState(std::uint32_t window) {
        const Atom state = XInternAtom(x_, "WM_STATE", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        long result = 0;
        if (XGetWindowProperty(x_, window, state, 0, 2, False, state, &type, &format, &count,
                               &after, &data) == Success &&
            data && format == 32 && count >= 1) {
            result = reinterpret_cast<long*>(data)[0];
        }
        if (data) XFree(data);
        return result;
    }

    // The title of the window the window manager has made active, empty when none is.
    std::string activeWindowTitle() {
        const auto property = [&](Window window, const char* name, Atom kind) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            std::string value;
            if (XGetWindowProperty(x_, window, XInternAtom(x_, name, False), 0, 1024, False, kind,
                                   &type, &format, &count, &after, &data) == Success &&
                data && type == kind) {
                value.assign(reinterpret_cast<const char*>(data),
                             format == 32 ? count * sizeof(long) : count * (format / 8));
            }
            if (data) XFree(data);
            return value;
        };
        const std::string active = property(DefaultRootWindow(x_), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        if (active.size() < sizeof(long)) return {};
        long id = 0;
        std::memcpy(&id, active.data(), sizeof id);
        if (id == 0) return {};
        return property(static_cast<Window>(id), "_NET_WM_NAME",
                        XInternAtom(x_, "UTF8_STRING", False));
    }

    // A game store no desktop entry names (it is known by its window class only), brought to
    // the front.
    auto showStore() {
        auto store = display_->showWindow(
            "steam", "Steam - Store - Featured & Recommended",
            "STORE  Featured & Recommended\nSpecial Offers: Top Sellers in Action RPG games\n"
            "Add to Cart   Buy Now   Play Game\n"
            "Multiplayer shooter, open world adventure, co-op survival\n"
            "Wishlist  Achievements  Steam Deck Verified",
            {"--size", "1000x600", "--font", "22"});
        if (store.id != 0) display_->activate(store.id);
        return store;
    }

    // Whether the app raised its door over the game store and drew it, within the door's deadline.
    static bool storeDoorRaised(AppProcess& app) {
        return VirtualDisplay::waitUntil(
            [&] {
                const auto log = app.diagnostics();
                return log.find("door raise identity:") != std::string::npos &&
                       log.find("app=steam") != std::string::npos &&
                       log.find("door panel:") != std::string::npos;
            },
            kDoorDeadline);
    }

    void pressKey(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(x_, symbol);
        XTestFakeKeyEvent(x_, code, True, CurrentTime);
        XTestFakeKeyEvent(x_, code, False, CurrentTime);
        XFlush(x_);
    }

    std::unique_ptr<VirtualDisplay> display_;
    testing::TempFolder temp_{"lumivex-realdesk"};
    fs::path home_ = temp_.path;
    Display* x_ = nullptr;
};

// The store comes to the front as soon as the app's window shows: the guard starts a moment later,
// after the window's first paint, and leaves the store in front to be judged.
TEST_F(RealDesktop, DoorComesOverAnUnknownGameStoreFromItsPictureAndLeaveIconifiesIt) {
    AppProcess app(home_, display_->name());
    ASSERT_TRUE(VirtualDisplay::waitUntil(
        [&] { return app.output().find("lumivex: window shown") != std::string::npos; }, 60))
        << app.output();
    // The person turns to the store once the app's window is up and has the focus: the window
    // manager gives a new window the focus when it maps, which can come after the line above.
    ASSERT_TRUE(
        VirtualDisplay::waitUntil([&] { return activeWindowTitle() == "Lumivex"; }, kDoorDeadline))
        << "active: " << activeWindowTitle();

    const auto store = showStore();
    ASSERT_NE(store.id, 0u);

    ASSERT_TRUE(storeDoorRaised(app)) << "diagnostics:\n"
                                      << app.diagnostics() << "\noutput:\n"
                                      << app.output();
    EXPECT_TRUE(app.running());
    EXPECT_EQ(wmState(store.id), kNormal);

    // Return is the door's Leave: the store's window is iconified.
    ASSERT_TRUE(VirtualDisplay::waitUntil(
        [&] {
            pressKey(XK_Return);
            return VirtualDisplay::waitUntil([&] { return wmState(store.id) == kIconic; }, 2);
        },
        20))
        << app.diagnostics();
    EXPECT_TRUE(VirtualDisplay::waitUntil([&] {
        return app.diagnostics().find("leave steam: app hidden") != std::string::npos;
    })) << app.diagnostics();
    EXPECT_TRUE(app.running());
}

// The guard of a start with the window is up once the window is first exposed, before the sky
// has its GL, which the software renderer takes seconds to start on a busy machine: a store brought
// to the front the moment the app says it is ready gets its door while the sky may still be
// starting.
TEST_F(RealDesktop, AStoreInFrontOnceAWindowStartIsReadyGetsItsDoorWithoutWaitingForTheSky) {
    AppProcess app(home_, display_->name());
    ASSERT_TRUE(VirtualDisplay::waitUntil(
        [&] { return app.output().find("lumivex: ready") != std::string::npos; }, kDoorDeadline))
        << app.output();
    const auto store = showStore();
    ASSERT_NE(store.id, 0u);
    ASSERT_TRUE(storeDoorRaised(app)) << "diagnostics:\n"
                                      << app.diagnostics() << "\noutput:\n"
                                      << app.output();
    EXPECT_TRUE(app.running());
}

// Started at login without its window while a store is already in front: nothing changes the front
// once the guard is up, and the store is judged from its picture on the first ticks all the same.
TEST_F(RealDesktop, AStoreAlreadyInFrontWhenAHiddenStartBeginsGetsItsDoor) {
    const auto store = showStore();
    ASSERT_NE(store.id, 0u);

    AppProcess app(home_, display_->name(), {}, {"--hidden"});
    ASSERT_TRUE(storeDoorRaised(app)) << "diagnostics:\n"
                                      << app.diagnostics() << "\noutput:\n"
                                      << app.output();
    EXPECT_NE(app.output().find("lumivex: ready"), std::string::npos);
    EXPECT_TRUE(app.running());
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The display goes away under the running app (the X server ends) and comes back: the app
// outlives it (the same process starts again in place and waits), shows its window again on
// the new server, and the Focus with a typed task that was running goes on: the start for the
// display is no quit.
TEST_F(RealDesktop, TheAppOutlivesItsDisplayAndItsFocusComesBackWithIt) {
    // A Focus with a typed task that runs for another hour, as the app stores it.
    const double now2001 =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() -
        978307200.0;
    const std::string commitment =
        "{\"protectedTask\":\"Write the river report\","
        "\"startedAt\":" +
        std::to_string(now2001 - 60) + ",\"endsAt\":" + std::to_string(now2001 + 3600) + "}";
    AppProcess app(home_, display_->name(),
                   {{"beta.guardWasRunning", "true"},
                    {"beta.commitment.current", "{\"$data\": \"" + base64(commitment) + "\"}"}});
    ASSERT_TRUE(VirtualDisplay::waitUntil(
        [&] { return app.output().find("lumivex: window shown") != std::string::npos; },
        kDoorDeadline))
        << app.output();
    const auto started = [&] { return occurrences(app.events(), "\"workGuardStarted\""); };
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] { return started() == 1; }, 30)) << app.events();
    // The GL driver's start on the display (on a thread of its own, after the guard's start) reads
    // the server's answers and does not survive the server going away meanwhile: the display
    // goes once it is over.
    ASSERT_TRUE(VirtualDisplay::waitUntil(
        [&] { return app.output().find("lumivex: GL driver started") != std::string::npos; },
        kDoorDeadline))
        << app.output();

    XCloseDisplay(x_);
    x_ = nullptr;
    display_->killServer();
    ASSERT_TRUE(VirtualDisplay::waitUntil(
        [&] { return app.output().find("waiting for the display") != std::string::npos; }, 30))
        << app.output();
    EXPECT_TRUE(app.running());

    ASSERT_TRUE(display_->restartServer());
    ASSERT_TRUE(VirtualDisplay::waitUntil(
        [&] { return occurrences(app.output(), "lumivex: window shown") == 2; }, 90))
        << app.output();
    EXPECT_TRUE(app.running());
    // The start for the display is no quit: the Focus went on. Once the new start is ready, its
    // history holds no second start (a relaunch's resume writes one) and no end, and the stored
    // flag still says a Focus runs.
    ASSERT_TRUE(VirtualDisplay::waitUntil(
        [&] { return app.output().find("the Focus goes on as it was") != std::string::npos; }, 60))
        << app.output();
    EXPECT_EQ(started(), 1u) << app.events();
    EXPECT_EQ(app.events().find("\"workGuardEnded\""), std::string::npos) << app.events();
    EXPECT_NE(contents(home_ / "config/lumivex/lumivex.json").find("\"beta.guardWasRunning\":true"),
              std::string::npos);
    EXPECT_EQ(app.output().find("was refused"), std::string::npos) << app.output();
    EXPECT_EQ(app.output().find("ERROR: AddressSanitizer"), std::string::npos) << app.output();
}

}  // namespace
}  // namespace lumivex
