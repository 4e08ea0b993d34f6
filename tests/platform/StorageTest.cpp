#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/MemoryFileSystem.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "support/CountingFileSystem.h"
#include "support/TempFolder.h"
#include "support/TestMemoryFileSystem.h"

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
    testing::TestMemoryFileSystem fs;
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
    testing::TestMemoryFileSystem memory;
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

TEST(FileDefaults, UnreadableFileIsKeptAsideAndEveryLaterWriteLands) {
    const std::string deep = std::string(44'000, '[') + std::string(44'000, ']');
    for (const std::string& unreadable : {std::string("{truncated"), std::string("[1,2]"), deep}) {
        testing::TestMemoryFileSystem fs;
        const auto path = FileDefaults::defaultPath(fs);
        fs.put(path, unreadable);
        FileDefaults d(fs, path);
        ASSERT_TRUE(d.loadError());
        EXPECT_EQ(fs.contents(path + ".unreadable-1"), unreadable);
        d.setBool("first", true);
        d.setInteger("second", 2);
        d.remove("first");
        d.setString("third", "3");
        EXPECT_FALSE(d.lastWriteError());
        EXPECT_EQ(fs.contents(path + ".unreadable-1"), unreadable);

        FileDefaults reopened(fs, path);
        EXPECT_FALSE(reopened.loadError());
        EXPECT_EQ(reopened.keys(), (std::vector<std::string>{"second", "third"}));
        EXPECT_FALSE(fs.contents(path + ".unreadable-2"));
    }
}

// Arrays `levels` deep around 1.
Json nestedArrays(std::size_t levels) {
    Json v = 1;
    for (std::size_t i = 0; i < levels; ++i) v = Json::array({std::move(v)});
    return v;
}
// Dictionaries `levels` deep whose only key reads like a data wrapper: each level is written with
// one more around it.
Json nestedLookalikes(std::size_t levels) {
    Json v = 1;
    for (std::size_t i = 0; i < levels; ++i) v = Json{{"$data", std::move(v)}};
    return v;
}

// What the store writes it reads back: at the limit a value round-trips, one level past it the
// value is refused for its key alone, and every other setting is written and read as before.
TEST(FileDefaults, TheNestingLimitHoldsForWhatIsWrittenAndWhatIsRead) {
    constexpr auto limit = FileDefaults::kMaxValueDepth;
    struct Case {
        const char* name;
        Json atLimit;
        Json pastLimit;
    };
    const Case cases[] = {
        {"arrays", nestedArrays(limit), nestedArrays(limit + 1)},
        {"dictionaries written with a wrapper", nestedLookalikes(limit / 2),
         nestedLookalikes(limit / 2 + 1)},
        {"data at the bottom",
         [&] {
             Json v = Json::binary({1, 2});
             for (std::size_t i = 1; i < limit; ++i) v = Json::array({std::move(v)});
             return v;
         }(),
         [&] {
             Json v = Json::binary({1, 2});
             for (std::size_t i = 1; i <= limit; ++i) v = Json::array({std::move(v)});
             return v;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem fs;
        const auto path = FileDefaults::defaultPath(fs);
        {
            FileDefaults d(fs, path);
            d.setBool("beta.didOnboard", true);
            d.set("deep", c.atLimit);
            EXPECT_FALSE(d.lastWriteError());
            d.set("deeper", c.pastLimit);
            ASSERT_TRUE(d.lastWriteError());
            EXPECT_NE(d.lastWriteError()->message.find("\"deeper\""), std::string::npos);
            EXPECT_FALSE(d.contains("deeper"));
            // A refused value leaves what the key held.
            d.setInteger("deeper", 3);
            d.set("deeper", c.pastLimit);
            EXPECT_EQ(d.integer("deeper"), 3);
            d.setString("after", "still written");
            EXPECT_FALSE(d.lastWriteError());
        }
        FileDefaults reopened(fs, path);
        EXPECT_FALSE(reopened.loadError());
        EXPECT_EQ(reopened.object("deep"), c.atLimit);
        EXPECT_EQ(reopened.integer("deeper"), 3);
        EXPECT_EQ(reopened.boolean("beta.didOnboard"), true);
        EXPECT_EQ(reopened.string("after"), "still written");
        EXPECT_FALSE(fs.exists(path + ".unreadable-1"));
    }
}

// A file written by hand (or by an older version) with one value past the limit: that value is
// left out, the others load, and the file as it was is kept aside before the next write.
TEST(FileDefaults, AValueTooDeepInTheFileCostsOnlyItsOwnKey) {
    constexpr auto limit = FileDefaults::kMaxValueDepth;
    testing::TestMemoryFileSystem fs;
    const auto path = FileDefaults::defaultPath(fs);
    const std::string original =
        "{\"beta.didOnboard\":true,\"deep\":" + json::dump(nestedArrays(limit)) +
        ",\"deeper\":" + json::dump(nestedArrays(limit + 1)) + "}";
    fs.put(path, original);
    {
        FileDefaults d(fs, path);
        ASSERT_TRUE(d.loadError());
        EXPECT_NE(d.loadError()->find("deeper"), std::string::npos);
        EXPECT_EQ(d.setAside(), path + ".unreadable-1");
        EXPECT_EQ(d.leftOut(), std::vector<std::string>{"deeper"});
        EXPECT_EQ(fs.contents(path + ".unreadable-1"), original);
        EXPECT_EQ(d.boolean("beta.didOnboard"), true);
        EXPECT_EQ(d.object("deep"), nestedArrays(limit));
        EXPECT_FALSE(d.contains("deeper"));
        d.setInteger("n", 1);
        EXPECT_FALSE(d.lastWriteError());
    }
    FileDefaults reopened(fs, path);
    EXPECT_FALSE(reopened.loadError());
    EXPECT_EQ(reopened.keys(), (std::vector<std::string>{"beta.didOnboard", "deep", "n"}));

    // A file of 31 levels of wrapper look-alikes reads, and reads again after a write: written
    // back each level gains its wrapper (62 levels), still within the limit.
    testing::TestMemoryFileSystem other;
    other.put(path, "{\"v\":" + json::dump(nestedLookalikes(31)) + "}");
    FileDefaults first(other, path);
    ASSERT_FALSE(first.loadError());
    first.setBool("written", true);
    FileDefaults second(other, path);
    EXPECT_FALSE(second.loadError());
    EXPECT_EQ(second.object("v"), nestedLookalikes(31));
}

TEST(FileDefaults, UnreadableFileThatCannotBeMovedIsNeverWritten) {
    testing::TestMemoryFileSystem fs;
    const auto path = FileDefaults::defaultPath(fs);
    fs.put(path, "garbage");
    fs.failures().moveOnly = true;  // only the move aside fails: atomic writes would land
    FileDefaults d(fs, path);
    ASSERT_TRUE(d.loadError());
    d.setBool("x", true);
    EXPECT_TRUE(d.lastWriteError());
    d.setBool("y", true);
    d.remove("x");
    EXPECT_TRUE(d.lastWriteError());
    EXPECT_EQ(fs.contents(path), "garbage");
    EXPECT_EQ(d.boolean("y"), true);  // the session goes on from memory
}

TEST(FileDefaults, ARemovalIsSaved) {
    MemoryFileSystem fs;
    const auto path = FileDefaults::defaultPath(fs);
    {
        FileDefaults d(fs, path);
        d.set("cycle", Json{{"phase", "focus"}});
        d.setBool("kept", true);
    }
    {
        FileDefaults d(fs, path);
        ASSERT_TRUE(d.contains("cycle"));
        d.remove("cycle");
        EXPECT_FALSE(d.lastWriteError());
    }
    FileDefaults d(fs, path);
    EXPECT_FALSE(d.contains("cycle"));
    EXPECT_EQ(d.boolean("kept"), true);
}

TEST(FileDefaults, OpeningRemovesOnlyOurOwnLeftoverTempFiles) {
    testing::TestMemoryFileSystem fs;
    const auto path = FileDefaults::defaultPath(fs);
    const auto folder = parentPath(path);
    fs.put(path, R"({"a":1})");
    const std::string ours = joinPath(folder, ".lumivex.json.tmp-00ff00ff00ff00ff");
    const std::string another = joinPath(folder, ".lumivex.json.tmp-0123456789abcdef");
    fs.put(ours, std::string(1000, 'x'));
    fs.put(another, "partial");
    const std::vector<std::string> keep{
        joinPath(folder, ".lumivex.json.tmp-0123"),              // not our pattern
        joinPath(folder, ".other.json.tmp-0123456789abcdef"),    // another file's
        joinPath(folder, ".lumivex.json.tmp-0123456789ABCDEF"),  // not ours: upper case
        joinPath(folder, ".lumivex.json.tmp-1111111111111111"),  // someone else's
        joinPath(folder, ".lumivex.json.tmp-2222222222222222"),  // a link
    };
    for (const auto& p : keep) fs.put(p, "keep");
    fs.setOwner(keep[3], ::getuid() + 1);
    fs.makeSymlink(keep[4]);
    ASSERT_FALSE(
        fs.createDirectories(joinPath(folder, ".lumivex.json.tmp-3333333333333333"), 0700));

    FileDefaults d(fs, path);
    EXPECT_EQ(d.integer("a"), 1);
    EXPECT_FALSE(fs.exists(ours));
    EXPECT_FALSE(fs.exists(another));
    for (const auto& p : keep) EXPECT_TRUE(fs.exists(p)) << p;
    EXPECT_TRUE(fs.isDirectory(joinPath(folder, ".lumivex.json.tmp-3333333333333333")));
}

TEST(PosixFileSystem, LeftoverTempFilesGoButALinkIsNeitherFollowedNorRemoved) {
    const lumivex::testing::TempFolder dirFolder("lumivex-temp");
    const std::filesystem::path dir = dirFolder.path;
    std::filesystem::create_directories(dir / "outside");
    PosixFileSystem fs;
    const std::string file = (dir / "log.jsonl").string();
    const std::string victim = (dir / "outside" / "precious").string();
    ASSERT_FALSE(fs.writeAtomically(victim, "precious", 0600));
    ASSERT_FALSE(fs.writeAtomically(file, "current", 0600));
    const std::string leftover = (dir / ".log.jsonl.tmp-abcdefabcdef0123").string();
    ASSERT_FALSE(fs.writeAtomically(leftover, "a rewrite cut short", 0600));
    const auto link = dir / ".log.jsonl.tmp-0000000000000001";
    std::filesystem::create_symlink(victim, link);

    EXPECT_EQ(removeLeftoverTempFiles(fs, file), 1u);
    EXPECT_FALSE(fs.exists(leftover));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(*fs.read(victim), "precious");
    EXPECT_EQ(*fs.read(file), "current");
    std::filesystem::remove_all(dir);
}

// The privacy check that guards the classifier's server socket: the runtime folder is used only
// when it is a real folder of this user's, closed to everyone else.
TEST(PosixFileSystem, RuntimeFolderOnlyWhenPrivate) {
    const lumivex::testing::TempFolder dirFolder("lumivex-run");
    const std::filesystem::path dir = dirFolder.path;
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::optional<std::string> previous =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    PosixFileSystem fs;
    const auto runtimeWith = [&](const std::string& value) {
        ::setenv("XDG_RUNTIME_DIR", value.c_str(), 1);
        return fs.runtimeDirectory();
    };
    const std::string priv = (dir / "private").string();
    std::filesystem::create_directory(priv);
    ::chmod(priv.c_str(), 0700);
    const std::string open = (dir / "open").string();
    std::filesystem::create_directory(open);
    ::chmod(open.c_str(), 0755);
    const std::string link = (dir / "link").string();
    std::filesystem::create_directory_symlink(priv, link);
    const std::string file = (dir / "file").string();
    ASSERT_FALSE(fs.writeAtomically(file, "", 0600));

    EXPECT_EQ(runtimeWith(priv), priv);
    EXPECT_EQ(runtimeWith(open), std::nullopt);
    // Any permission for the group or others, even search alone, makes it not private.
    for (const unsigned mode : {0701u, 0702u, 0704u, 0710u, 0720u, 0740u, 0770u}) {
        ::chmod(open.c_str(), mode);
        EXPECT_EQ(runtimeWith(open), std::nullopt) << std::oct << mode;
    }
    EXPECT_EQ(runtimeWith(link), std::nullopt);
    EXPECT_EQ(runtimeWith(file), std::nullopt);
    EXPECT_EQ(runtimeWith((dir / "missing").string()), std::nullopt);
    EXPECT_EQ(runtimeWith("relative/path"), std::nullopt);
    EXPECT_EQ(runtimeWith(""), std::nullopt);
    if (::getuid() != 0) {
        EXPECT_EQ(runtimeWith("/"), std::nullopt);  // not ours
    }

    if (previous) {
        ::setenv("XDG_RUNTIME_DIR", previous->c_str(), 1);
    } else {
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::filesystem::remove_all(dir);
}

TEST(PosixFileSystem, AFileCutShortAfterItWasReadStaysReadable) {
    const lumivex::testing::TempFolder dirFolder("lumivex-cut");
    const std::filesystem::path dir = dirFolder.path;
    PosixFileSystem fs;
    const std::string file = (dir / "model.bin").string();
    ASSERT_FALSE(fs.writeAtomically(file, std::string(1 << 20, 'm'), 0600));
    const auto bytes = fs.mapRead(file);
    ASSERT_TRUE(bytes);
    ASSERT_FALSE(fs.truncate(file));  // another program cuts the file short
    // Under a mapping this touch would be SIGBUS.
    const auto view = (*bytes)->bytes();
    ASSERT_EQ(view.size(), 1u << 20);
    EXPECT_EQ(view.back(), 'm');
    std::filesystem::remove_all(dir);
}

// A whole file is read at its size, whatever that size is: empty, exactly one read's worth,
// odd sizes past it, and files whose size says nothing (under /proc the size is 0 but there
// are bytes to read).
TEST(PosixFileSystem, AWholeFileIsReadWhateverItsSize) {
    const lumivex::testing::TempFolder dirFolder("lumivex-read");
    const std::filesystem::path dir = dirFolder.path;
    PosixFileSystem fs;
    const std::string file = (dir / "log.jsonl").string();
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65536},
                                   std::size_t{65537}, std::size_t{3'000'001}}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = char('a' + i % 23);
        ASSERT_FALSE(fs.writeAtomically(file, bytes, 0600));
        const auto read = fs.read(file);
        ASSERT_TRUE(read) << size;
        EXPECT_EQ(read->size(), size);
        EXPECT_TRUE(*read == bytes) << size;
    }
    const auto status = fs.read("/proc/self/status");
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("VmRSS"), std::string::npos);
    EXPECT_FALSE(fs.read((dir / "missing").string()));
    std::filesystem::remove_all(dir);
}

