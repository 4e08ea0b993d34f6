// A scenario's desktop over a long run: the recognizer keeps lines only for the pictures its
// windows show now, so a demonstration that changes its windows thousands of times does not
// grow, and the picture of the window in front still reads as its text.
#include <gtest/gtest.h>

#include <tuple>

#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/scenario/ScenarioDesktop.h"

namespace lumivex {
namespace {

TEST(ScenarioDesktop, KeepsLinesOnlyForThePicturesShownNow) {
    ManualLoop loop;
    SimulatedDesktop desktop{loop};
    sim::ScenarioDesktop scenario{desktop, {}};
    for (const auto& [pid, identifier, name] :
         {std::tuple{501, "firefox-esr", "Firefox ESR"},
          std::tuple{502, "org.gnome.TextEditor", "Text Editor"}}) {
        sim::AppScript app;
        app.pid = pid;
        app.bundleIdentifier = identifier;
        app.name = name;
        scenario.addApplication(app);
    }
    // Far more changes than the pictures' shades (a picture comes back after 251 of them).
    for (int i = 0; i < 1200; ++i) {
        const auto n = std::to_string(i);
        scenario.showTab(501, "https://feed.example/" + n, "Feed " + n);
        scenario.showWindow(502, {"notes-" + n + ".md", "Notes " + n, std::nullopt, {}});
    }
    EXPECT_LE(desktop.recognizer->pictures(), 2u);

    // The window's picture, as a capture takes it, reads as its latest text.
    std::optional<ShareableContent> content;
    desktop.capture->shareableContent(false, true, [&](auto c) { content = std::move(c); });
    loop.runUntilIdle();
    ASSERT_TRUE(content);
    std::vector<std::string> read;
    for (const auto& window : content->windows) {
        if (window.ownerPID != 502) continue;
        desktop.capture->captureWindow(window, {64, 40, std::nullopt}, [&](auto image) {
            if (image) read = desktop.recognizer->recognize(*image);
        });
    }
    loop.runUntilIdle();
    EXPECT_EQ(read, std::vector<std::string>{"Notes 1199"});
}

}  // namespace
}  // namespace lumivex
