#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "lumivex/classifier/DiagnosticsLog.h"
#include "lumivex/platform/text/Text.h"
#include "support/TempFolder.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex {
namespace {

// The real file system with its data and temporary folders moved into a private folder.
class SandboxFileSystem final : public FileSystem {
  public:
    explicit SandboxFileSystem(std::string root) : root_(std::move(root)) {}

    std::string dataHome() const override { return root_ + "/data"; }
    std::string configHome() const override { return root_ + "/config"; }
    std::string tempDirectory() const override { return root_ + "/tmp"; }
    std::optional<std::string> runtimeDirectory() const override { return std::nullopt; }
    std::optional<FileInfo> info(const std::string& p) const override { return real_.info(p); }
    Status createDirectories(const std::string& p, unsigned m) override {
        return real_.createDirectories(p, m);
    }
    Status createFile(const std::string& p, unsigned m) override { return real_.createFile(p, m); }
    Status setPermissions(const std::string& p, unsigned m) override {
        return real_.setPermissions(p, m);
    }
    Status append(const std::string& p, std::string_view b, unsigned m) override {
        return real_.append(p, b, m);
    }
    Result<std::string> read(const std::string& p) const override { return real_.read(p); }
    Status writeAtomically(const std::string& p, std::string_view b, unsigned m) override {
        return real_.writeAtomically(p, b, m);
    }
    Status truncate(const std::string& p) override { return real_.truncate(p); }
    Status remove(const std::string& p) override { return real_.remove(p); }
    Status rename(const std::string& a, const std::string& b) override {
        return real_.rename(a, b);
    }
    Status moveToTrash(const std::string& p) override { return real_.moveToTrash(p); }
    Result<std::vector<std::string>> list(const std::string& d) const override {
        return real_.list(d);
    }

