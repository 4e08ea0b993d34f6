#include "lumivex/classifier/model/ModelStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "classifier/model/Fixtures.h"
#include "classifier/model/ScriptedFileSystem.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "support/TempFolder.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex {
namespace {

const std::string modelDir = "/res/model-gguf";
const std::string modelPath = modelDir + "/embeddinggemma-300M-Q8_0.gguf";
const std::string name = "verify embeddinggemma-300M-Q8_0.gguf";

const std::string& stub() {
    return testing::fixtureBytes("resources/model-gguf/embeddinggemma-300M-Q8_0.gguf");
}

class ModelStoreTest : public ::testing::Test {
  protected:
    ModelStoreTest() { fs.memory.put(modelPath, stub()); }

    // Runs one asynchronous check to its answer.
    std::optional<bool> check() {
        std::optional<bool> answer;
        store.verifyGGUFReadyAsync([&](bool ok) { answer = ok; });
        loop.runUntilIdle();
        return answer;
    }

    ManualLoop loop;
    LoopWorkQueues queues{loop};
    testing::ScriptedFileSystem fs;
    MemoryLog log;
    const ModelStore::FileSpec pin = modelfixtures::pinOf(stub());
    ModelStore store{fs, queues, loop, log, modelDir, pin};
};

TEST_F(ModelStoreTest, ThePinnedFilePasses) {
    EXPECT_EQ(store.modelPath(), modelPath);
    EXPECT_EQ(check(), true);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ModelStoreTest, FailuresAndTheirLines) {
    struct Case {
        const char* what;
        std::function<void(testing::ScriptedFileSystem&)> arrange;
        std::string line;
        int opens;
    };
    const std::string size = std::to_string(pin.size);
    const std::vector<Case> cases{
        {"missing", [](auto& f) { f.memory.remove(modelPath); }, name + ": unreadable attributes",
         0},
        {"one byte larger",
         [](auto& f) {
             f.memory.put(modelPath, testing::fixtureBytes("broken/gguf/one-byte-larger.gguf"));
         },
         name + ": size " + std::to_string(pin.size + 1) + " != " + size, 0},
        {"digest mismatch",
         [](auto& f) {
             f.memory.put(modelPath, testing::fixtureBytes("broken/gguf/digest-mismatch.gguf"));
         },
         name + ": full read, hash mismatch", 1},
        {"no stream", [](auto& f) { f.memory.failures().open = true; }, name + ": no stream", 1},
        {"shrinks before the read",
         [](auto& f) {
             f.beforeOpenRead = [&f](const std::string& p) {
                 f.memory.put(p, stub().substr(0, 1000));
             };
         },
         name + ": stream ended at 1000/" + size + " bytes", 1},
        {"read error",
         [](auto& f) {
             f.readError = Error{5, "Input/output error"};
         },
         name + ": read error after 0 bytes \u2014 Input/output error", 1},
        {"read error without text",
         [](auto& f) {
             f.readError = Error{5, ""};
         },
         name + ": read error after 0 bytes \u2014 no error object", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ScriptedFileSystem files;
        files.memory.put(modelPath, stub());
        c.arrange(files);
        MemoryLog lines;
        ModelStore s(files, queues, loop, lines, modelDir, pin);
        EXPECT_FALSE(s.verify(modelPath, pin));
        EXPECT_EQ(lines.lines(), std::vector<std::string>{c.line});
        EXPECT_EQ(files.openReads, c.opens);
    }
}

TEST_F(ModelStoreTest, AHashMismatchIsRememberedUntilTheFileChanges) {
    fs.memory.put(modelPath, testing::fixtureBytes("broken/gguf/digest-mismatch.gguf"));
    fs.memory.setModified(modelPath, 100);
    EXPECT_FALSE(store.verify(modelPath, pin));
    EXPECT_FALSE(store.verify(modelPath, pin));
    EXPECT_EQ(fs.openReads, 1);
    EXPECT_EQ(log.lines().back(), name + ": unchanged since its hash mismatch, not hashed again");

    // The file is replaced with the right one (a new modification time): hashed again.
    fs.memory.put(modelPath, stub());
    fs.memory.setModified(modelPath, 200);
    EXPECT_TRUE(store.verify(modelPath, pin));
    EXPECT_EQ(fs.openReads, 2);

    // A short stream or a read error is not remembered: they may pass next time.
    fs.readError = Error{5, "Input/output error"};
    EXPECT_FALSE(store.verify(modelPath, pin));
    fs.readError.reset();
    EXPECT_TRUE(store.verify(modelPath, pin));
}

TEST_F(ModelStoreTest, ConcurrentRequestsShareOneHash) {
    std::vector<std::pair<int, bool>> answers;
    store.verifyGGUFReadyAsync([&](bool ok) { answers.emplace_back(1, ok); });
    store.verifyGGUFReadyAsync([&](bool ok) { answers.emplace_back(2, ok); });
    EXPECT_TRUE(answers.empty());  // never answered before the main loop runs
    loop.runUntilIdle();
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}}));
    EXPECT_EQ(fs.openReads, 1);

    // After the answer, a request starts a new hash.
    store.verifyGGUFReadyAsync([&](bool ok) { answers.emplace_back(3, ok); });
    loop.runUntilIdle();
    EXPECT_EQ(answers.back(), (std::pair<int, bool>{3, true}));
    EXPECT_EQ(fs.openReads, 2);
}

