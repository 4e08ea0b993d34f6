#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/platform/storage/Result.h"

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

// A whole file's bytes, read-only. The bytes stay valid for the object's life.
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
    virtual Status append(const std::string& path, std::string_view bytes,
                          unsigned mode = 0600) = 0;
    // Opens an existing file for appending and closes it again, writing nothing: whether appends
    // to it can succeed (a file that is read-only to us, or on a read-only mount, fails here). The
    // default appends no bytes.
    virtual Status openForAppend(const std::string& path);
    virtual Result<std::string> read(const std::string& path) const = 0;
    // The whole file, read with ordinary reads into memory of its own. Never a mapping: a mapped
    // file that shrinks under its reader (another program cutting it short) kills the process
    // with SIGBUS, where a read only comes up short.
    virtual Result<std::shared_ptr<const FileBytes>> mapRead(const std::string& path) const;
    // Opens the file for reading in pieces (hashing a large file through one small buffer). The
    // default serves the bytes of `read`.
    virtual Result<std::unique_ptr<FileReader>> openRead(const std::string& path) const;
    // Replaces the file's content so that a crash or a power loss leaves either the old or the
    // new content: temp file in the same folder (".<name>.tmp-<16 hex digits>"), fsync, rename
    // over, fsync the folder. Durable on success.
    virtual Status writeAtomically(const std::string& path, std::string_view bytes,
                                   unsigned mode = 0600) = 0;
    // Makes what was appended to the file durable, and its name in its folder (fsync of both):
    // after a power loss the file holds at least what it held here. Appends alone are not durable.
    // The default, for stand-ins without a disk behind them, has nothing to make durable.
    virtual Status sync(const std::string& path);
    virtual Status truncate(const std::string& path) = 0;
    // Removes a file, a link (never what it points to) or an empty folder. Durable on success,
    // as are `rename`, `createFile` and `createDirectories` (the folders are fsynced).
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

// Whether `name` is the name `writeAtomically` gives the temp file of a rewrite of the file
// called `target`: "." target ".tmp-" and 16 lower-case hex digits.
bool isAtomicWriteTempName(std::string_view name, std::string_view target);
// Removes the temp files that rewrites of `path` interrupted by a crash left in its folder (each
// can be as large as the file). Only ours: names of that pattern, plain files (a link is never
// followed nor removed) owned by this user. Returns how many were removed; failures are skipped.
std::size_t removeLeftoverTempFiles(FileSystem& fs, const std::string& path);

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
    Status openForAppend(const std::string& path) override;
    Result<std::string> read(const std::string& path) const override;
    Result<std::shared_ptr<const FileBytes>> mapRead(const std::string& path) const override;
    Result<std::unique_ptr<FileReader>> openRead(const std::string& path) const override;
    Status writeAtomically(const std::string& path, std::string_view bytes, unsigned mode) override;
    Status sync(const std::string& path) override;
    Status truncate(const std::string& path) override;
    Status remove(const std::string& path) override;
    Status rename(const std::string& from, const std::string& to) override;
    Status moveToTrash(const std::string& path) override;
    Result<std::vector<std::string>> list(const std::string& directory) const override;
};

}  // namespace lumivex
