// The bound on a process's end once a quit has gone ahead.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "lumivex/platform/loop/ProcessEnding.h"

namespace lumivex {
namespace {

TEST(ProcessEndingDeathTest, AnEndStuckAfterAQuitEndsTheProcessWithTheQuitsStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ProcessEnding::boundTheEnd(0.05, 3);
            for (;;) ::pause();  // an end that never finishes
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(ProcessEndingDeathTest, AnEndThatFinishesInTimeKeepsItsOwnStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ProcessEnding::boundTheEnd(600, 3);
            std::exit(5);
        },
        ::testing::ExitedWithCode(5), "");
}

}  // namespace
}  // namespace lumivex
