#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/WorkLife.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Logs.h"

namespace lumivex {

// The embedding model's location and integrity check, and the clean-up of model downloads left
// by earlier builds. One store lives as long as the app. The file system, loop and log it was
// given need only outlive the store: its end stops a check under way at its next read and waits
// for it, and a check that had not started touches none of them and answers nothing.
class ModelStore {
  public:
    // The pinned description of a model file: its SHA-256 (64 lower-case hexadecimal characters)
    // and its size in bytes.
    struct FileSpec {
        std::string sha256;
        std::int64_t size = 0;
        bool operator==(const FileSpec&) const = default;
    };

    using Done = std::function<void(bool)>;

    static constexpr const char* coordinationQueueLabel =
        "lumivex.model-integrity.gguf.coordination";
    static constexpr const char* workQueueLabel = "lumivex.model-integrity.gguf.work";
    // Read size of the streaming hash.
    static constexpr std::size_t hashBufferSize = 1 << 20;

    // The pin of the model file the app ships.
    static const FileSpec& shippedModelSpec();
    // "model-gguf" in the app's resources.
    static std::string bundledGGUFDirectory();
    // The folder of retired downloads: "lumivex/model" in the data folder.
    static std::string legacyDownloadsDirectory(const FileSystem& fs);

    // `modelDirectory` holds "embeddinggemma-300M-Q8_0.gguf"; `spec` is its pin.
    ModelStore(FileSystem& fs, WorkQueues& queues, MainLoop& loop, DiagnosticsLog& log,
               std::string modelDirectory = bundledGGUFDirectory(),
               FileSpec spec = shippedModelSpec());
    ~ModelStore();
    ModelStore(const ModelStore&) = delete;
    ModelStore& operator=(const ModelStore&) = delete;

    // The model file's path.
    std::string modelPath() const;

    // Checks the model file against its pin off the main loop and calls `done` on the main loop
    // with the result. Requests made while a check runs join it (one hash for all, answered in
    // the order they came); a request after the answer starts a new check. Callable from any
    // thread.
    void verifyGGUFReadyAsync(Done done);

    // Blocking: true only when the file at `path` has the pinned size and SHA-256. Every false
    // comes with one diagnostics line. A file whose digest did not match is remembered by its
    // size and modification time and refused without hashing again until either changes.
    bool verify(const std::string& path, const FileSpec& spec);

    // Deletes the folder of retired downloads when its regular files hold any bytes; logs the
    // bytes freed. Never follows a link. Call once, when the main window is first shown.
    void removeLegacyONNXDownloads();
    // Deletes `folder` and everything in it when its regular files hold more than 0 bytes; gives
    // the bytes freed, or none when nothing was deleted (unreadable, empty, zero bytes, or a
    // deletion that failed). Links are removed as links and never followed or counted.
    std::optional<std::int64_t> removeModelTreeIfPresent(const std::string& folder);

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace lumivex