TEST_F(ModelStoreTest, ARequestDuringTheHashJoinsIt) {
    std::vector<int> answered;
    fs.beforeOpenRead = [&](const std::string&) {
        // Arrives while the work queue hashes: joins the run in flight.
        store.verifyGGUFReadyAsync([&](bool) { answered.push_back(2); });
    };
    store.verifyGGUFReadyAsync([&](bool) { answered.push_back(1); });
    loop.runUntilIdle();
    EXPECT_EQ(answered, (std::vector<int>{1, 2}));
    EXPECT_EQ(fs.openReads, 1);
}

// The file system, the loop and the log are the owner's and may end with the store: a check
// asked for and not yet run when the store goes touches none of them and answers nothing.
TEST_F(ModelStoreTest, ACheckLeftWhenTheStoreGoesTouchesNothingOfItsOwners) {
    std::optional<bool> answer;
    {
        ModelStore brief(fs, queues, loop, log, modelDir, pin);
        brief.verifyGGUFReadyAsync([&](bool ok) { answer = ok; });
    }
    loop.runUntilIdle();
    EXPECT_EQ(answer, std::nullopt);
    EXPECT_EQ(fs.openReads, 0);
    EXPECT_TRUE(log.lines().empty());
}

// On real threads, as the app quits: the store waits for a check that is reading, which stops at
// its next read, before the owner's file system and log go.
TEST(ModelStoreThreads, AStoreThatGoesMidCheckWaitsForItBeforeItsOwnersServicesGo) {
    ManualLoop loop;
    ThreadWorkQueues queues;
    auto fs = std::make_unique<testing::ScriptedFileSystem>();
    fs->memory.put(modelPath, stub());
    auto log = std::make_unique<MemoryLog>();
    auto store = std::make_unique<ModelStore>(*fs, queues, loop, *log, modelDir,
                                              modelfixtures::pinOf(stub()));
    std::atomic<bool> reading{false};
    std::atomic<bool> going{false};
    fs->beforeOpenRead = [&](const std::string&) {
        reading = true;
        while (!going) std::this_thread::yield();
    };
    std::optional<bool> answer;
    store->verifyGGUFReadyAsync([&](bool ok) { answer = ok; });
    while (!reading) std::this_thread::yield();
    going = true;
    store.reset();
    log.reset();
    fs.reset();
    loop.runUntilIdle();
    EXPECT_EQ(answer, std::nullopt);
}

TEST(ModelStoreThreads, RealQueuesAnswerOnTheMainLoop) {
    ManualLoop loop;
    ThreadWorkQueues queues;
    testing::TestMemoryFileSystem fs;
    fs.put(modelPath, stub());
    MemoryLog log;
    ModelStore store(fs, queues, loop, log, modelDir, modelfixtures::pinOf(stub()));
    std::vector<bool> answers;
    for (int i = 0; i < 3; ++i) store.verifyGGUFReadyAsync([&](bool ok) { answers.push_back(ok); });
    for (long spins = 0; answers.size() < 3 && spins < 200'000'000; ++spins) loop.runUntilIdle();
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true}));
}

