#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/storage/MemoryFileSystem.h"

namespace lumivex::testing {

// The in-memory file system with what tests need besides: fixtures put in place directly,
// failures on demand, and power losses.
//
// Power loss: the file system tracks what a real disk would keep if the power failed now. File
// content counts once synced (`sync`, or inside `writeAtomically`), a name in a folder once the
// folder was synced (inside `writeAtomically`, `createFile`, `createDirectories`, `remove` and
// `rename`, which make their changes durable as the POSIX file system does); appends and
// truncations are not durable before `sync`. A name that is durable over content never synced
// comes back as an empty file. Files put in place with `put` count as durable.
class TestMemoryFileSystem final : public MemoryFileSystem {
  public:
    struct Failures {
        bool open = false;            // createFile, append, read and writeAtomically fail to open
        bool openForWriting = false;  // append and openForAppend fail: a file read-only to us
        std::optional<std::size_t> writeBudget;  // bytes that may still be written; then EIO
        bool diskFull = false;                   // every write that adds bytes fails with ENOSPC
        bool rename = false;                     // rename (and so writeAtomically) fails
        bool moveOnly = false;                   // rename alone fails; atomic writes still land
        bool remove = false;
        bool truncate = false;
        bool createDirectories = false;
        bool trash = false;
        bool setPermissions = false;  // chmod fails with EPERM
    };

    explicit TestMemoryFileSystem(std::string home = "/home/test");

    Failures& failures() { return failures_; }
    // Direct access for fixtures and assertions.
    void put(const std::string& path, std::string content, unsigned mode = 0600);
    std::optional<std::string> contents(const std::string& path) const;
    unsigned mode(const std::string& path) const;
    void setModified(const std::string& path, double modified);
    void setOwner(const std::string& path, uid_t owner);
    void makeSymlink(const std::string& path);
    std::vector<std::string> paths() const;
    // The bytes kept as durable content (what a power loss would fall back to).
    std::size_t durableBytes() const;

    // Every operation that changes something counts one step; `writeAtomically` counts four
    // (write the temp file, sync it, rename it over, sync the folder).
    std::size_t stepCount() const;
    // The power fails at the `step`-th changing step from now (1: the next one): that step and
    // everything after it, reads included, fail with EIO, and the files fall back to what was
    // durable. Until `restorePower`.
    void cutPowerAt(std::size_t step);
    // The process dies at that step (kill -9): the same failures, but every file keeps what was
    // written, durable or not. `restorePower` starts the next process.
    void killProcessAt(std::size_t step);
    // The power fails now.
    void losePower();
    void restorePower();
    bool powered() const;

  private:
    Status check(Operation op, const std::string& path) const override;
    Status step() override;
    Status write(std::size_t& bytes) override;
    void syncedContent(const Node& node) override;
    void syncedNames(const std::string& folder) override;
    void changedMode(const Node& node) override;

    Status unpowered() const;
    void keep(const std::string& path, const Node& node);
    void dropVolatile();

    Failures failures_;
    // What a power loss keeps: names per path, content per inode.
    std::map<std::string, std::uint64_t> durableNames_;
    std::map<std::uint64_t, Node> durableContent_;
    std::size_t steps_ = 0;
    std::optional<std::size_t> cutAt_;
    bool cutDropsVolatile_ = true;
    bool powerOff_ = false;
};

}  // namespace lumivex::testing
