#include "lumivex/platform/storage/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "lumivex/platform/storage/UnfinishedWrites.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {

std::string joinPath(std::string_view directory, std::string_view name) {
    std::string out(directory);
    if (!out.empty() && out.back() != '/') out.push_back('/');
    out += name;
    return out;
}

std::string parentPath(std::string_view path) {
    const auto pos = path.find_last_of('/');
    if (pos == std::string_view::npos) return ".";
    if (pos == 0) return "/";
    return std::string(path.substr(0, pos));
}

std::string fileName(std::string_view path) {
    const auto pos = path.find_last_of('/');
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

bool isAtomicWriteTempName(std::string_view name, std::string_view target) {
    constexpr std::string_view kMarker = ".tmp-";
    constexpr std::size_t kDigits = 16;
    if (target.empty() || name.size() != 1 + target.size() + kMarker.size() + kDigits) return false;
    if (name[0] != '.' || name.substr(1, target.size()) != target) return false;
    if (name.substr(1 + target.size(), kMarker.size()) != kMarker) return false;
    for (const char c : name.substr(name.size() - kDigits)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::size_t removeLeftoverTempFiles(FileSystem& fs, const std::string& path) {
    const std::string folder = parentPath(path);
    const std::string target = fileName(path);
    const auto names = fs.list(folder);
    if (!names) return 0;
    std::size_t removed = 0;
    for (const auto& name : *names) {
        if (!isAtomicWriteTempName(name, target)) continue;
        const std::string candidate = joinPath(folder, name);
        // lstat: a link is seen as a link, and left alone.
        const auto found = fs.info(candidate);
        if (!found || !found->isRegular || found->isSymlink || found->owner != ::getuid()) continue;
        if (!fs.remove(candidate)) ++removed;
    }
    return removed;
}

namespace {

Error errnoError(std::string_view what, const std::string& path, int code = errno) {
    return Error{code, std::string(what) + " " + path + ": " + std::strerror(code)};
}

std::string home() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    return "/tmp";
}

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    // XDG: relative paths are invalid and must be ignored.
    if (v && *v == '/') return v;
    return fallback;
}

Status writeAll(int fd, std::string_view bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errnoError("write", path);
        }
        done += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

class CopiedBytes final : public FileBytes {
  public:
    explicit CopiedBytes(std::string bytes) : bytes_(std::move(bytes)) {}
    std::string_view bytes() const override { return bytes_; }

  private:
    std::string bytes_;
};

class CopiedReader final : public FileReader {
  public:
    explicit CopiedReader(std::string bytes) : bytes_(std::move(bytes)) {}
    Result<std::size_t> read(std::span<char> into) override {
        const std::size_t n = std::min(into.size(), bytes_.size() - offset_);
        std::memcpy(into.data(), bytes_.data() + offset_, n);
        offset_ += n;
        return n;
    }

  private:
    std::string bytes_;
    std::size_t offset_ = 0;
};

class DescriptorReader final : public FileReader {
  public:
    DescriptorReader(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~DescriptorReader() override { ::close(fd_); }
    DescriptorReader(const DescriptorReader&) = delete;
    DescriptorReader& operator=(const DescriptorReader&) = delete;
    Result<std::size_t> read(std::span<char> into) override {
        for (;;) {
            const ssize_t n = ::read(fd_, into.data(), into.size());
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) return errnoError("read", path_);
        }
    }

  private:
    int fd_;
    std::string path_;
};

// fsync of a folder, so that the names in it survive a power loss. Some file systems refuse
// fsync on folders: there it is left at that.
Status syncFolder(const std::string& dir) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return errnoError("open", dir);
    Status status;
    if (::fsync(dfd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EROFS) {
        status = errnoError("fsync", dir);
    }
    ::close(dfd);
    return status;
}

std::string uniqueSuffix() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(rng()));
    return buf;
}

}  // namespace

