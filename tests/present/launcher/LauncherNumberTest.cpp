#include <gtest/gtest.h>

#include <limits>

#include "lumivex/present/launcher/LauncherNumber.h"

namespace lumivex::launcher {
namespace {

using Limits = std::numeric_limits<std::int64_t>;

TEST(LauncherNumber, SnapRoundsToTheStepAndClampsAnyValue) {
    struct Case {
        LauncherNumber number;
        std::int64_t value;
        std::int64_t snapped;
    };
    const std::vector<Case> cases = {
        {LauncherNumber::work, 7, 5},
        {LauncherNumber::work, 8, 10},
        {LauncherNumber::work, 2, 5},
        {LauncherNumber::work, 123, 120},
        {LauncherNumber::work, 117, 115},
        {LauncherNumber::work, 118, 120},
        {LauncherNumber::rest, -5, 0},
        {LauncherNumber::rest, 2, 0},
        {LauncherNumber::rest, 3, 5},
        {LauncherNumber::rest, 31, 30},
        {LauncherNumber::rounds, 0, 1},
        {LauncherNumber::rounds, 13, 12},
        {LauncherNumber::rounds, 7, 7},
        // The 64-bit limits clamp instead of overflowing.
        {LauncherNumber::work, Limits::max(), 120},
        {LauncherNumber::work, Limits::min(), 5},
        {LauncherNumber::rest, Limits::min(), 0},
        {LauncherNumber::rounds, Limits::max(), 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(snap(c.number, c.value), c.snapped) << toRaw(c.number) << " " << c.value;
    }
}

TEST(LauncherNumber, ParsesOnlyWholeDecimalNumbers) {
    struct Case {
        std::string typed;
        std::optional<std::int64_t> value;
    };
    const std::vector<Case> cases = {
        {"15", 15},
        {"  15\t", 15},
        {"+20", 20},
        {"-5", -5},
        {"007", 7},
        {"9223372036854775807", Limits::max()},
        {"-9223372036854775808", Limits::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"--5", std::nullopt},
        {"12.5", std::nullopt},
        {"1 5", std::nullopt},
        {"abc", std::nullopt},
        {"5min", std::nullopt},
        {"\n5", std::nullopt},
        {"\xD9\xA5", std::nullopt},  // an Arabic-Indic five
    };
    for (const auto& c : cases) EXPECT_EQ(parseWholeNumber(c.typed), c.value) << c.typed;
}

TEST(LauncherNumber, DragMovesOneStepPerEightPointsTowardsZero) {
    struct Case {
        double translation;
        std::int64_t steps;
    };
    for (const auto& c : std::vector<Case>{{0, 0},
                                           {7, 0},
                                           {7.9, 0},
                                           {8, 1},
                                           {-8, -1},
                                           {-7, 0},
                                           {23.9, 2},
                                           {1e300, 1'000'000'000'000},
                                           {std::numeric_limits<double>::quiet_NaN(), 0}}) {
        EXPECT_EQ(dragSteps(c.translation), c.steps) << c.translation;
    }
    EXPECT_EQ(stepped(LauncherNumber::work, 25, 3), 40);
    EXPECT_EQ(stepped(LauncherNumber::work, Limits::max(), 1), Limits::max());
    EXPECT_EQ(stepped(LauncherNumber::work, Limits::min(), -1), Limits::min());
    EXPECT_EQ(stepped(LauncherNumber::work, 0, Limits::max()), Limits::max());
}

TEST(LauncherNumber, RoundsOfOneAreOneStretch) {
    const FocusStructure stretch{45, 5, 4, true};
    EXPECT_EQ(valueOf(stretch, LauncherNumber::rounds), 1);
    // Two or more rounds turn one stretch off; the other numbers keep their values.
    EXPECT_EQ(withNumber(stretch, LauncherNumber::rounds, 2), (FocusStructure{45, 5, 2, false}));
    // Work or rest of a one-stretch mode keep it one stretch, counted as one round.
    EXPECT_EQ(withNumber(stretch, LauncherNumber::work, 50), (FocusStructure{50, 5, 1, true}));
    EXPECT_EQ(withNumber(stretch, LauncherNumber::rest, 12), (FocusStructure{45, 10, 1, true}));
    // Rounds set to 1 turn it on; a stored single round becomes one stretch on its first edit.
    EXPECT_EQ(withNumber({25, 5, 4, false}, LauncherNumber::rounds, 1),
              (FocusStructure{25, 5, 1, true}));
    EXPECT_EQ(withNumber({25, 5, 1, false}, LauncherNumber::work, 30),
              (FocusStructure{30, 5, 1, true}));
}

TEST(LauncherNumber, TotalCountsOneStretchAsOneBlock) {
    EXPECT_EQ(totalMinutes({25, 5, 4, false}), 115);
    EXPECT_EQ(totalMinutes({45, 5, 4, true}), 45);
    EXPECT_EQ(totalMinutes({25, 5, 1, false}), 25);
    // Stored values of any size give a representable length.
    EXPECT_GT(totalMinutes({Limits::max(), Limits::max(), Limits::max(), false}), 0);
}

}  // namespace
}  // namespace lumivex::launcher