TEST(ModelStoreLocation, BundledDirectory) {
    EXPECT_EQ(ModelStore::bundledGGUFDirectory(),
              std::string(LUMIVEX_SOURCE_DIR) + "/resources/model-gguf");
    testing::TestMemoryFileSystem fs;
    EXPECT_EQ(ModelStore::legacyDownloadsDirectory(fs), "/home/test/.local/share/lumivex/model");
}

// ---- retired downloads ----

class RetiredDownloadsTest : public ::testing::Test {
  protected:
    ManualLoop loop;
    LoopWorkQueues queues{loop};
    testing::TestMemoryFileSystem fs;
    MemoryLog log;
    ModelStore store{fs, queues, loop, log, modelDir, {}};
    const std::string folder = ModelStore::legacyDownloadsDirectory(fs);
};

TEST_F(RetiredDownloadsTest, RemovesTheTreeAndLogsTheBytes) {
    fs.put(folder + "/model.onnx", std::string(1000, 'x'));
    fs.put(folder + "/tokenizer/.hidden/vocab.txt", std::string(24, 'y'));
    fs.put(folder + "/empty", "");
    fs.makeSymlink(folder + "/link");
    store.removeLegacyONNXDownloads();
    EXPECT_FALSE(fs.exists(folder));
    EXPECT_TRUE(fs.exists(parentPath(folder)));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"removed retired ONNX model downloads (1024 bytes freed)"});
}

TEST_F(RetiredDownloadsTest, LeavesAloneWhatHoldsNoBytes) {
    EXPECT_EQ(store.removeModelTreeIfPresent(folder), std::nullopt);  // missing
    fs.createDirectories(folder, 0700);
    EXPECT_EQ(store.removeModelTreeIfPresent(folder), std::nullopt);  // empty
    fs.put(folder + "/a", "");
    fs.put(folder + "/sub/b", "");
    EXPECT_EQ(store.removeModelTreeIfPresent(folder), std::nullopt);  // only empty files
    EXPECT_TRUE(fs.exists(folder + "/sub/b"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(RetiredDownloadsTest, AFailedDeletionFreesNothing) {
    fs.put(folder + "/model.onnx", "abc");
    fs.failures().remove = true;
    EXPECT_EQ(store.removeModelTreeIfPresent(folder), std::nullopt);
    EXPECT_TRUE(log.lines().empty());
}

TEST(RetiredDownloadsOnDisk, LinksAreNeverFollowed) {
    const testing::TempFolder temp("lumivex-modelstore");
    ASSERT_FALSE(temp.path.empty());
    const std::string root = temp.path;
    const std::string folder = root + "/model";
    const std::string outside = root + "/outside";
    PosixFileSystem fs;
    ASSERT_FALSE(fs.createDirectories(folder + "/sub", 0700));
    ASSERT_FALSE(fs.createDirectories(outside, 0700));
    ASSERT_FALSE(fs.writeAtomically(outside + "/keep.bin", std::string(5000, 'k'), 0600));
    ASSERT_FALSE(fs.writeAtomically(folder + "/sub/model.onnx", std::string(10, 'm'), 0600));
    ASSERT_EQ(::symlink(outside.c_str(), (folder + "/dir-link").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/keep.bin").c_str(), (folder + "/file-link").c_str()), 0);

    ManualLoop loop;
    LoopWorkQueues queues(loop);
    MemoryLog log;
    ModelStore store(fs, queues, loop, log, root, {});
    EXPECT_EQ(store.removeModelTreeIfPresent(folder), 10);  // the linked 5000 bytes are not counted
    EXPECT_FALSE(fs.exists(folder));
    EXPECT_TRUE(fs.exists(outside + "/keep.bin"));

    // A folder that is itself a link is left alone.
    ASSERT_EQ(::symlink(outside.c_str(), folder.c_str()), 0);
    EXPECT_EQ(store.removeModelTreeIfPresent(folder), std::nullopt);
    EXPECT_TRUE(fs.exists(outside + "/keep.bin"));
}

}  // namespace
}  // namespace lumivex
