#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/ports/TextRecognizer.h"

namespace tesseract {
class TessBaseAPI;
}

namespace lumivex {

// Text recognition with Tesseract. The engine starts when a picture is read or through `start()`
// (about a tenth of a second and tens of megabytes), and is reused for every picture until it is
// released (see TesseractIdleRelease); the next picture then starts it again. Calls are served
// one at a time. Without its data the recognizer finds nothing and `failure()` says what is
// missing; `checkData()` says so without starting anything.
class TesseractRecognizer final : public TextRecognizer {
  public:
    struct Options {
        // The folder holding the *.traineddata files; TESSDATA_PREFIX, else the system's.
        std::string dataFolder;
        // The languages to read, "eng" first; empty: English and those of German, French and
        // Spanish that are installed.
        std::vector<std::string> languages;
    };
    using StartListener = std::function<void(const std::optional<std::string>& failure)>;

    explicit TesseractRecognizer(Options options = {}, StartListener started = {});
    ~TesseractRecognizer() override;

    // Starts the engine when it has not started; the failure, none when it is ready.
    std::optional<std::string> start();
    std::optional<std::string> failure() const;
    // Whether the engine has been started (successfully or not) and not released since.
    bool started() const;
    // What start() would report for missing data, found by looking at the data folder alone.
    std::optional<std::string> checkData() const;
    // The languages in use ("eng+deu"), empty before the start.
    std::string languages() const;

    std::vector<std::string> recognize(const Image& image) override;

    // How many pictures have been asked to be read so far. Any thread, never waits.
    std::uint64_t uses() const { return uses_.load(); }
    // Whether the engine is started and holds its model. Any thread, never waits.
    bool running() const { return running_.load(); }
    // Ends the engine and gives its memory back, unless a picture was asked for since `uses`
    // was read or one is being read now (this never waits for it); the next picture starts the
    // engine again. True when the engine is no longer running. Any thread.
    bool releaseUnusedSince(std::uint64_t uses);

    // The data folder the system's Tesseract reads: TESSDATA_PREFIX, else the first of the
    // usual places that holds English data; empty when none does.
    static std::string systemDataFolder();

  private:
    std::optional<std::string> startLocked();
    // The folder and languages to start with, or what is missing.
    struct Plan {
        std::string folder;
        std::vector<std::string> languages;
        std::optional<std::string> failure;
    };
    Plan plan() const;

    Options options_;
    StartListener startListener_;  // told, on the starting thread, how the start went
    mutable std::mutex mutex_;
    tesseract::TessBaseAPI* api_ = nullptr;  // made and ended through the loaded library
    bool started_ = false;
    std::optional<std::string> failure_;
    std::string languages_;
    std::atomic<std::uint64_t> uses_{0};
    std::atomic<bool> running_{false};
};

}  // namespace lumivex
