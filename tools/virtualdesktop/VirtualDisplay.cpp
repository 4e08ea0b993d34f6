#include "VirtualDisplay.h"

// Before Xlib, whose macros (Status, Bool) would otherwise rename what it declares.
#include "lumivex/platform/ports/ProcessLauncher.h"
#include "lumivex/platform/system/PosixProcessLauncher.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace lumivex::testing {

namespace {

using Steady = std::chrono::steady_clock;

double secondsSince(Steady::time_point start) {
    return std::chrono::duration<double>(Steady::now() - start).count();
}

// Reads one line from `fd` within `seconds`; empty when none came. A writer that ends closes
// the pipe and so answers at once: for a process that says when it is up, `seconds` only guards
// against one that hangs, and it is long because a loaded machine starts a program slowly.
std::string readLine(int fd, double seconds) {
    std::string line;
    const auto start = Steady::now();
    for (;;) {
        const double left = seconds - secondsSince(start);
        // What was printed already is read whole, even when no time is left.
        const int wait = left > 0 ? static_cast<int>(left * 1000) + 1 : 0;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, wait) <= 0) {
            if (left <= 0) return {};
            continue;
        }
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n <= 0) return {};
        if (c == '\n') return line;
        line += c;
    }
}

// How long a starting program (the X server, a test window) may stay silent while it lives.
// Beside a loaded build a sanitizer-built window took more than 20 s to say it was up.
constexpr double kStartLimit = 120;

// The numbers the test displays take, far above the first free ones that any other X server
// started on this machine takes: a number freed while its server is away (a display-return test)
// is never the next one another server picks.
constexpr int kFirstNumber = 600;
constexpr int kLastNumber = 999;

// Claims a display number for the whole life of one test display: a lock on a file of its own
// (held by this process only, released when it ends however it ends) keeps every other test
// display, in any process, off it, and a number whose server's lock file is there is skipped.
// -1 when all are taken.
int claimNumber(int from, int& lockFd) {
    for (int n = from; n <= kLastNumber; ++n) {
        const std::string claim = "/tmp/lumivex-display-" + std::to_string(n) + ".lock";
        const int fd = ::open(claim.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) continue;
        struct stat own {};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &own) != 0 ||
            !S_ISREG(own.st_mode)) {
            ::close(fd);
            continue;
        }
        struct stat server {};
        if (::stat(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), &server) == 0) {
            ::close(fd);
            continue;
        }
        lockFd = fd;
        return n;
    }
    return -1;
}

void endProcess(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    const auto start = Steady::now();
    while (secondsSince(start) < 5) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

}  // namespace

pid_t VirtualDisplay::spawn(const std::vector<std::string>& argv,
                            const std::vector<std::string>& env, int keepFd, int* output,
                            int errorFd) {
    int pipeFds[2] = {-1, -1};
    if (output && ::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    std::vector<std::string> environment = currentEnvironment();
    for (const auto& entry : env) {
        const auto equals = entry.find('=');
        setEnvironmentValue(environment, entry.substr(0, equals), entry.substr(equals + 1));
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(output ? pipeFds[1] : null, 1);
        if (errorFd >= 0) ::dup2(errorFd, 2);
        if (keepFd >= 0) ::fcntl(keepFd, F_SETFD, 0);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    if (output) {
        ::close(pipeFds[1]);
        *output = pipeFds[0];
    }
    return pid;
}

std::string VirtualDisplay::startServer(const std::string& display, const std::string& screen) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        failure_ = "no pipe";
        return {};
    }
    // With -displayfd Xvfb says the number it took once it takes connections (without a
    // display it takes the first number nobody listens on, reporting each one it found taken on
    // its way: that is not a failure, so what it says is kept apart and shown only when it did
    // not start).
    const int log = ::memfd_create("xvfb", MFD_CLOEXEC);
    std::vector<std::string> argv{LUMIVEX_XVFB};
    if (!display.empty()) argv.push_back(display);
    argv.insert(argv.end(),
                {"-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"});
    server_ = spawn(argv, {}, fds[1], nullptr, log);
    ::close(fds[1]);
    const std::string number = readLine(fds[0], kStartLimit);
    ::close(fds[0]);
    if (number.empty()) {
        failure_ = "Xvfb did not start";
        if (log >= 0) {
            std::string said(4096, '\0');
            const ssize_t n = ::pread(log, said.data(), said.size(), 0);
            if (n > 0) failure_ += ": " + said.substr(0, static_cast<std::size_t>(n));
        }
    }
    if (log >= 0) ::close(log);
    return number;
}

VirtualDisplay::VirtualDisplay(const std::string& screen) : screen_(screen) {
    // A number claimed can still be taken by a server that does not take lock files' word for
    // it: the next one is tried.
    std::string number;
    for (int from = kFirstNumber, tries = 0; number.empty() && tries < 5; ++tries) {
        const int claimed = claimNumber(from, numberLock_);
        if (claimed < 0) {
            failure_ = "no display number free from " + std::to_string(kFirstNumber);
            return;
        }
        number = startServer(":" + std::to_string(claimed), screen_);
        if (number.empty()) {
            ::close(numberLock_);
            numberLock_ = -1;
            from = claimed + 1;
        }
    }
    if (number.empty()) return;
    failure_.clear();
    name_ = ":" + number;
    control_ = x11::Connection::open(name_, &failure_);
    if (!control_) return;
    if (!startWindowManager()) failure_ = "openbox did not start";
}