Result<std::shared_ptr<const FileBytes>> FileSystem::mapRead(const std::string& path) const {
    auto bytes = read(path);
    if (!bytes) return bytes.error();
    return std::shared_ptr<const FileBytes>(std::make_shared<CopiedBytes>(std::move(*bytes)));
}

Status FileSystem::sync(const std::string&) {
    return std::nullopt;
}

Status FileSystem::openForAppend(const std::string& path) {
    return append(path, {}, 0600);
}

Result<std::unique_ptr<FileReader>> FileSystem::openRead(const std::string& path) const {
    auto bytes = read(path);
    if (!bytes) return bytes.error();
    return std::unique_ptr<FileReader>(std::make_unique<CopiedReader>(std::move(*bytes)));
}

std::string PosixFileSystem::dataHome() const {
    return envOr("XDG_DATA_HOME", home() + "/.local/share");
}
std::string PosixFileSystem::configHome() const {
    return envOr("XDG_CONFIG_HOME", home() + "/.config");
}
std::string PosixFileSystem::tempDirectory() const {
    return envOr("TMPDIR", "/tmp");
}

std::optional<std::string> PosixFileSystem::runtimeDirectory() const {
    const char* v = std::getenv("XDG_RUNTIME_DIR");
    if (!v || *v != '/') return std::nullopt;
    struct stat st {};
    if (::lstat(v, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0) {
        return std::nullopt;
    }
    return std::string(v);
}

std::optional<FileInfo> PosixFileSystem::info(const std::string& path) const {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    FileInfo i;
    i.size = static_cast<std::uint64_t>(st.st_size);
    i.modified =
        static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
    i.isRegular = S_ISREG(st.st_mode);
    i.isDirectory = S_ISDIR(st.st_mode);
    i.isSymlink = S_ISLNK(st.st_mode);
    i.mode = st.st_mode & 07777;
    i.owner = st.st_uid;
    return i;
}

Status PosixFileSystem::createDirectories(const std::string& path, unsigned mode) {
    if (path.empty()) return Error{EINVAL, "empty path"};
    std::string partial = path[0] == '/' ? "" : ".";
    for (const auto& piece : text::split(path, '/')) {
        const std::string parent = partial.empty() ? "/" : partial;
        partial += "/" + piece;
        if (::mkdir(partial.c_str(), mode) == 0) {
            if (auto e = syncFolder(parent)) return e;
        } else if (errno != EEXIST) {
            return errnoError("mkdir", partial);
        }
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Error{ENOTDIR, "not a folder: " + path};
    return std::nullopt;
}

Status PosixFileSystem::createFile(const std::string& path, unsigned mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
        if (errno == EEXIST) return std::nullopt;
        return errnoError("create", path);
    }
    ::close(fd);
    return syncFolder(parentPath(path));
}

Status PosixFileSystem::setPermissions(const std::string& path, unsigned mode) {
    if (::chmod(path.c_str(), mode) != 0) return errnoError("chmod", path);
    return std::nullopt;
}

Status PosixFileSystem::append(const std::string& path, std::string_view bytes, unsigned mode) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return errnoError("open", path);
    auto status = writeAll(fd, bytes, path);
    if (::close(fd) != 0 && !status) status = errnoError("close", path);
    return status;
}

Status PosixFileSystem::openForAppend(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errnoError("open", path);
    if (::close(fd) != 0) return errnoError("close", path);
    return std::nullopt;
}

