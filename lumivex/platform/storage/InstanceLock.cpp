#include "lumivex/platform/storage/InstanceLock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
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

// FNV-1a over the bytes of one number.
void mix(std::uint64_t& hash, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= 0x100000001B3ULL;
    }
}

bool sameFile(int a, const struct stat& b) {
    struct stat st {};
    return ::fstat(a, &st) == 0 && st.st_dev == b.st_dev && st.st_ino == b.st_ino;
}

// Opens and locks one lock file: its descriptor, -1 when another process holds it, -2 when it is
// one of `held` already (two names for one folder), or an error.
Result<int> lockOne(FileSystem& fs, const std::string& folder, const std::vector<int>& held) {
    if (auto error = fs.createDirectories(folder, 0700)) return *error;
    const std::string lockPath = joinPath(folder, InstanceLock::kLockName);
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errnoError("open", lockPath);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        ::close(fd);
        return Error{EACCES, "not a lock file of ours: " + lockPath};
    }
    for (int other : held) {
        if (sameFile(other, st)) {
            ::close(fd);
            return -2;
        }
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK) return -1;  // another copy holds it
        return errnoError("lock", lockPath, code);
    }
    return fd;
}

}  // namespace

std::vector<std::string> InstanceLock::guardedFolders(const FileSystem& fs) {
    return {joinPath(fs.dataHome(), "lumivex"), joinPath(fs.configHome(), "lumivex")};
}

Result<std::string> InstanceLock::handoverFolder(FileSystem& fs) {
    if (auto runtime = fs.runtimeDirectory(); runtime && isPrivateFolder(fs, *runtime))
        return *runtime;
    const std::string fallback = joinPath(
        fs.tempDirectory(), "lumivex-" + std::to_string(static_cast<unsigned long>(::getuid())));
    (void)fs.createDirectories(fallback, 0700);  // one that exists already is checked below
    // A folder someone else made under our name, a link, or one others may enter is never used.
    if (!isPrivateFolder(fs, fallback))
        return Error{EACCES, "no private folder for the hand-over socket: " + fallback};
    return fallback;
}

Result<std::string> InstanceLock::socketName(const std::vector<std::string>& guarded) {
    // Named by the lock files themselves (device and inode), not by their paths: two spellings of
    // one folder meet at one socket.
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (const auto& folder : guarded) {
        const std::string lockPath = joinPath(folder, kLockName);
        struct stat st {};
        if (::lstat(lockPath.c_str(), &st) != 0) return errnoError("stat", lockPath);
        if (!S_ISREG(st.st_mode)) return Error{EACCES, "not a lock file of ours: " + lockPath};
        mix(hash, static_cast<std::uint64_t>(st.st_dev));
        mix(hash, static_cast<std::uint64_t>(st.st_ino));
    }
    char name[48];
    std::snprintf(name, sizeof name, "lumivex-%016llx.socket",
                  static_cast<unsigned long long>(hash));
    return std::string(name);
}

Result<std::unique_ptr<InstanceLock>> InstanceLock::claim(FileSystem& fs,
                                                          const std::vector<std::string>& guarded,
                                                          const std::string& handover) {
    std::vector<int> fds;
    for (const auto& folder : guarded) {
        auto fd = lockOne(fs, folder, fds);
        if (fd && *fd == -2) continue;
        if (!fd || *fd < 0) {
            for (int held : fds) ::close(held);
            if (!fd) return fd.error();
            return std::unique_ptr<InstanceLock>();
        }
        fds.push_back(*fd);
    }
    std::unique_ptr<InstanceLock> lock(new InstanceLock(std::move(fds)));
    if (!handover.empty()) lock->listen(guarded, handover);
    return lock;
}

void InstanceLock::listen(const std::vector<std::string>& guarded, const std::string& handover) {
    const auto name = socketName(guarded);
    if (!name) {
        handoverProblem_ = name.error().message;
        return;
    }
    // Holding the locks, any socket left at this name is a dead copy's: replace it.
    const std::string path = joinPath(handover, *name);
    const auto address = socketAddress(path);
    if (!address) {
        handoverProblem_ = address.error().message;
        return;
    }
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0) {
        handoverProblem_ = errnoError("socket", path).message;
        return;
    }
    ::unlink(path.c_str());
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(listener, 8) != 0) {
        handoverProblem_ = errnoError("listen", path).message;
        ::close(listener);
        return;
    }
    listener_ = listener;
    socketPath_ = path;
}

InstanceLock::~InstanceLock() {
    // The socket goes first, while the locks still say it is ours to remove.
    if (listener_ >= 0) {
        ::close(listener_);
        ::unlink(socketPath_.c_str());
    }
    for (int fd : lockFds_) ::close(fd);
}

std::size_t InstanceLock::takeRaiseRequests() {
    std::size_t raised = 0;
    if (listener_ < 0) return 0;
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

Status InstanceLock::askToRaise(const std::vector<std::string>& guarded,
                                const std::string& handover, std::chrono::milliseconds timeout) {
    const auto name = socketName(guarded);
    if (!name) return name.error();
    const std::string socketPath = joinPath(handover, *name);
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