VirtualDisplay::~VirtualDisplay() {
    for (pid_t pid : windows_) endProcess(pid);
    endProcess(windowManager_);
    control_.reset();
    endProcess(server_);
    if (heldNumber_ >= 0) ::close(heldNumber_);
    if (numberLock_ >= 0) ::close(numberLock_);
}

VirtualDisplay::Window VirtualDisplay::showWindow(const std::string& className,
                                                  const std::string& title, const std::string& text,
                                                  const std::vector<std::string>& options,
                                                  const std::vector<std::string>& environment) {
    Window window;
    std::vector<std::string> argv{
        LUMIVEX_TEST_WINDOW, "--class", className, "--title", title, "--text", text};
    argv.insert(argv.end(), options.begin(), options.end());
    std::vector<std::string> env{"DISPLAY=" + name_, "QT_QPA_PLATFORM=xcb",
                                 "ASAN_OPTIONS=detect_leaks=0"};
    if (environment.empty()) env.push_back("QT_ACCESSIBILITY=0");
    env.insert(env.end(), environment.begin(), environment.end());
    window.pid = spawn(argv, env, -1, &window.output);
    if (window.pid <= 0) return window;
    windows_.push_back(window.pid);
    const std::string line = readLine(window.output, kStartLimit);
    if (line.rfind("ready ", 0) == 0) {
        window.id = static_cast<std::uint32_t>(std::strtoul(line.c_str() + 6, nullptr, 10));
    }
    return window;
}

void VirtualDisplay::endWindow(Window& window) {
    endProcess(window.pid);
    std::erase(windows_, window.pid);
    if (window.output >= 0) ::close(window.output);
    window = {};
}

void VirtualDisplay::activate(std::uint32_t window) {
    std::lock_guard lock(control_->mutex());
    Display* d = control_->display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // from a pager: always honoured
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(d);
}

void VirtualDisplay::setActiveWindowProperty(std::uint32_t window) {
    std::lock_guard lock(control_->mutex());
    Display* d = control_->display();
    const unsigned long value = window;
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), XA_WINDOW,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(d, False);
}

void VirtualDisplay::raise(std::uint32_t window) {
    activate(window);
    std::lock_guard lock(control_->mutex());
    XRaiseWindow(control_->display(), window);
    XSync(control_->display(), False);
}

void VirtualDisplay::setTitle(std::uint32_t window, const std::string& title) {
    std::lock_guard lock(control_->mutex());
    Display* d = control_->display();
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    const int length = static_cast<int>(title.size());
    XChangeProperty(d, window, XInternAtom(d, "_NET_WM_NAME", False),
                    XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace, bytes, length);
    XChangeProperty(d, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, length);
    XSync(d, False);
}

void VirtualDisplay::killServer() {
    endProcess(server_);
    server_ = 0;
    // An X server takes a display number by binding the socket of that name: holding the name
    // (bound, not listening, so a client is refused as by no server) keeps the number for the
    // restart from a server that looks for a free number this high up.
    if (name_.size() < 2 || heldNumber_ >= 0) return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + name_.substr(1);
    std::memcpy(address.sun_path + 1, path.data(), path.size());  // an abstract name
    const int held = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    if (held >= 0 && ::bind(held, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        heldNumber_ = held;
    } else if (held >= 0) {
        ::close(held);
    }
}

bool VirtualDisplay::restartServer() {
    if (server_ != 0 || name_.empty()) return false;
    endProcess(windowManager_);  // it ended with its server
    control_.reset();
    // The number is let go only as its new server starts.
    if (heldNumber_ >= 0) ::close(heldNumber_);
    heldNumber_ = -1;
    if (":" + startServer(name_, screen_) != name_) return false;
    control_ = x11::Connection::open(name_, &failure_);
    if (!control_) return false;
    return startWindowManager();
}

bool VirtualDisplay::startWindowManager() {
    // Openbox names itself on the root window (_NET_SUPPORTING_WM_CHECK) well before it is done
    // starting, and a window mapped in between can stay unmapped for good: on a loaded machine
    // a test window then never drew. Openbox runs its start-up command once it is up, so that
    // command's mark is what is waited for, for as long as openbox lives.
    char folder[] = "/tmp/lumivex-wm-XXXXXX";
    if (!::mkdtemp(folder)) return false;
    const std::string mark = std::string(folder) + "/up";
    windowManager_ = spawn({LUMIVEX_OPENBOX, "--sm-disable", "--startup", "touch " + mark},
                           {"DISPLAY=" + name_}, -1, nullptr);
    const auto start = Steady::now();
    bool up = false;
    while (windowManager_ > 0 && secondsSince(start) < kStartLimit) {
        if (::access(mark.c_str(), F_OK) == 0) {
            up = true;
            break;
        }
        if (::waitpid(windowManager_, nullptr, WNOHANG) == windowManager_) {
            windowManager_ = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::unlink(mark.c_str());
    ::rmdir(folder);
    return up;
}

std::string VirtualDisplay::nextLine(const Window& window, double seconds) {
    return window.output >= 0 ? readLine(window.output, seconds) : std::string();
}

bool VirtualDisplay::waitUntil(const std::function<bool()>& condition, double seconds) {
    const auto start = Steady::now();
    while (true) {
        if (condition()) return true;
        if (secondsSince(start) > seconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace lumivex::testing
