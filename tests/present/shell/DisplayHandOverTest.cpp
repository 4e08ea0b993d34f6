// What a start for the display hands over: written and read back whole, and refused when any of
// it does not check out (it comes to the new start from outside, through its environment).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lumivex/platform/storage/Json.h"
#include "lumivex/present/shell/DisplayHandOver.h"

namespace lumivex {
namespace {

constexpr std::int64_t kProcess = 4242;
const Date kNow = Date::fromUnix(1'800'000'000);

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
