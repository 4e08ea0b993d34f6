// What a start for the display hands over: written and read back whole, and refused when any of
// it does not check out (it comes to the new start from outside, through its environment).
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "lumivex/platform/storage/Json.h"
#include "lumivex/present/shell/DisplayHandOver.h"

namespace lumivex {
namespace {

constexpr std::int64_t kProcess = 4242;
const Date kNow = Date::fromUnix(1'800'000'000);

GrantStreakClock doorClock(std::int64_t count, std::int64_t inARow, Date opened, Date last) {
    return GrantStreakClock{
        .minutesIndex = inARow,
        .lastGrantAt = last,
        .typedTierCount = count,
        .typedTierWindowStartedAt = opened,
    };
}

DisplayHandOver full() {
    DisplayHandOver out;
    out.process = kProcess;
    out.writtenAt = kNow - 30;
    out.focus = CarriedFocus{.startedAt = kNow - 600,
                             .endsAt = kNow + 3000,
                             .typedTask = false,
                             .pausedAt = kNow - 100,
                             .pausedUntil = kNow + 800};
    out.window = CarriedWindow{
        .x = 12, .y = -40, .width = 1440, .height = 900, .maximized = false, .shown = true};
    out.continues = {
        {"Social Media", doorClock(2, 5, kNow - 7000, kNow - 40)},
        {"site:5f0c3a1e-0000-4000-8000-00000000abcd", doorClock(1, 1, kNow - 86400, kNow - 86400)},
    };
    return out;
}

TEST(DisplayHandOver, WhatIsWrittenIsReadBack) {
    for (const auto& handOver : std::vector<DisplayHandOver>{
             full(),
             // No Focus, a window closed to the tray and maximised before.
             [] {
                 auto h = full();
                 h.focus.reset();
                 h.window->shown = false;
                 h.window->maximized = true;
                 return h;
             }(),
             // A typed task's Focus without a pause, and no window at all.
             [] {
                 auto h = full();
                 h.focus->typedTask = true;
                 h.focus->pausedAt.reset();
                 h.focus->pausedUntil.reset();
                 h.window.reset();
                 return h;
             }(),
         }) {
        const auto read = DisplayHandOver::read(handOver.write(), kProcess, kNow);
        ASSERT_TRUE(read) << read.error().message;
        EXPECT_EQ(*read, handOver);
    }
}

// The writer leaves out every door the reader would refuse, so that one such door never costs the
// rest of the hand-over, and of more doors than are carried it keeps those with the most grants
// of the day (of as many, the ones granted last).
TEST(DisplayHandOver, TheWriterLeavesOutWhatWouldBeRefusedAndKeepsTheBusiestDoors) {
    const Date written = kNow - 30;
    auto handOver = full();
    handOver.focus.reset();
    const ContinueClocks taken = handOver.continues;
    const GrantStreakClock good = doorClock(1, 1, written - 60, written - 60);
    auto loadedOnly = GrantStreakClock{};  // a streak read from its row, no grant this start
    loadedOnly.minutesIndex = 3;
    loadedOnly.lastGrantAt = written - 600;
    for (const auto& [key, door] : std::vector<std::pair<std::string, GrantStreakClock>>{
             {"", good},
             {std::string(DisplayHandOver::kLongestKey + 1, 'k'), good},
             {"site:\tx", good},
             {"site:\xc2\x9b", good},
             {"site:\xff\xfe", good},  // no text at all
             {"Shopping", loadedOnly},
             {"Games", doorClock(4, 4, written - 86401, written - 90000 + 7200)},
             {"Video",
              doorClock(DisplayHandOver::kHighestCount + 1, 1, written - 60, written - 60)},
             {"News", doorClock(1, DisplayHandOver::kHighestCount + 1, written - 60, written - 60)},
             {"Dating", doorClock(1, 1, written - 60, written + 5)},
         }) {
        handOver.continues[key] = door;
    }
    auto read = DisplayHandOver::read(handOver.write(), kProcess, kNow);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->continues, taken);
    EXPECT_EQ(read->window, handOver.window);

    // Seventy doors: the 64 with the most grants are carried; of the three with 7 grants, the two
    // granted last.
    handOver.continues.clear();
    for (int i = 0; i < 70; ++i) {
        const std::int64_t count = i < 2 ? 7 : i;
        handOver.continues["site:" + std::to_string(i)] =
            doorClock(count, 1, written - 3600, written - 100 + i);
    }
    read = DisplayHandOver::read(handOver.write(), kProcess, kNow);
    ASSERT_TRUE(read) << read.error().message;
    ASSERT_EQ(read->continues.size(), DisplayHandOver::kMostDoors);
    for (const int left : {0, 2, 3, 4, 5, 6}) {
        EXPECT_FALSE(read->continues.count("site:" + std::to_string(left))) << left;
    }
    EXPECT_TRUE(read->continues.count("site:1"));
    EXPECT_TRUE(read->continues.count("site:7"));
    EXPECT_EQ(read->continues.at("site:69"), handOver.continues.at("site:69"));
}

// The largest hand-over there can be: every field at its longest written form, and as many doors
// as are carried, each with the longest key, every byte of it one the writer escapes.
TEST(DisplayHandOver, TheLargestHandOverThereCanBeIsRead) {
    static_assert(DisplayHandOver::kLongest < 128 * 1024,
                  "one string of a new process's environment holds 128 KiB at most");
    // Reference seconds that take 24 characters to write.
    const auto longDate = [](int n) {
        return Date::fromReference(-1.2345678901234567e+300 + n * 1e285);
    };
    DisplayHandOver largest;
    largest.process = std::numeric_limits<std::int64_t>::min();
    largest.writtenAt = longDate(3);
    largest.focus = CarriedFocus{.startedAt = longDate(0),
                                 .endsAt = longDate(4),
                                 .typedTask = false,
                                 .pausedAt = longDate(1),
                                 .pausedUntil = longDate(2)};
    const int side = DisplayHandOver::kLargestSide;
    largest.window = CarriedWindow{
        .x = -side, .y = -side, .width = side, .height = side, .maximized = false, .shown = false};
    for (std::size_t door = 0; door < DisplayHandOver::kMostDoors; ++door) {
        std::string key(DisplayHandOver::kLongestKey, '/');
        for (std::size_t at = 0, n = door; at < 4; ++at, n /= 3) key[at] = "/\\\""[n % 3];
        // A day opened as the hand-over was written (any other date is more than a day away).
        largest.continues[key] =
            doorClock(DisplayHandOver::kHighestCount, DisplayHandOver::kHighestCount, longDate(3),
                      longDate(3));
    }
    ASSERT_EQ(largest.continues.size(), DisplayHandOver::kMostDoors);
    const std::string text = largest.write();
    EXPECT_GT(text.size(), 4 * 4096u);
    EXPECT_LE(text.size(), DisplayHandOver::kLongest);
    const auto read = DisplayHandOver::read(text, largest.process, largest.writtenAt);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, largest);
}

// Each change of a good hand-over that must be refused, and why.
struct Refusal {
    const char* what;
    std::function<void(Json&)> change;
};

TEST(DisplayHandOver, AnythingThatDoesNotCheckOutIsRefusedWhole) {
    const auto date = [](Date d) { return json::date(d); };
    const std::vector<Refusal> refusals = {
        {"another process wrote it (a hand-over left from another run)",
         [](Json& j) { j["process"] = kProcess + 1; }},
        {"no process", [](Json& j) { j.erase("process"); }},
        {"another version", [](Json& j) { j["version"] = 2; }},
        {"written after now", [&](Json& j) { j["writtenAt"] = date(kNow + 120); }},
        {"written at no time", [](Json& j) { j["writtenAt"] = "yesterday"; }},
        {"a Focus that starts after the hand-over",
         [&](Json& j) { j["focus"]["startedAt"] = date(kNow); }},
        {"a Focus without a start", [](Json& j) { j["focus"].erase("startedAt"); }},
        {"a Focus that ends before it starts",
         [&](Json& j) { j["focus"]["endsAt"] = date(kNow - 700); }},
        {"a Focus that does not say whether it has a task",
         [](Json& j) { j["focus"]["typedTask"] = 1; }},
        {"half a pause", [](Json& j) { j["focus"].erase("pausedUntil"); }},
        {"a pause before the Focus", [&](Json& j) { j["focus"]["pausedAt"] = date(kNow - 700); }},
        {"a pause begun after the hand-over",
         [&](Json& j) { j["focus"]["pausedAt"] = date(kNow - 10); }},
        {"a pause that ends as it begins",
         [&](Json& j) { j["focus"]["pausedUntil"] = date(kNow - 100); }},
        {"a Focus that is no object", [](Json& j) { j["focus"] = true; }},
        {"a window of no width", [](Json& j) { j["window"]["width"] = 0; }},
        {"a window wider than any screen", [](Json& j) { j["window"]["width"] = 1 << 20; }},
        {"a window far off every screen", [](Json& j) { j["window"]["x"] = -(1LL << 40); }},
        {"a window of a fractional height", [](Json& j) { j["window"]["height"] = 900.5; }},
        {"a window that does not say whether it showed",
         [](Json& j) { j["window"].erase("shown"); }},
        // The doors' Continues: one door out of bounds refuses the whole hand-over.
        {"Continues that are no list", [](Json& j) { j["continues"] = Json::object(); }},
        {"a door that is no object", [](Json& j) { j["continues"].push_back(3); }},
        {"a door of no grants", [](Json& j) { j["continues"][0]["count"] = 0; }},
        {"a door of more grants than a day holds",
         [](Json& j) { j["continues"][0]["count"] = DisplayHandOver::kHighestCount + 1; }},
        {"a door of a negative streak", [](Json& j) { j["continues"][0]["grantsInARow"] = -1; }},
        {"a door of a streak beyond bounds",
         [](Json& j) { j["continues"][0]["grantsInARow"] = DisplayHandOver::kHighestCount + 1; }},
        {"a door of a fractional count", [](Json& j) { j["continues"][0]["count"] = 1.5; }},
        {"a door without a count", [](Json& j) { j["continues"][0].erase("count"); }},
        {"a door whose day had closed at the writing",
         [&](Json& j) { j["continues"][1]["dayOpenedAt"] = date(kNow - 30 - 86401); }},
        {"a door whose day opens after the writing",
         [&](Json& j) { j["continues"][0]["dayOpenedAt"] = date(kNow - 20); }},
        {"a door without a day", [](Json& j) { j["continues"][0].erase("dayOpenedAt"); }},
        {"a door whose last grant is before its day",
         [&](Json& j) { j["continues"][0]["lastGrantAt"] = date(kNow - 7001); }},
        {"a door whose last grant is after the writing",
         [&](Json& j) { j["continues"][0]["lastGrantAt"] = date(kNow - 29); }},
        {"a door without a last grant", [](Json& j) { j["continues"][0].erase("lastGrantAt"); }},
        {"a door without a key", [](Json& j) { j["continues"][0].erase("key"); }},
        {"a door of an empty key", [](Json& j) { j["continues"][0]["key"] = ""; }},
        {"a door whose key is no text", [](Json& j) { j["continues"][0]["key"] = 12; }},
        {"a door of a key too long",
         [](Json& j) {
             j["continues"][0]["key"] = std::string(DisplayHandOver::kLongestKey + 1, 'k');
         }},
        {"a door whose key holds a line break",
         [](Json& j) { j["continues"][0]["key"] = "Social\nMedia"; }},
        {"a door whose key holds an escape", [](Json& j) { j["continues"][0]["key"] = "\x1b[2J"; }},
        {"a door whose key holds DEL", [](Json& j) { j["continues"][0]["key"] = "site:\x7f"; }},
        {"a door whose key holds a C1 control (NEL)",
         [](Json& j) { j["continues"][0]["key"] = "site:\u0085"; }},
        {"the same door twice", [](Json& j) { j["continues"].push_back(j["continues"][0]); }},
        {"more doors than are carried",
         [](Json& j) {
             const Json door = j["continues"][0];
             for (std::size_t i = j["continues"].size(); i <= DisplayHandOver::kMostDoors; ++i) {
                 Json another = door;
                 another["key"] = "site:" + std::to_string(i);
                 j["continues"].push_back(another);
             }
         }},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        Json j = *json::parse(full().write());
        refusal.change(j);
        const auto read = DisplayHandOver::read(json::dump(j), kProcess, kNow);
        ASSERT_FALSE(read);
        EXPECT_FALSE(read.error().message.empty());
    }
    // Whatever is not a hand-over at all.
    for (const std::string& text :
         std::vector<std::string>{"", "null", "[1]", "{", "{\"version\":1}",
                                  std::string(DisplayHandOver::kLongest + 1, ' ')}) {
        EXPECT_FALSE(DisplayHandOver::read(text, kProcess, kNow)) << text.substr(0, 20);
    }
    // Written a little after now by this clock (set back a little meanwhile) is no refusal.
    auto slack = full();
    slack.writtenAt = kNow + DisplayHandOver::kClockSlack / 2;
    EXPECT_TRUE(DisplayHandOver::read(slack.write(), kProcess, kNow));
}

}  // namespace
}  // namespace lumivex
