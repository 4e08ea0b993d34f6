#pragma once

#include <functional>
#include <memory>

#include "lumivex/platform/storage/FileSystem.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex::testing {

// A TestMemoryFileSystem seen through hooks: counts streaming opens, can change the file just
// before it is opened, and can make reads fail.
class ScriptedFileSystem final : public FileSystem {
  public:
    TestMemoryFileSystem memory;
    int openReads = 0;
    std::function<void(const std::string&)> beforeOpenRead;
    // When set, every read of an opened file fails with this error.
    std::optional<Error> readError;

    Result<std::unique_ptr<FileReader>> openRead(const std::string& path) const override {
        auto* self = const_cast<ScriptedFileSystem*>(this);
        ++self->openReads;
        if (beforeOpenRead) beforeOpenRead(path);
        auto reader = memory.openRead(path);
        if (!reader || !readError) return reader;
        return std::unique_ptr<FileReader>(std::make_unique<FailingReader>(*readError));
    }

    std::string dataHome() const override { return memory.dataHome(); }
    std::string configHome() const override { return memory.configHome(); }
    std::string tempDirectory() const override { return memory.tempDirectory(); }
    std::optional<std::string> runtimeDirectory() const override {
        return memory.runtimeDirectory();
    }
    std::optional<FileInfo> info(const std::string& path) const override {
        return memory.info(path);
    }
    Status createDirectories(const std::string& path, unsigned mode) override {
        return memory.createDirectories(path, mode);
    }
    Status createFile(const std::string& path, unsigned mode) override {
        return memory.createFile(path, mode);
    }
    Status setPermissions(const std::string& path, unsigned mode) override {
        return memory.setPermissions(path, mode);
    }
    Status append(const std::string& path, std::string_view bytes, unsigned mode) override {
        return memory.append(path, bytes, mode);
    }
    Result<std::string> read(const std::string& path) const override { return memory.read(path); }
    Status writeAtomically(const std::string& path, std::string_view bytes,
                           unsigned mode) override {
        return memory.writeAtomically(path, bytes, mode);
    }
    Status truncate(const std::string& path) override { return memory.truncate(path); }
    Status remove(const std::string& path) override { return memory.remove(path); }
    Status rename(const std::string& from, const std::string& to) override {
        return memory.rename(from, to);
    }
    Status moveToTrash(const std::string& path) override { return memory.moveToTrash(path); }
    Result<std::vector<std::string>> list(const std::string& directory) const override {
        return memory.list(directory);
    }

  private:
    class FailingReader final : public FileReader {
      public:
        explicit FailingReader(Error e) : error_(std::move(e)) {}
        Result<std::size_t> read(std::span<char>) override { return error_; }

      private:
        Error error_;
    };
};

}  // namespace lumivex::testing