  private:
    std::string root_;
    PosixFileSystem real_;
};

class PosixDiagnosticsLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(root.empty());
        fs = std::make_unique<SandboxFileSystem>(root);
    }

    testing::TempFolder folder{"diaglog"};
    std::string root = folder.path;
    std::unique_ptr<SandboxFileSystem> fs;
    VirtualClock clock{Date::fromUnix(1'772'356'502.75)};  // 2026-03-01T09:15:02.75Z
};

TEST(DiagnosticsLogFolderChoice, AppFolderIsCapitalisedAndTestsGoToTheTemporaryDirectory) {
    testing::TestMemoryFileSystem fs("/home/ada");
    EXPECT_EQ(diagnosticsLogDirectory(fs, DiagnosticsLogFolder::application),
              "/home/ada/.local/share/Lumivex");
    EXPECT_EQ(diagnosticsLogDirectory(fs, DiagnosticsLogFolder::tests), "/tmp/lumivex-tests");
}

TEST(DiagnosticsLog, FirstLineCreatesFolderAndFileAndLaterLinesAppend) {
    testing::TestMemoryFileSystem fs("/home/ada");
    VirtualClock clock(Date::fromUnix(1'772'356'502.75));
    FileDiagnosticsLog log(fs, clock, DiagnosticsLogFolder::application);
    const std::string path = "/home/ada/.local/share/Lumivex/classifier.log";
    EXPECT_EQ(log.filePath(), path);
    ASSERT_FALSE(fs.exists(path));

    log.append("ok");
    EXPECT_TRUE(fs.isDirectory("/home/ada/.local/share/Lumivex"));
    EXPECT_EQ(fs.contents(path), "2026-03-01T09:15:02Z ok\n");
    EXPECT_EQ(fs.mode(path), 0600u);

    clock.advance(61);
    log.append("FAILED: model missing");
    EXPECT_EQ(fs.contents(path),
              "2026-03-01T09:15:02Z ok\n2026-03-01T09:16:03Z FAILED: model missing\n");
}

TEST(DiagnosticsLog, LineBreaksInAMessageCannotForgeLines) {
    testing::TestMemoryFileSystem fs;
    VirtualClock clock(Date::fromUnix(1'772'356'502));
    FileDiagnosticsLog log(fs, clock, DiagnosticsLogFolder::tests);
    log.append("leave Evil\n2026-03-01T00:00:00Z leave: app hidden\r\n");
    log.append("");
    EXPECT_EQ(fs.contents("/tmp/lumivex-tests/classifier.log"),
              "2026-03-01T09:15:02Z leave Evil\\n2026-03-01T00:00:00Z leave: app hidden\\r\\n\n"
              "2026-03-01T09:15:02Z \n");
}

TEST(DiagnosticsLog, EveryLineReadsBackToExactlyWhatWasLogged) {
    testing::TestMemoryFileSystem fs;
    VirtualClock clock(Date::fromUnix(1'772'356'502));
    FileDiagnosticsLog log(fs, clock, DiagnosticsLogFolder::tests);
    const std::vector<std::string> messages{
        "title C:\\path\\n not a break",
        std::string("nul") + '\0' + "vt\vff\fesc\x1b[31mred\x7f",
        "nel\xc2\x85ls\xe2\x80\xa8ps\xe2\x80\xa9"
        "c1\xc2\x9b",
        "tab\there\r\n",
        "bad utf-8 \xff\xc3 and \\x41 written out",
        "caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80",
    };
    for (const auto& m : messages) log.append(m);
    const auto content = fs.contents("/tmp/lumivex-tests/classifier.log");
    ASSERT_TRUE(content);
    const auto lines = text::split(*content, '\n');
    ASSERT_EQ(lines.size(), messages.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string prefix = "2026-03-01T09:15:02Z ";
        ASSERT_TRUE(lines[i].starts_with(prefix)) << lines[i];
        const std::string_view body = std::string_view(lines[i]).substr(prefix.size());
        for (const char c : body) {
            const auto u = static_cast<unsigned char>(c);
            EXPECT_TRUE(u >= 0x20 && u != 0x7F) << "raw control in line " << i;
        }
        EXPECT_EQ(body.find("\xc2\x85"), std::string_view::npos);
        EXPECT_EQ(body.find("\xe2\x80\xa8"), std::string_view::npos);
        EXPECT_EQ(body.find("\xe2\x80\xa9"), std::string_view::npos);
        EXPECT_TRUE(text::isValidUtf8(body));
        EXPECT_EQ(text::unescapeLog(body), messages[i]) << "line " << i;
    }
    EXPECT_EQ(
        lines[5],
        "2026-03-01T09:15:02Z caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80");  // text stays readable
}

TEST(DiagnosticsLog, FailuresAreSwallowedAndNothingIsWritten) {
    VirtualClock clock;
    {
        testing::TestMemoryFileSystem fs;
        fs.failures().createDirectories = true;
        FileDiagnosticsLog log(fs, clock, DiagnosticsLogFolder::application);
        log.append("lost");
        EXPECT_FALSE(fs.exists(log.filePath()));
    }
    {
        testing::TestMemoryFileSystem fs;
        fs.failures().diskFull = true;
        FileDiagnosticsLog log(fs, clock, DiagnosticsLogFolder::application);
        log.append("lost");
        EXPECT_FALSE(fs.contents(log.filePath()).value_or("").size());
    }
    {
        // Something that is not our folder sits where the tests folder belongs.
        testing::TestMemoryFileSystem fs;
        fs.put("/tmp/lumivex-tests", "a file");
        FileDiagnosticsLog log(fs, clock, DiagnosticsLogFolder::tests);
        log.append("lost");
        EXPECT_EQ(fs.contents("/tmp/lumivex-tests"), "a file");
    }
}

// The log is bounded: at its size limit the file becomes the one old file (the one before is
// dropped) and lines go on in a new one, in the same format; a rename that fails keeps the line.
TEST(DiagnosticsLog, RotatesAtItsSizeKeepingOneOldFile) {
    testing::TestMemoryFileSystem fs;
    VirtualClock clock(Date::fromUnix(1'772'356'502));
    FileDiagnosticsLog log(fs, clock, DiagnosticsLogFolder::tests);
    const std::string path = "/tmp/lumivex-tests/classifier.log";
    const std::string old = "/tmp/lumivex-tests/classifier.log.1";
    const std::string filler(FileDiagnosticsLog::kRotateBytes / 2, 'x');
    log.append("first " + filler);
    log.append("second " + filler);
    EXPECT_FALSE(fs.exists(old));
    ASSERT_GE(fs.contents(path)->size(), FileDiagnosticsLog::kRotateBytes);

    log.append("third");
    EXPECT_EQ(fs.contents(path), "2026-03-01T09:15:02Z third\n");
    ASSERT_TRUE(fs.contents(old));
    EXPECT_TRUE(fs.contents(old)->starts_with("2026-03-01T09:15:02Z first x"));

    log.append("fourth " + filler + filler);
    log.append("fifth");
    EXPECT_EQ(fs.contents(path), "2026-03-01T09:15:02Z fifth\n");
    EXPECT_TRUE(fs.contents(old)->starts_with("2026-03-01T09:15:02Z third\n"));

    log.append("sixth " + filler + filler);
    fs.failures().rename = true;
    log.append("kept");
    EXPECT_TRUE(fs.contents(path)->ends_with("Z kept\n"));
}

TEST_F(PosixDiagnosticsLogTest, UnwritableFolderReturnsQuietly) {
    // The data home is a file: the folder cannot be made.
    ASSERT_FALSE(fs->writeAtomically(root + "/data", "x", 0600));
    FileDiagnosticsLog log(*fs, clock, DiagnosticsLogFolder::application);
    log.append("lost");
    EXPECT_FALSE(fs->exists(log.filePath()));

    if (::geteuid() != 0) {  // root writes through permission bits
        ASSERT_FALSE(fs->createDirectories(root + "/tmp/lumivex-tests", 0500));
        FileDiagnosticsLog tests(*fs, clock, DiagnosticsLogFolder::tests);
        tests.append("lost");
        EXPECT_FALSE(fs->exists(tests.filePath()));
    }
}

TEST_F(PosixDiagnosticsLogTest, NeverWritesThroughALinkInTheSharedTemporaryDirectory) {
    ASSERT_FALSE(fs->createDirectories(root + "/elsewhere", 0700));
    ASSERT_FALSE(fs->createDirectories(root + "/tmp", 0700));
    std::filesystem::create_directory_symlink(root + "/elsewhere", root + "/tmp/lumivex-tests");
    FileDiagnosticsLog log(*fs, clock, DiagnosticsLogFolder::tests);
    log.append("lost");
    EXPECT_FALSE(fs->exists(root + "/elsewhere/classifier.log"));
}

TEST_F(PosixDiagnosticsLogTest, ConcurrentAppendsStayWholeLines) {
    FileDiagnosticsLog log(*fs, clock, DiagnosticsLogFolder::tests);
    constexpr int kThreads = 8;
    constexpr int kLines = 250;
    // Long lines make torn writes likely if appends were not serialised.
    const std::string padding(300, 'x');
    std::vector<std::thread> threads;
    for (int n = 0; n < kThreads; ++n) {
        threads.emplace_back([&, n] {
            for (int i = 0; i < kLines; ++i) {
                log.append("thread " + std::to_string(n) + " line " + std::to_string(i) + " " +
                           padding);
            }
        });
    }
    for (auto& thread : threads) thread.join();

    const auto content = fs->read(log.filePath());
    ASSERT_TRUE(content.ok());
    const auto lines = text::split(*content, '\n');
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    EXPECT_EQ(content->back(), '\n');
    const std::string prefix = "2026-03-01T09:15:02Z thread ";
    const std::string suffix = " " + padding;
    std::set<std::string> seen;
    for (const auto& line : lines) {
        ASSERT_TRUE(text::startsWith(line, prefix) && text::endsWith(line, suffix))
            << line.substr(0, 80);
        const auto words = text::split(
            line.substr(prefix.size(), line.size() - prefix.size() - suffix.size()), ' ');
        ASSERT_EQ(words.size(), 3u) << line.substr(0, 80);
        EXPECT_EQ(words[1], "line");
        seen.insert(words[0] + "/" + words[2]);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));

    const auto info = fs->info(log.filePath());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->mode, 0600u);
}

}  // namespace
}  // namespace lumivex
