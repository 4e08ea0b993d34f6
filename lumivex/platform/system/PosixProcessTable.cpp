#include "lumivex/platform/system/PosixProcessTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lumivex {

namespace {

std::optional<std::string> readSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return content.str();
}

bool parsePid(const char* text, pid_t& pid) {
    if (!text || *text < '1' || *text > '9') return false;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value <= 0 || value > 0x3fffffff) return false;
    pid = static_cast<pid_t>(value);
    return true;
}

}  // namespace

std::vector<pid_t> PosixProcessTable::processIds() const {
    std::vector<pid_t> ids;
    DIR* dir = ::opendir("/proc");
    if (!dir) return ids;
    while (const dirent* entry = ::readdir(dir)) {
        pid_t pid = 0;
        if (parsePid(entry->d_name, pid)) ids.push_back(pid);
    }
    ::closedir(dir);
    return ids;
}

std::optional<ProcessInfo> PosixProcessTable::info(pid_t pid) const {
    if (pid <= 0) return std::nullopt;
    const std::string base = "/proc/" + std::to_string(pid);
    ProcessInfo result;
    result.pid = pid;

    // "pid (comm) state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime
    // cutime cstime priority nice threads itrealvalue starttime ..."; comm may hold anything, so
    // the fields are read after its last ')'.
    const auto stat = readSmallFile(base + "/stat");
    if (!stat) return std::nullopt;
    const auto close = stat->rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat->substr(close + 1));
    std::string state;
    long long parent = 0;
    fields >> state >> parent;
    std::string skip;
    for (int i = 0; i < 17 && fields; ++i) fields >> skip;  // pgrp … itrealvalue
    unsigned long long start = 0;
    fields >> start;
    if (!fields) return std::nullopt;
    result.parent = static_cast<pid_t>(parent);
    result.startTime = start;

    const auto status = readSmallFile(base + "/status");
    if (!status) return std::nullopt;
    const auto uidAt = status->find("\nUid:");
    if (uidAt == std::string::npos) return std::nullopt;
    std::istringstream uidLine(status->substr(uidAt + 5));
    unsigned long long uid = 0;
    if (!(uidLine >> uid)) return std::nullopt;
    result.owner = static_cast<uid_t>(uid);

    char path[4096];
    const ssize_t n = ::readlink((base + "/exe").c_str(), path, sizeof path);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof path)
        result.executable.assign(path, static_cast<std::size_t>(n));
    return result;
}

ProcessInfo PosixProcessTable::self() const {
    if (auto mine = info(::getpid())) return *mine;
    ProcessInfo fallback;
    fallback.pid = ::getpid();
    fallback.parent = ::getppid();
    fallback.owner = ::getuid();
    return fallback;
}

bool PosixProcessTable::signal(const ProcessInfo& expected, int signal) {
    if (expected.pid <= 0) return false;
#if defined(SYS_pidfd_open) && defined(SYS_pidfd_send_signal)
    // Hold the process first, then check it is still the one described: a pidfd keeps naming the
    // process it was opened for even if the id is later reused.
    const long fd = ::syscall(SYS_pidfd_open, expected.pid, 0);
    if (fd >= 0) {
        const auto now = info(expected.pid);
        bool sent = false;
        if (now && now->startTime == expected.startTime && now->executable == expected.executable) {
            sent = ::syscall(SYS_pidfd_send_signal, static_cast<int>(fd), signal, nullptr, 0) == 0;
        }
        ::close(static_cast<int>(fd));
        return sent;
    }
    if (errno == ESRCH) return false;
#endif
    const auto now = info(expected.pid);
    if (!now || now->startTime != expected.startTime || now->executable != expected.executable)
        return false;
    return ::kill(expected.pid, signal) == 0;
}

}  // namespace lumivex
