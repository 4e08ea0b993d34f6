#include <gtest/gtest.h>

#include <filesystem>

#include "lumivex/platform/FileSystem.h"
#include "lumivex/platform/UserDefaults.h"
#include "support/CountingFileSystem.h"

namespace lumivex {
namespace {

TEST(UserDefaults, KindsStayApart) {
    MemoryDefaults d;
    d.setData("blob", "{\"a\":1}");
    d.setString("name", "x");
    d.setInteger("count", 5);
    d.setDouble("ratio", 0.5);
    d.setBool("flag", true);
    d.set("list", Json::array({"a", "b"}));
    d.set("mixed", Json::array({"a", 1}));

    EXPECT_EQ(d.data("blob"), "{\"a\":1}");
    EXPECT_FALSE(d.string("blob"));
    EXPECT_FALSE(d.data("name"));
    EXPECT_EQ(d.number("count"), 5.0);
    EXPECT_EQ(d.integer("count"), 5);
    EXPECT_FALSE(d.integer("ratio"));
    EXPECT_FALSE(d.number("flag"));
    EXPECT_FALSE(d.boolean("count"));
    EXPECT_EQ(d.stringArray("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(d.stringArray("mixed"));
    EXPECT_TRUE(d.array("mixed"));
}

TEST(UserDefaults, ChangeSignalPerKey) {
    MemoryDefaults d;
    int told = 0;
    auto sub = d.onChange("watched", [&] { ++told; });
    d.setBool("other", true);
    d.setBool("watched", true);
    d.remove("watched");
    d.remove("watched");  // nothing to remove: no signal
    EXPECT_EQ(told, 2);
    sub.reset();
    d.setBool("watched", false);
    EXPECT_EQ(told, 2);
}

TEST(FileDefaults, SurvivesAReopenWithEveryKind) {
    MemoryFileSystem fs;
    const auto path = FileDefaults::defaultPath(fs);
    {
        FileDefaults d(fs, path);
        d.setData("blob", std::string("\x00\x01{", 3));
        d.setDouble("interval", 2.0);
        d.setInteger("n", 7);
        d.set("dict", Json{{"$data", "not data"}});
    }
    EXPECT_EQ(fs.mode(path), 0600u);
    FileDefaults d(fs, path);
    EXPECT_FALSE(d.loadError());
    EXPECT_EQ(d.data("blob"), std::string("\x00\x01{", 3));
    EXPECT_EQ(d.number("interval"), 2.0);
    EXPECT_EQ(d.integer("n"), 7);
    EXPECT_EQ(d.dictionary("dict"), (Json{{"$data", "not data"}}));
}

TEST(FileDefaults, TheSameValueAgainWritesNothingUnlessTheLastWriteFailed) {
    MemoryFileSystem memory;
    testing::CountingFileSystem fs(memory);
    FileDefaults d(fs, FileDefaults::defaultPath(fs));
    d.setDouble("interval", 2);
    const int first = fs.writes();
    EXPECT_GT(first, 0);
    d.setDouble("interval", 2);
    EXPECT_EQ(fs.writes(), first);
    d.setDouble("interval", 4);
    EXPECT_GT(fs.writes(), first);

    memory.failures().rename = true;
    d.setDouble("interval", 6);
    EXPECT_TRUE(d.lastWriteError());
    memory.failures().rename = false;
    d.setDouble("interval", 6);  // retried: the file still holds 4
    EXPECT_FALSE(d.lastWriteError());
    EXPECT_EQ(FileDefaults(fs, FileDefaults::defaultPath(fs)).object("interval"), Json(6.0));
}

TEST(FileDefaults, UnreadableFileIsKeptAsideNotOverwritten) {
    MemoryFileSystem fs;
    const auto path = FileDefaults::defaultPath(fs);
    fs.put(path, "{truncated");
    FileDefaults d(fs, path);
    ASSERT_TRUE(d.loadError());
    EXPECT_EQ(fs.contents(path + ".unreadable-1"), "{truncated");
    d.setBool("fresh", true);
    EXPECT_EQ(fs.contents(path + ".unreadable-1"), "{truncated");
    EXPECT_TRUE(FileDefaults(fs, path).boolean("fresh").value_or(false));
}

TEST(FileDefaults, UnreadableFileThatCannotBeMovedIsNeverWritten) {
    MemoryFileSystem fs;
    const auto path = FileDefaults::defaultPath(fs);
    fs.put(path, "garbage");
    fs.failures().rename = true;
    FileDefaults d(fs, path);
    d.setBool("x", true);
    EXPECT_TRUE(d.lastWriteError());
    EXPECT_EQ(fs.contents(path), "garbage");
}

TEST(PosixFileSystem, AtomicWriteAppendAndTrash) {
    const auto dir = std::filesystem::temp_directory_path() / ("lumivex-fs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    PosixFileSystem fs;
    const std::string folder = (dir / "a" / "b").string();
    ASSERT_FALSE(fs.createDirectories(folder, 0700));
    const std::string file = joinPath(folder, "f.txt");
    ASSERT_FALSE(fs.writeAtomically(file, "one", 0600));
    ASSERT_FALSE(fs.writeAtomically(file, "two", 0600));
    ASSERT_FALSE(fs.append(file, "\nthree", 0600));
    EXPECT_EQ(*fs.read(file), "two\nthree");
    EXPECT_EQ(fs.info(file)->mode, 0600u);
    EXPECT_EQ(fs.list(folder)->size(), 1u);  // no temp file left behind
    ASSERT_FALSE(fs.truncate(file));
    EXPECT_EQ(*fs.read(file), "");
    EXPECT_TRUE(fs.remove(joinPath(folder, "missing")));
    EXPECT_FALSE(fs.read(joinPath(folder, "missing")).ok());
    std::filesystem::remove_all(dir);
}

TEST(MemoryFileSystem, FailuresOnDemand) {
    MemoryFileSystem fs;
    ASSERT_FALSE(fs.createDirectories("/d", 0700));
    fs.failures().writeBudget = 4;
    EXPECT_TRUE(fs.append("/d/log", "abcdef", 0600));
    EXPECT_EQ(fs.contents("/d/log"), "abcd");  // a torn write
    fs.failures().writeBudget.reset();
    fs.failures().diskFull = true;
    EXPECT_EQ(fs.writeAtomically("/d/log", "new", 0600)->code, ENOSPC);
    EXPECT_EQ(fs.contents("/d/log"), "abcd");  // old content intact
}

}  // namespace
}  // namespace lumivex
