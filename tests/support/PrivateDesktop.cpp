#include "support/PrivateDesktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>

extern char** environ;

namespace lumivex::testing {

namespace {

// Whether a listener takes connections on the socket at `path`. The daemon binds its socket a
// moment before it listens: the file alone exists while a client is still refused.
bool accepts(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const bool connected =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return connected;
}

bool reaped(pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
}

std::vector<std::string> baseEnvironment() {
    std::vector<std::string> env;
    const auto dropped = [](const std::string& entry) {
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS=", "AT_SPI_BUS_ADDRESS=", "DISPLAY=",
                                 "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=", "ASAN_OPTIONS=",
                                 "QT_QPA_PLATFORM=", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON="}) {
            if (entry.rfind(name, 0) == 0) return true;
        }
        return false;
    };
    for (char** e = environ; *e; ++e) {
        if (!dropped(*e)) env.emplace_back(*e);
    }
    return env;
}

// The process groups `spawn` started that have not been ended. Never destroyed: they are read on
// the way out of the process, after its statics may be gone.
struct LiveGroups {
    std::mutex lock;
    std::set<pid_t> groups;
    // The watchdog (see startWatchdog) of the process `owner`, and this process's end of the
    // socket it reads.
    pid_t owner = 0;
    pid_t watchdog = -1;
    int socket = -1;
};

LiveGroups& liveGroups() {
    static auto* const live = new LiveGroups;
    return *live;
}

// Tells the watchdog of a group started (its number) or ended (the number negated). A watchdog
// that has gone takes no message; the test goes on without it.
void tellWatchdog(const LiveGroups& live, pid_t message) {
    if (live.socket < 0) return;
    const std::int32_t value = message;
    static_cast<void>(::send(live.socket, &value, sizeof value, MSG_NOSIGNAL));
}

// A process that is killed, or aborted by a sanitizer, ends without unwinding and without its
// exit handlers: the groups it started would live on, and a group's leader's own children (the
// accessibility bus launcher's daemon) are not ended by the parent-death signal their leader
// gets. A watchdog process hears of every group as it starts and ends, and when its socket reads
// as closed (this process is gone, however it went) it ends the groups still running.
void startWatchdog(LiveGroups& live) {
    if (live.owner == ::getpid()) return;
    // A copy made by fork() (a test's child process) has a watchdog of its own.
    if (live.socket >= 0) ::close(live.socket);
    live.socket = -1;
    live.watchdog = -1;
    live.owner = ::getpid();
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    if (pid == 0) {
        // Only calls that are safe after fork() in a process with threads, and no allocation.
        // Its own group, so a terminal's Ctrl+C for the test does not end it before the test.
        ::setpgid(0, 0);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != ends[1]) ::close(fd);
        }
        constexpr int kMost = 1024;
        pid_t groups[kMost];
        int count = 0;
        for (;;) {
            std::int32_t value = 0;
            const ssize_t n = ::read(ends[1], &value, sizeof value);
            if (n < 0 && errno == EINTR) continue;
            if (n != static_cast<ssize_t>(sizeof value)) break;
            if (value > 0 && count < kMost) {
                groups[count++] = value;
            } else if (value < 0) {
                for (int i = 0; i < count; ++i) {
                    if (groups[i] == -value) groups[i--] = groups[--count];
                }
            }
        }
        for (int i = 0; i < count; ++i) ::kill(-groups[i], SIGKILL);
        ::_exit(0);
    }
    ::close(ends[1]);
    live.socket = ends[0];
    live.watchdog = pid;
}

void forget(pid_t group) {
    auto& live = liveGroups();
    const std::lock_guard hold(live.lock);
    live.groups.erase(group);
    if (live.owner == ::getpid()) tellWatchdog(live, -group);
}

}  // namespace

void endAllChildren() {
    auto& live = liveGroups();
    const std::lock_guard hold(live.lock);
    for (const pid_t group : live.groups) {
        ::kill(-group, SIGKILL);
        if (live.owner == ::getpid()) tellWatchdog(live, -group);
    }
    live.groups.clear();
}

Child::~Child() {
    stop();
}

void Child::stop() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    if (!waitUntil([this] { return reaped(pid_); }, std::chrono::seconds(3))) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    // Whatever the group left behind goes too.
    ::kill(-pid_, SIGKILL);
    forget(pid_);
    pid_ = -1;
}

