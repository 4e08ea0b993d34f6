#include "lumivex/platform/InstanceLock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lumivex {

namespace {

constexpr std::string_view kAnswer = "raised\n";

Error errnoError(std::string_view what, const std::string& path, int code = errno) {
    return Error{code, std::string(what) + " " + path + ": " + std::strerror(code)};
}

bool isPrivateFolder(const FileSystem& fs, const std::string& folder) {
    const auto info = fs.info(folder);
    return info && info->isDirectory && !info->isSymlink && info->owner == ::getuid() &&
           (info->mode & 077) == 0;
}

Result<sockaddr_un> socketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return Error{ENAMETOOLONG, "socket path too long: " + path};
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

bool peerIsUs(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           length == sizeof credentials && credentials.uid == ::getuid();
}

}  // namespace

Result<std::string> InstanceLock::folder(FileSystem& fs) {
    if (auto runtime = fs.runtimeDirectory(); runtime && isPrivateFolder(fs, *runtime))
        return *runtime;
    const std::string fallback = joinPath(
        fs.tempDirectory(), "lumivex-" + std::to_string(static_cast<unsigned long>(::getuid())));
    (void)fs.createDirectories(fallback, 0700);  // one that exists already is checked below
    // A folder someone else made under our name, a link, or one others may enter is never used.
    if (!isPrivateFolder(fs, fallback))
        return Error{EACCES, "no private folder for the instance lock: " + fallback};
    return fallback;
}

Result<std::unique_ptr<InstanceLock>> InstanceLock::claim(const std::string& folder) {
    const std::string lockPath = joinPath(folder, kLockName);
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errnoError("open", lockPath);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        ::close(fd);
        return Error{EACCES, "not a lock file of ours: " + lockPath};
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK) return std::unique_ptr<InstanceLock>();  // another copy holds it
        return errnoError("lock", lockPath, code);
    }

    // Holding the lock, any socket left at the path is a dead copy's: replace it.
    const std::string socketPath = joinPath(folder, kSocketName);
    const auto address = socketAddress(socketPath);
    const int listener =
        address ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
    if (listener < 0) {
        const Error e = address ? errnoError("socket", socketPath) : address.error();
        ::close(fd);
        return e;
    }
    ::unlink(socketPath.c_str());
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(listener, 8) != 0) {
        const auto e = errnoError("listen", socketPath);
        ::close(listener);
        ::close(fd);
        return e;
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(fd, listener, socketPath));
}

InstanceLock::~InstanceLock() {
    // The socket goes first, while the lock still says it is ours to remove.
    ::close(listener_);
    ::unlink(socketPath_.c_str());
    ::close(lockFd_);
}

std::size_t InstanceLock::takeRaiseRequests() {
    std::size_t raised = 0;
    for (;;) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return raised;  // EAGAIN: nobody else waiting
        }
        if (peerIsUs(connection)) {
            ++raised;
            // The socket's buffer is empty, so this never blocks; a peer that left already is
            // no matter.
            (void)::send(connection, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL);
        }
        ::close(connection);
    }
}

Status InstanceLock::askToRaise(const std::string& folder, std::chrono::milliseconds timeout) {
    const std::string socketPath = joinPath(folder, kSocketName);
    const auto address = socketAddress(socketPath);
    if (!address) return address.error();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return errnoError("socket", socketPath);
    Status status;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        status = errnoError("connect", socketPath);
    } else if (!peerIsUs(fd)) {
        status = Error{EPERM, "the running copy is not this user's: " + socketPath};
    } else {
        std::string answer;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!status && answer.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{fd, POLLIN, 0};
            const int ready = left.count() > 0 ? ::poll(&p, 1, static_cast<int>(left.count())) : 0;
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) {
                status = Error{ETIMEDOUT, "the running copy did not answer: " + socketPath};
                break;
            }
            char buf[32];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                status =
                    Error{ECONNRESET, "the running copy closed without answering: " + socketPath};
                break;
            }
            answer.append(buf, static_cast<std::size_t>(n));
            if (answer.size() > 64) break;
        }
        if (!status && answer != kAnswer)
            status = Error{EPROTO, "unexpected answer from the running copy"};
    }
    ::close(fd);
    return status;
}

}  // namespace lumivex
