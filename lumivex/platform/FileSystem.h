#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/platform/Result.h"

namespace lumivex {

struct FileInfo {
    std::uint64_t size = 0;
    double modified = 0;  // seconds since 1970
    bool isRegular = false;
    bool isDirectory = false;
    bool isSymlink = false;
    unsigned mode = 0;  // permission bits
    uid_t owner = 0;
};

// A whole file's bytes, read-only: mapped where the system can, else a copy. The bytes stay valid
// for the object's life.
class FileBytes {
public:
    virtual ~FileBytes() = default;
    virtual std::string_view bytes() const = 0;
};

// Reads one open file front to back.
class FileReader {
public:
    virtual ~FileReader() = default;
    // Reads up to `into.size()` bytes; 0 at the end of the file.
    virtual Result<std::size_t> read(std::span<char> into) = 0;
};

// The file system as the stores see it. Paths are plain UTF-8 strings. Nothing here follows a
// symbolic link where it matters: `info` describes the link itself.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // XDG base folders (with the usual fall-backs under $HOME).
    virtual std::string dataHome() const = 0;
    virtual std::string configHome() const = 0;
    virtual std::string tempDirectory() const = 0;
    // $XDG_RUNTIME_DIR when it is set and private to the user, else none.
    virtual std::optional<std::string> runtimeDirectory() const = 0;

    virtual std::optional<FileInfo> info(const std::string& path) const = 0;
    bool exists(const std::string& path) const { return info(path).has_value(); }
    bool isDirectory(const std::string& path) const {
        const auto i = info(path);
        return i && i->isDirectory;
    }

    virtual Status createDirectories(const std::string& path, unsigned mode = 0700) = 0;
    // Creates an empty file with `mode` when none exists; an existing file is left as it is.
    virtual Status createFile(const std::string& path, unsigned mode = 0600) = 0;
    virtual Status setPermissions(const std::string& path, unsigned mode) = 0;
    // Appends all of `bytes` (O_APPEND, so writers never overwrite each other); creates the file
    // with `mode` when missing.
    virtual Status append(const std::string& path, std::string_view bytes, unsigned mode = 0600) = 0;
    virtual Result<std::string> read(const std::string& path) const = 0;
    // The whole file without copying it where the system can map it (large model files). The
    // default copies through `read`.
    virtual Result<std::shared_ptr<const FileBytes>> mapRead(const std::string& path) const;
    // Opens the file for reading in pieces (hashing a large file through one small buffer). The
    // default serves the bytes of `read`.
    virtual Result<std::unique_ptr<FileReader>> openRead(const std::string& path) const;
    // Replaces the file's content so that a crash leaves either the old or the new content:
    // temp file in the same folder, fsync, rename over, fsync the folder.
    virtual Status writeAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0600) = 0;
    virtual Status truncate(const std::string& path) = 0;
    // Removes a file, a link (never what it points to) or an empty folder.
    virtual Status remove(const std::string& path) = 0;
    virtual Status rename(const std::string& from, const std::string& to) = 0;
    // Moves into the freedesktop Trash (files/ and info/ under $XDG_DATA_HOME/Trash).
    virtual Status moveToTrash(const std::string& path) = 0;
    // Names (not paths) of the entries of a folder.
    virtual Result<std::vector<std::string>> list(const std::string& directory) const = 0;
};

std::string joinPath(std::string_view directory, std::string_view name);
std::string parentPath(std::string_view path);
std::string fileName(std::string_view path);

class PosixFileSystem final : public FileSystem {
public:
    std::string dataHome() const override;
    std::string configHome() const override;
    std::string tempDirectory() const override;
    std::optional<std::string> runtimeDirectory() const override;
    std::optional<FileInfo> info(const std::string& path) const override;
    Status createDirectories(const std::string& path, unsigned mode) override;
    Status createFile(const std::string& path, unsigned mode) override;
    Status setPermissions(const std::string& path, unsigned mode) override;
    Status append(const std::string& path, std::string_view bytes, unsigned mode) override;
    Result<std::string> read(const std::string& path) const override;
    Result<std::shared_ptr<const FileBytes>> mapRead(const std::string& path) const override;
    Result<std::unique_ptr<FileReader>> openRead(const std::string& path) const override;
    Status writeAtomically(const std::string& path, std::string_view bytes, unsigned mode) override;
    Status truncate(const std::string& path) override;
    Status remove(const std::string& path) override;
    Status rename(const std::string& from, const std::string& to) override;
    Status moveToTrash(const std::string& path) override;
    Result<std::vector<std::string>> list(const std::string& directory) const override;
};

// An in-memory file system for tests, with failures on demand.
class MemoryFileSystem final : public FileSystem {
public:
    struct Failures {
        bool open = false;        // createFile, append, read and writeAtomically fail to open
        std::optional<std::size_t> writeBudget;  // bytes that may still be written; then EIO
        bool diskFull = false;    // every write that adds bytes fails with ENOSPC
        bool rename = false;      // rename (and so writeAtomically) fails
        bool remove = false;
        bool truncate = false;
        bool createDirectories = false;
        bool trash = false;
        bool setPermissions = false;  // chmod fails with EPERM
    };

    explicit MemoryFileSystem(std::string home = "/home/test");

    Failures& failures() { return failures_; }
    // Direct access for fixtures and assertions.
    void put(const std::string& path, std::string content, unsigned mode = 0600);
    std::optional<std::string> contents(const std::string& path) const;
    unsigned mode(const std::string& path) const;
    void setModified(const std::string& path, double modified);
    void makeSymlink(const std::string& path);
    std::vector<std::string> paths() const;

    std::string dataHome() const override { return home_ + "/.local/share"; }
    std::string configHome() const override { return home_ + "/.config"; }
    std::string tempDirectory() const override { return "/tmp"; }
    std::optional<std::string> runtimeDirectory() const override { return "/run/user/1000"; }
    std::optional<FileInfo> info(const std::string& path) const override;
    Status createDirectories(const std::string& path, unsigned mode) override;
    Status createFile(const std::string& path, unsigned mode) override;
    Status setPermissions(const std::string& path, unsigned mode) override;
    Status append(const std::string& path, std::string_view bytes, unsigned mode) override;
    Result<std::string> read(const std::string& path) const override;
    Status writeAtomically(const std::string& path, std::string_view bytes, unsigned mode) override;
    Status truncate(const std::string& path) override;
    Status remove(const std::string& path) override;
    Status rename(const std::string& from, const std::string& to) override;
    Status moveToTrash(const std::string& path) override;
    Result<std::vector<std::string>> list(const std::string& directory) const override;

private:
    struct Node {
        bool directory = false;
        bool symlink = false;
        std::string content;
        unsigned mode = 0600;
        double modified = 0;
    };
    Status spend(std::size_t bytes);
    bool parentExists(const std::string& path) const;

    std::string home_;
    mutable std::mutex mutex_;
    std::map<std::string, Node> nodes_;
    Failures failures_;
    double tick_ = 1'800'000'000;
};

}  // namespace lumivex