std::unique_ptr<Child> spawn(const std::vector<std::string>& argv,
                             const std::vector<std::string>& environment, int keepFd, int errorFd) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const auto& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    {
        auto& live = liveGroups();
        const std::lock_guard hold(live.lock);
        startWatchdog(live);
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) return nullptr;
    if (pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
        }
        if (errorFd >= 0) ::dup2(errorFd, 2);
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != keepFd) ::close(fd);
        }
        ::execve(args[0], args.data(), env.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    {
        auto& live = liveGroups();
        const std::lock_guard hold(live.lock);
        live.groups.insert(pid);
        tellWatchdog(live, pid);
    }
    // A process that leaves through exit() without unwinding (Xlib does so when its X server
    // goes) ends the groups too: a child's own children (the accessibility bus's daemon) do not
    // die with their parent, and would hold the test's output open.
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(endAllChildren); });
    return std::make_unique<Child>(pid);
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline,
               const std::function<void()>& step) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (step) step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (step) step();
    return done();
}

PrivateDesktop::PrivateDesktop() {
    // Nothing of the machine's own session may be found: no bus in a runtime folder, no display.
    ::setenv("XDG_RUNTIME_DIR", folder_.path.c_str(), 1);
    ::unsetenv("AT_SPI_BUS_ADDRESS");
    ::unsetenv("DISPLAY");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder_.path + "/no-bus").c_str(), 1);
}

PrivateDesktop::~PrivateDesktop() {
    xserver_.reset();
    launcher_.reset();
    sessionBus_.reset();
}

std::vector<std::string> PrivateDesktop::environment() const {
    auto env = baseEnvironment();
    env.push_back("XDG_RUNTIME_DIR=" + folder_.path);
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    if (!sessionAddress_.empty()) env.push_back("DBUS_SESSION_BUS_ADDRESS=" + sessionAddress_);
    if (!display_.empty()) env.push_back("DISPLAY=" + display_);
    return env;
}

bool PrivateDesktop::startSessionBus() {
    const std::string socket = folder_.path + "/session-bus";
    const std::string config = folder_.path + "/session.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                             "Configuration 1.0//EN\" "
                             "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:path="
                          << socket
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    sessionBus_ =
        spawn({"/usr/bin/dbus-daemon", "--nofork", "--config-file=" + config}, environment());
    if (!sessionBus_ || !waitUntil([&] { return accepts(socket); }, std::chrono::seconds(10))) {
        why_ = "the session bus did not start";
        return false;
    }
    sessionAddress_ = "unix:path=" + socket;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", sessionAddress_.c_str(), 1);
    return true;
}

bool PrivateDesktop::startAccessibilityBus() {
    const char* launcher = "/usr/libexec/at-spi-bus-launcher";
    if (::access(launcher, X_OK) != 0) {
        why_ = "at-spi-bus-launcher is not installed (scripts/setup.sh installs at-spi2-core)";
        return false;
    }
    // Whether applications join is the bus's own "IsEnabled", which the launcher takes from the
    // person's settings: with the settings kept in memory it is off here, whatever the machine's
    // user chose, so only an application told to join (or asked by a test) is on the bus.
    auto env = environment();
    env.push_back("GSETTINGS_BACKEND=memory");
    launcher_ = spawn({launcher, "--launch-immediately"}, env);
    if (!launcher_) {
        why_ = "at-spi-bus-launcher did not start";
        return false;
    }
    return true;
}

void PrivateDesktop::stopAccessibilityBus() {
    launcher_.reset();
}

bool PrivateDesktop::startDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    // Xvfb picks the first display number nobody listens on and says which (-displayfd). On its
    // way it reports every number it found taken: that is not a failure, so what it says is kept
    // apart and shown only when it did not start.
    const std::string log = folder_.path + "/xvfb.log";
    const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    xserver_ = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                      "1024x768x24", "-nolisten", "tcp"},
                     environment(), fds[1], logFd);
    ::close(fds[1]);
    if (logFd >= 0) ::close(logFd);
    // Its end closes the pipe and answers at once; the limit only guards against a server that
    // hangs, and it is long because a loaded machine starts one slowly.
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char c = 0;
        if (::read(fds[0], &c, 1) != 1) break;
        if (c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (!xserver_ || number.empty()) {
        std::ifstream said(log);
        why_ = "Xvfb did not start: " +
               std::string(std::istreambuf_iterator<char>(said), std::istreambuf_iterator<char>());
        return false;
    }
    display_ = ":" + number;
    return true;
}

}  // namespace lumivex::testing
