// The tests' in-memory file system over a long run: a file rewritten
// atomically thousands of times keeps one durable copy, not one per rewrite, and a power loss
// still falls back to the last durable content.
#include <gtest/gtest.h>

#include "lumivex/platform/storage/FileSystem.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex {
namespace {

TEST(TestMemoryFileSystemLongRun, ARewrittenFileKeepsOneDurableCopy) {
    testing::TestMemoryFileSystem fs;
    ASSERT_FALSE(fs.createDirectories("/d", 0700));
    const std::string page(4096, 'x');
    ASSERT_FALSE(fs.writeAtomically("/d/state", page + "0", 0600));
    const auto first = fs.durableBytes();
    for (int i = 1; i <= 2000; ++i) {
        ASSERT_FALSE(fs.writeAtomically("/d/state", page + std::to_string(i), 0600));
    }
    EXPECT_LE(fs.durableBytes(), first + 8);

    fs.losePower();
    fs.restorePower();
    EXPECT_EQ(fs.contents("/d/state"), page + "2000");
}

}  // namespace
}  // namespace lumivex