Result<std::string> PosixFileSystem::read(const std::string& path) const {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errnoError("open", path);
    // Read straight into a string of the file's size (one byte more, to see the end without
    // a second pass), rather than copying piece by piece while the string grows. A file that
    // grows while it is read, or one whose size says nothing (those under /proc), is read on
    // into a larger string.
    struct stat st {};
    std::size_t expected = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        expected = static_cast<std::size_t>(st.st_size);
    std::string out;
    out.resize(expected > 0 ? expected + 1 : 65536);
    std::size_t used = 0;
    for (;;) {
        if (used == out.size()) out.resize(out.size() * 2);
        const ssize_t n = ::read(fd, out.data() + used, out.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            const auto e = errnoError("read", path);
            ::close(fd);
            return e;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(used);
    return out;
}

Result<std::shared_ptr<const FileBytes>> PosixFileSystem::mapRead(const std::string& path) const {
    // Ordinary reads, never a mapping: a mapped file that shrinks under its reader kills the
    // process with SIGBUS, where a read simply comes up short.
    return FileSystem::mapRead(path);
}

Result<std::unique_ptr<FileReader>> PosixFileSystem::openRead(const std::string& path) const {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errnoError("open", path);
    return std::unique_ptr<FileReader>(std::make_unique<DescriptorReader>(fd, path));
}

Status PosixFileSystem::writeAtomically(const std::string& path, std::string_view bytes,
                                        unsigned mode) {
    const std::string dir = parentPath(path);
    const std::string temp = joinPath(dir, "." + fileName(path) + ".tmp-" + uniqueSuffix());
    // Known to the signal guard while it is written: a signal on the way removes it.
    const int fd = UnfinishedWrites::create(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return errnoError("create", temp);
    Status status = writeAll(fd, bytes, temp);
    if (!status && ::fchmod(fd, mode) != 0) status = errnoError("chmod", temp);
    if (!status && ::fsync(fd) != 0) status = errnoError("fsync", temp);
    if (::close(fd) != 0 && !status) status = errnoError("close", temp);
    if (!status && ::rename(temp.c_str(), path.c_str()) != 0) status = errnoError("rename", path);
    if (status) ::unlink(temp.c_str());
    UnfinishedWrites::finished(temp);
    if (status) return status;
    return syncFolder(dir);
}

Status PosixFileSystem::sync(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errnoError("open", path);
    Status status;
    if (::fsync(fd) != 0) status = errnoError("fsync", path);
    ::close(fd);
    if (status) return status;
    return syncFolder(parentPath(path));
}

Status PosixFileSystem::truncate(const std::string& path) {
    if (::truncate(path.c_str(), 0) != 0) return errnoError("truncate", path);
    return std::nullopt;
}

Status PosixFileSystem::remove(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return syncFolder(parentPath(path));
    if (errno == EISDIR || errno == EPERM) {
        if (::rmdir(path.c_str()) == 0) return syncFolder(parentPath(path));
    }
    return errnoError("remove", path);
}

Status PosixFileSystem::rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return errnoError("rename", from);
    if (auto e = syncFolder(parentPath(to))) return e;
    if (parentPath(from) != parentPath(to)) return syncFolder(parentPath(from));
    return std::nullopt;
}

Status PosixFileSystem::moveToTrash(const std::string& path) {
    const std::string trash = joinPath(dataHome(), "Trash");
    if (auto e = createDirectories(joinPath(trash, "files"), 0700)) return e;
    if (auto e = createDirectories(joinPath(trash, "info"), 0700)) return e;
    std::string name = fileName(path);
    std::string target = joinPath(joinPath(trash, "files"), name);
    for (int n = 2;
         exists(target) || exists(joinPath(joinPath(trash, "info"), name + ".trashinfo")); ++n) {
        name = fileName(path) + "." + std::to_string(n);
        target = joinPath(joinPath(trash, "files"), name);
    }
    char when[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    std::string encoded;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded.push_back(static_cast<char>(c));
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            encoded += buf;
        }
    }
    const std::string infoText = "[Trash Info]\nPath=" + encoded + "\nDeletionDate=" + when + "\n";
    const std::string infoPath = joinPath(joinPath(trash, "info"), name + ".trashinfo");
    if (auto e = writeAtomically(infoPath, infoText, 0600)) return e;
    if (auto e = rename(path, target)) {
        ::unlink(infoPath.c_str());
        return e;
    }
    return std::nullopt;
}

Result<std::vector<std::string>> PosixFileSystem::list(const std::string& directory) const {
    DIR* d = ::opendir(directory.c_str());
    if (!d) return errnoError("list", directory);
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    return names;
}

}  // namespace lumivex
