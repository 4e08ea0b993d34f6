#include "lumivex/platform/system/PosixProcessLauncher.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

extern char** environ;

namespace lumivex {

namespace {

#ifndef CLOSE_RANGE_CLOEXEC
constexpr unsigned kCloseRangeCloexec = 1u << 2;
#else
constexpr unsigned kCloseRangeCloexec = CLOSE_RANGE_CLOEXEC;
#endif

int openPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    return fd >= 0 ? static_cast<int>(fd) : -1;
#else
    (void)pid;
    return -1;
#endif
}

void closeQuietly(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

class PosixChild final : public ChildProcess {
  public:
    PosixChild(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
    ~PosixChild() override {
        if (pidfd_ >= 0) ::close(pidfd_);
    }

    pid_t pid() const override { return pid_; }
    bool isRunning() const override {
        std::lock_guard lock(mutex_);
        return running_;
    }
    bool sendSignal(int signal) override {
        // The monitor marks the child ended before it reaps it, and reaps it only afterwards, so
        // while `running_` holds under the lock the id still names this child.
        std::lock_guard lock(mutex_);
        if (!running_) return false;
#ifdef SYS_pidfd_send_signal
        if (pidfd_ >= 0) return ::syscall(SYS_pidfd_send_signal, pidfd_, signal, nullptr, 0) == 0;
#endif
        return ::kill(pid_, signal) == 0;
    }

    void markEnded() {
        std::lock_guard lock(mutex_);
        running_ = false;
    }
    int pidfd() const {
        return pidfd_;
    }

  private:
    const pid_t pid_;
    const int pidfd_;
    mutable std::mutex mutex_;
    bool running_ = true;
};

// Drains the child's output until it ends, then reports and reaps it.
void monitor(std::shared_ptr<PosixChild> child, int out, int err,
             ProcessLauncher::ExitHandler onExit) {
    char buffer[4096];
    for (;;) {
        pollfd fds[3];
        nfds_t count = 0;
        int pidIndex = -1;
        if (child->pidfd() >= 0) {
            pidIndex = static_cast<int>(count);
            fds[count++] = pollfd{child->pidfd(), POLLIN, 0};
        }
        const int outIndex = out >= 0 ? static_cast<int>(count) : -1;
        if (out >= 0) fds[count++] = pollfd{out, POLLIN, 0};
        const int errIndex = err >= 0 ? static_cast<int>(count) : -1;
        if (err >= 0) fds[count++] = pollfd{err, POLLIN, 0};
        if (count == 0) break;  // no process descriptor and both pipes closed: wait below
        const int ready = ::poll(fds, count, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (pidIndex >= 0 && fds[pidIndex].revents != 0) break;
        for (const auto& [index, fd] : {std::pair{outIndex, &out}, std::pair{errIndex, &err}}) {
            if (index < 0 || fds[index].revents == 0) continue;
            const ssize_t n = ::read(*fd, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) closeQuietly(*fd);
        }
    }
    closeQuietly(out);
    closeQuietly(err);

    siginfo_t info{};
    int waited;
    do {
        waited = ::waitid(P_PID, static_cast<id_t>(child->pid()), &info, WEXITED | WNOWAIT);
    } while (waited != 0 && errno == EINTR);
    ProcessExit exit;
    if (waited == 0) {
        exit.signaled = info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED;
        exit.status = info.si_status;
    }
    child->markEnded();
    if (onExit) onExit(child->pid(), exit);
    // Only now may the id go back to the system.
    while (::waitpid(child->pid(), nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

Result<std::shared_ptr<ChildProcess>> PosixProcessLauncher::launch(const LaunchRequest& request,
                                                                   ExitHandler onExit) {
    // Everything the child needs is built before fork: after it, only async-signal-safe calls.
    std::vector<std::string> argvStrings;
    argvStrings.reserve(request.arguments.size() + 1);
    argvStrings.push_back(request.executable);
    argvStrings.insert(argvStrings.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    for (auto& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = request.environment;
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    const char* executable = request.executable.c_str();

    int report[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* fd : {&report[0], &report[1], &out[0], &out[1], &err[0], &err[1]})
            closeQuietly(*fd);
    };
    if (::pipe2(report, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(err, O_CLOEXEC) != 0) {
        const int e = errno;
        closeAll();
        return Error{e, std::strerror(e)};
    }
    int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devnull < 0) {
        const int e = errno;
        closeAll();
        return Error{e, std::strerror(e)};
    }
    const pid_t parent = ::getpid();
    const bool outlivesParent = request.outlivesParent;

    const pid_t pid = ::fork();
    if (pid < 0) {
        const int e = errno;
        closeAll();
        ::close(devnull);
        return Error{e, std::strerror(e)};
    }
    if (pid == 0) {
        struct sigaction defaults {};
        defaults.sa_handler = SIG_DFL;
        sigemptyset(&defaults.sa_mask);
        for (int s = 1; s < NSIG; ++s) {
            if (s != SIGKILL && s != SIGSTOP) ::sigaction(s, &defaults, nullptr);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (!outlivesParent) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(127);  // the parent died before the line above
        }
        const int output = outlivesParent ? devnull : out[1];
        const int errors = outlivesParent ? devnull : err[1];
        if (::dup2(devnull, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0 ||
            ::dup2(errors, STDERR_FILENO) < 0) {
            const int e = errno;
            (void)!::write(report[1], &e, sizeof e);
            ::_exit(127);
        }
#ifdef SYS_close_range
        ::syscall(SYS_close_range, 3u, ~0u, kCloseRangeCloexec);
#endif
        ::execve(executable, argv.data(), envp.data());
        const int e = errno;
        (void)!::write(report[1], &e, sizeof e);
        ::_exit(127);
    }

    ::close(devnull);
    closeQuietly(report[1]);
    closeQuietly(out[1]);
    closeQuietly(err[1]);
    int execError = 0;
    std::size_t got = 0;
    for (;;) {
        const ssize_t n =
            ::read(report[0], reinterpret_cast<char*>(&execError) + got, sizeof execError - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
        if (got == sizeof execError) break;
    }
    closeQuietly(report[0]);
    if (got == sizeof execError) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        closeAll();
        return Error{execError, std::strerror(execError)};
    }

    auto child = std::make_shared<PosixChild>(pid, openPidfd(pid));
    try {
        std::thread(monitor, child, out[0], err[0], std::move(onExit)).detach();
    } catch (const std::system_error& e) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        closeAll();
        return Error{e.code().value(), e.what()};
    }
    return std::shared_ptr<ChildProcess>(child);
}

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> entries;
    for (char** e = environ; e && *e; ++e) entries.emplace_back(*e);
    return entries;
}

void setEnvironmentValue(std::vector<std::string>& environment, std::string_view name,
                         std::string_view value) {
    std::string entry(name);
    entry += '=';
    entry += value;
    auto named = [&](const std::string& e) {
        return e.size() > name.size() && e.compare(0, name.size(), name) == 0 &&
               e[name.size()] == '=';
    };
    // Every entry of that name goes (an environment may hold one twice); the new one takes the
    // first one's place.
    std::size_t place = environment.size();
    for (std::size_t i = 0; i < environment.size(); ++i) {
        if (named(environment[i])) {
            place = std::min(place, i);
        }
    }
    std::erase_if(environment, named);
    environment.insert(
        environment.begin() + static_cast<std::ptrdiff_t>(std::min(place, environment.size())),
        std::move(entry));
}

}  // namespace lumivex
