#include <gtest/gtest.h>

#include "lumivex/platform/storage/FileSystem.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex {
namespace {

std::vector<std::string> tempFiles(const testing::TestMemoryFileSystem& fs,
                                   const std::string& folder) {
    std::vector<std::string> out;
    const auto names = fs.list(folder);
    for (const auto& name : *names) {
        if (name.find(".tmp-") != std::string::npos) out.push_back(name);
    }
    return out;
}

TEST(TestMemoryFileSystemPowerLoss, OnlyWhatWasSyncedSurvives) {
    testing::TestMemoryFileSystem fs;
    ASSERT_FALSE(fs.createDirectories("/d", 0700));
    ASSERT_FALSE(fs.createFile("/d/log", 0600));
    ASSERT_FALSE(fs.append("/d/log", "one\n", 0600));
    ASSERT_FALSE(fs.sync("/d/log"));
    ASSERT_FALSE(fs.append("/d/log", "two\n", 0600));  // never synced
    ASSERT_FALSE(fs.writeAtomically("/d/settings", "v1", 0600));
    ASSERT_FALSE(fs.rename("/d/settings", "/d/renamed"));
    ASSERT_FALSE(fs.append("/d/fresh", "made by an append", 0600));  // name and content unsynced
    fs.losePower();

    EXPECT_FALSE(fs.read("/d/log"));  // no power: nothing answers
    EXPECT_FALSE(fs.exists("/d/log"));
    EXPECT_TRUE(fs.append("/d/log", "three\n", 0600));
    fs.restorePower();
    EXPECT_EQ(fs.contents("/d/log"), "one\n");
    EXPECT_FALSE(fs.exists("/d/fresh"));
    EXPECT_EQ(fs.contents("/d/renamed"), "v1");
    EXPECT_FALSE(fs.exists("/d/settings"));
}

TEST(TestMemoryFileSystemPowerLoss, AnAtomicWriteCutAtAnyStepLeavesTheOldOrTheNewContent) {
    // Steps: write the temp file, sync it, rename it over, sync the folder.
    struct Case {
        std::size_t step;
        bool killOnly;
        std::string content;
        std::size_t temps;
    };
    for (const auto& c : std::vector<Case>{{1, false, "old", 0},
                                           {2, false, "old", 0},
                                           {3, false, "old", 0},
                                           {4, false, "old", 0},
                                           {5, false, "new", 0},
                                           {1, true, "old", 0},
                                           {2, true, "old", 1},  // a kill leaves the temp file
                                           {3, true, "old", 1},
                                           {4, true, "new", 0}}) {
        testing::TestMemoryFileSystem fs;
        fs.put("/d/file", "old");
        if (c.killOnly) {
            fs.killProcessAt(c.step);
        } else {
            fs.cutPowerAt(c.step);
        }
        const auto error = fs.writeAtomically("/d/file", "new", 0600);
        EXPECT_EQ(error.has_value(), c.step <= 4) << c.step;
        fs.restorePower();
        EXPECT_EQ(fs.contents("/d/file"), c.content) << c.step << (c.killOnly ? " kill" : " power");
        EXPECT_EQ(tempFiles(fs, "/d").size(), c.temps)
            << c.step << (c.killOnly ? " kill" : " power");
    }
}

TEST(TestMemoryFileSystemPowerLoss,
     FoldersAndRemovalsAreDurableAtOnceButNotWhatIsInAnUnsyncedName) {
    testing::TestMemoryFileSystem fs;
    fs.put("/d/gone", "x");
    ASSERT_FALSE(fs.createDirectories("/d/a/b", 0700));
    ASSERT_FALSE(fs.remove("/d/gone"));
    ASSERT_FALSE(fs.append("/d/a/b/data", "synced content", 0600));
    ASSERT_FALSE(fs.sync("/d/a/b/data"));
    ASSERT_FALSE(fs.truncate("/d/a/b/data"));  // not synced: the content comes back
    fs.cutPowerAt(1);
    EXPECT_TRUE(fs.createFile("/d/late", 0600));
    fs.restorePower();
    EXPECT_TRUE(fs.isDirectory("/d/a/b"));
    EXPECT_FALSE(fs.exists("/d/gone"));
    EXPECT_FALSE(fs.exists("/d/late"));
    EXPECT_EQ(fs.contents("/d/a/b/data"), "synced content");
}

}  // namespace
}  // namespace lumivex