TEST(PosixFileSystem, AtomicWriteAppendAndTrash) {
    const lumivex::testing::TempFolder dirFolder("lumivex-fs");
    const std::filesystem::path dir = dirFolder.path;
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

TEST(PosixFileSystem, OpeningForAppendWritesNothingCreatesNothingAndFollowsNoLink) {
    const lumivex::testing::TempFolder dirFolder("lumivex-append");
    const std::filesystem::path dir = dirFolder.path;
    PosixFileSystem fs;
    const std::string file = (dir / "log").string();
    ASSERT_FALSE(fs.writeAtomically(file, "kept", 0600));
    EXPECT_FALSE(fs.openForAppend(file));
    EXPECT_EQ(*fs.read(file), "kept");

    const std::string missing = (dir / "missing").string();
    EXPECT_EQ(fs.openForAppend(missing)->code, ENOENT);
    EXPECT_FALSE(fs.exists(missing));
    const auto link = dir / "link";
    std::filesystem::create_symlink(file, link);
    EXPECT_TRUE(fs.openForAppend(link.string()));
    EXPECT_TRUE(fs.openForAppend(dir.string()));
    std::filesystem::remove_all(dir);
}

TEST(TestMemoryFileSystem, FailuresOnDemand) {
    testing::TestMemoryFileSystem fs;
    ASSERT_FALSE(fs.createDirectories("/d", 0700));
    fs.failures().writeBudget = 4;
    EXPECT_TRUE(fs.append("/d/log", "abcdef", 0600));
    EXPECT_EQ(fs.contents("/d/log"), "abcd");  // a torn write
    fs.failures().writeBudget.reset();
    fs.failures().diskFull = true;
    EXPECT_EQ(fs.writeAtomically("/d/log", "new", 0600)->code, ENOSPC);
    EXPECT_EQ(fs.contents("/d/log"), "abcd");  // old content intact
    fs.failures().diskFull = false;
    fs.failures().openForWriting = true;  // a file we may read but not write
    EXPECT_EQ(fs.openForAppend("/d/log")->code, EACCES);
    EXPECT_EQ(fs.append("/d/log", "x", 0600)->code, EACCES);
    EXPECT_EQ(*fs.read("/d/log"), "abcd");
}

}  // namespace
}  // namespace lumivex
