#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/platform/storage/FileSystem.h"

namespace lumivex {

// A file system held in memory, for a run that must leave nothing on disk: the demonstration's
// store, the simulator, the screenshot program and the benchmarks. It answers as the POSIX one
// does (the same errors for missing files and folders, a temp file inside `writeAtomically`), and
// it never runs out of room nor loses what it was given.
//
// A subclass can make it fail and follow what a disk would keep through the protected hooks below.
class MemoryFileSystem : public FileSystem {
  public:
    explicit MemoryFileSystem(std::string home = "/home/test");

    std::string dataHome() const override { return home_ + "/.local/share"; }
    std::string configHome() const override { return home_ + "/.config"; }
    std::string tempDirectory() const override { return "/tmp"; }
    std::optional<std::string> runtimeDirectory() const override { return "/run/user/1000"; }
    std::optional<FileInfo> info(const std::string& path) const override;
    Status createDirectories(const std::string& path, unsigned mode) override;
    Status createFile(const std::string& path, unsigned mode) override;
    Status setPermissions(const std::string& path, unsigned mode) override;
    Status append(const std::string& path, std::string_view bytes, unsigned mode) override;
    Status openForAppend(const std::string& path) override;
    Result<std::string> read(const std::string& path) const override;
    Status writeAtomically(const std::string& path, std::string_view bytes, unsigned mode) override;
    Status sync(const std::string& path) override;
    Status truncate(const std::string& path) override;
    Status remove(const std::string& path) override;
    Status rename(const std::string& from, const std::string& to) override;
    Status moveToTrash(const std::string& path) override;
    Result<std::vector<std::string>> list(const std::string& directory) const override;

  protected:
    struct Node {
        bool directory = false;
        bool symlink = false;
        std::string content;
        unsigned mode = 0600;
        double modified = 0;
        std::uint64_t inode = 0;  // the file itself, whatever name it goes by
        uid_t owner = 0;
    };

    // What an operation is about to do, for `check`.
    enum class Operation {
        info,
        list,
        read,
        openForAppend,
        createDirectories,
        createFile,
        setPermissions,
        append,
        writeAtomically,
        replaceWithTemp,  // the rename inside `writeAtomically`
        sync,
        truncate,
        remove,
        rename,
        moveToTrash,
    };

    // The hooks, each called with `mutex_` held. A hook's error ends the operation with it, as far
    // as it had come (so a failed step can leave a temp file behind, as a crash would).
    //
    // Before the operation touches anything (`path` is the source of a rename).
    virtual Status check(Operation, const std::string& /*path*/) const { return std::nullopt; }
    // Each change that would reach a disk: one per changing operation, four in `writeAtomically`
    // (write the temp file, sync it, rename it over, sync the folder).
    virtual Status step() { return std::nullopt; }
    // Before `bytes` are written. With an error, `bytes` tells how many land all the same: an
    // append keeps them (a short write), an atomic write writes nothing.
    virtual Status write(std::size_t& /*bytes*/) { return std::nullopt; }
    // Where the POSIX file system fsyncs: a file's content, and the names in a folder.
    virtual void syncedContent(const Node&) {}
    virtual void syncedNames(const std::string& /*folder*/) {}
    // A file's permissions changed: metadata the journal keeps at once.
    virtual void changedMode(const Node&) {}

    Node makeNode(bool directory, std::string content, unsigned mode);
    bool parentExists(const std::string& path) const;

    mutable std::mutex mutex_;
    std::map<std::string, Node> nodes_;
    double tick_ = 1'800'000'000;

  private:
    std::string home_;
    std::uint64_t nextInode_ = 1;
    std::uint64_t tempCounter_ = 0;
};

}  // namespace lumivex
