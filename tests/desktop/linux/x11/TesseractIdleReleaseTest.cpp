#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lumivex/desktop/linux/TesseractIdleRelease.h"
#include "lumivex/desktop/linux/TesseractRecognizer.h"
#include "lumivex/platform/loop/ManualLoop.h"

namespace lumivex {
namespace {

// The recognizer as the desktop wires it: each start tells the idle release, the release runs
// on a queue (here the manual loop's, so all of it moves in virtual time).
struct Fixture {
    ManualLoop loop;
    std::vector<std::optional<std::string>> starts;
    std::shared_ptr<TesseractRecognizer> recognizer;
    std::optional<TesseractIdleRelease> release;

    Fixture() {
        recognizer = std::make_shared<TesseractRecognizer>(
            TesseractRecognizer::Options{TesseractRecognizer::systemDataFolder(), {"eng"}},
            [this](const std::optional<std::string>& failure) {
                starts.push_back(failure);
                if (!failure) loop.post([this] { release->engineStarted(); });
            });
        release.emplace(loop, std::make_shared<LoopWorkQueue>(loop, "utility"), recognizer, 120);
    }
    void read() {
        recognizer->recognize(Image::filled(64, 64, 255));
        loop.runUntilIdle();
    }
};

TEST(TesseractIdleRelease, TheEngineGoesAfterAWholePeriodWithoutReadingAndStartsAgainWhenNeeded) {
    if (TesseractRecognizer::systemDataFolder().empty()) GTEST_SKIP() << "no Tesseract data";
    Fixture f;
    // Nothing read, nothing started, nothing waits.
    f.loop.advance(1000);
    EXPECT_FALSE(f.recognizer->started());
    EXPECT_EQ(f.loop.pendingCount(), 0u);

    f.read();
    ASSERT_TRUE(f.recognizer->running());
    f.loop.advance(119);
    EXPECT_TRUE(f.recognizer->running());
    f.loop.advance(1);
    EXPECT_FALSE(f.recognizer->running());
    EXPECT_FALSE(f.recognizer->started());
    EXPECT_EQ(f.recognizer->languages(), "");
    // Released, the timer stops: a closed app does not wake for it.
    EXPECT_EQ(f.loop.pendingCount(), 0u);

    // The next picture starts the engine again, and the listener hears of it again.
    f.read();
    EXPECT_TRUE(f.recognizer->running());
    EXPECT_EQ(f.recognizer->languages(), "eng");
    EXPECT_EQ(f.starts, (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt}));

    // A picture read within the period keeps it for a whole period more.
    f.loop.advance(60);
    f.read();
    f.loop.advance(60);  // the first period ends, with a picture read in it
    EXPECT_TRUE(f.recognizer->running());
    f.loop.advance(119);
    EXPECT_TRUE(f.recognizer->running());
    f.loop.advance(1);
    EXPECT_FALSE(f.recognizer->running());
    EXPECT_EQ(f.starts.size(), 2u);
}

TEST(TesseractIdleRelease, APictureAskedForSinceTheCountWasReadKeepsTheEngine) {
    if (TesseractRecognizer::systemDataFolder().empty()) GTEST_SKIP() << "no Tesseract data";
    TesseractRecognizer recognizer({TesseractRecognizer::systemDataFolder(), {"eng"}});
    // Never started: nothing to release.
    EXPECT_TRUE(recognizer.releaseUnusedSince(recognizer.uses()));
    recognizer.recognize(Image::filled(64, 64, 255));
    const auto seen = recognizer.uses();
    recognizer.recognize(Image::filled(64, 64, 255));
    EXPECT_FALSE(recognizer.releaseUnusedSince(seen));
    EXPECT_TRUE(recognizer.running());
    EXPECT_TRUE(recognizer.releaseUnusedSince(recognizer.uses()));
    EXPECT_FALSE(recognizer.running());
    // A failed start is not undone: it would only fail again.
    TesseractRecognizer missing({"/nonexistent", {"eng"}});
    EXPECT_TRUE(missing.start());
    EXPECT_TRUE(missing.releaseUnusedSince(missing.uses()));
    EXPECT_TRUE(missing.started());
}

}  // namespace
}  // namespace lumivex
