#pragma once

#include <map>
#include <string>

#include "lumivex/platform/storage/FileSystem.h"

namespace lumivex::testing {

// A file system that passes every call to another one and counts the calls that change a file,
// per path: creating, appending, rewriting, truncating, renaming (counted under the target) and
// removing.
class CountingFileSystem final : public FileSystem {
  public:
    explicit CountingFileSystem(FileSystem& inner) : inner_(inner) {}

    // Changes to files whose path contains `part`; all changes with an empty `part`.
    int writes(const std::string& part = {}) const;
    const std::map<std::string, int>& writesByPath() const { return writes_; }
    void resetCounts() { writes_.clear(); }

    std::string dataHome() const override { return inner_.dataHome(); }
    std::string configHome() const override { return inner_.configHome(); }
    std::string tempDirectory() const override { return inner_.tempDirectory(); }
    std::optional<std::string> runtimeDirectory() const override {
        return inner_.runtimeDirectory();
    }
    std::optional<FileInfo> info(const std::string& path) const override {
        return inner_.info(path);
    }
    Status createDirectories(const std::string& path, unsigned mode) override {
        return inner_.createDirectories(path, mode);
    }
    Status createFile(const std::string& path, unsigned mode) override {
        ++writes_[path];
        return inner_.createFile(path, mode);
    }
    Status setPermissions(const std::string& path, unsigned mode) override {
        return inner_.setPermissions(path, mode);
    }
    Status append(const std::string& path, std::string_view bytes, unsigned mode) override {
        ++writes_[path];
        return inner_.append(path, bytes, mode);
    }
    // Changes nothing, so it is not counted.
    Status openForAppend(const std::string& path) override { return inner_.openForAppend(path); }
    Result<std::string> read(const std::string& path) const override { return inner_.read(path); }
    Result<std::shared_ptr<const FileBytes>> mapRead(const std::string& path) const override {
        return inner_.mapRead(path);
    }
    Result<std::unique_ptr<FileReader>> openRead(const std::string& path) const override {
        return inner_.openRead(path);
    }
    Status writeAtomically(const std::string& path, std::string_view bytes,
                           unsigned mode) override {
        ++writes_[path];
        return inner_.writeAtomically(path, bytes, mode);
    }
    Status truncate(const std::string& path) override {
        ++writes_[path];
        return inner_.truncate(path);
    }
    Status remove(const std::string& path) override {
        ++writes_[path];
        return inner_.remove(path);
    }
    Status rename(const std::string& from, const std::string& to) override {
        ++writes_[to];
        return inner_.rename(from, to);
    }
    Status moveToTrash(const std::string& path) override {
        ++writes_[path];
        return inner_.moveToTrash(path);
    }
    Result<std::vector<std::string>> list(const std::string& directory) const override {
        return inner_.list(directory);
    }

  private:
    FileSystem& inner_;
    std::map<std::string, int> writes_;
};

}  // namespace lumivex::testing
