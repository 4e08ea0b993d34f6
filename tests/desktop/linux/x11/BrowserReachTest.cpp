// The desktop as the app assembles it, on a virtual X server with a private accessibility bus:
// the browser in front is asked whether its pages are on the bus, and where they are not, the
// health line and Settings › Access say so with that browser's one step. The test browser
// (tools/virtualdesktop's test window with "--tabs") stands in for the browsers: on the bus with
// a tab bar and no web document, as a browser built on Chromium is without its accessibility
// option; with "--addresses", serving its pages as a browser with them on the bus does; and off
// the bus.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "VirtualDisplay.h"
#include "lumivex/desktop/linux/LinuxDesktop.h"
#include "lumivex/desktop/linux/atspi/AtspiAccessibility.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/text/Localizer.h"
#include "support/PrivateDesktop.h"
#include "support/TempFolder.h"

namespace lumivex {
namespace {

namespace fs = std::filesystem;
using testing::VirtualDisplay;

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

bool contains(const std::optional<std::string>& text, const std::string& part) {
    return text && text->find(part) != std::string::npos;
}

TEST(BrowserReach, TheBrowserInFrontGetsItsOwnStepWhereTheBusDoesNotGiveItsPages) {
    VirtualDisplay display;
    ASSERT_EQ(display.failure(), "");
    testing::PrivateDesktop buses;
    ASSERT_TRUE(buses.startSessionBus()) << buses.why();
    ASSERT_TRUE(buses.startAccessibilityBus()) << buses.why();
    // The browsers are known by their desktop entries, as on a desktop with them installed.
    testing::TempFolder data{"browser-reach"};
    fs::create_directories(data.path + "/applications");
    for (const std::string id : {"chromium", "firefox-esr"}) {
        std::ofstream(data.path + "/applications/" + id + ".desktop")
            << "[Desktop Entry]\nType=Application\nName=" << id << "\nExec=" << id
            << "\nStartupWMClass=" << id << "\n";
    }
    ScopedVariable displayName("DISPLAY", display.name());
    ScopedVariable dataHome("XDG_DATA_HOME", data.path);
    ScopedVariable dataDirs("XDG_DATA_DIRS", data.path);

    ManualLoop loop;
    LoopWorkQueues queues{loop};
    CatalogLocalizer localizer;
    MemoryLog log;
    LinuxDesktop desktop(loop, queues, localizer, &log);
    ASSERT_TRUE(desktop.observesX11());
    auto* bus = dynamic_cast<AtspiAccessibility*>(desktop.accessibility.get());
    ASSERT_NE(bus, nullptr);
    // The loop's time moves on no faster than the waiting: the desktop's second look at a
    // browser comes a few seconds after the first.
    const auto step = [&] { loop.advance(0.01); };
    const auto waitFor = [&](const std::function<bool()>& done) {
        return VirtualDisplay::waitUntil([&] {
            step();
            return done();
        });
    };
    ASSERT_TRUE(waitFor([&] { return bus->isProcessTrusted(); }));

    auto other = display.showWindow("Beta", "Beta", "beta");
    ASSERT_TRUE(other.id);
    // Shows the browser, once it is on the bus where it joins it, and brings it to the front
    // from another window, as a person does: its activation has the desktop look at it.
    const auto inFront = [&](const std::string& className, std::vector<std::string> options,
                             std::vector<std::string> environment, bool joins) {
        auto window = display.showWindow(className, "", "", options, environment);
        EXPECT_TRUE(window.id);
        if (joins) {
            EXPECT_TRUE(waitFor([&] { return bus->isOnBus(window.pid); }));
        }
        display.activate(other.id);
        EXPECT_TRUE(waitFor([&] {
            const auto front = desktop.workspace->frontmostProcessID();
            return front && *front == other.pid;
        }));
        display.activate(window.id);
        EXPECT_TRUE(waitFor([&] {
            const auto front = desktop.workspace->frontmostApplication();
            return front && front->pid == window.pid && front->bundleIdentifier == className;
        }));
        return window;
    };
    std::vector<std::string> onBus = buses.environment();
    onBus.push_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
    const std::string chromiumStep =
        "Start Chromium with the option --force-renderer-accessibility.";

    // Chromium on the bus without its pages: its own step, on the health line and in Access.
    auto chromium = inFront("chromium", {"--tabs", "News|Docs"}, onBus, true);
    ASSERT_TRUE(waitFor([&] { return desktop.browserGap().get().has_value(); }))
        << desktop.health().get().value_or("(no health text)");
    auto gap = *desktop.browserGap().get();
    EXPECT_EQ(gap.browser, "Chromium");
    EXPECT_EQ(gap.step, chromiumStep);
    EXPECT_EQ(
        gap.text.rfind("Chromium is on the accessibility bus but does not share its pages", 0), 0u)
        << gap.text;
    EXPECT_TRUE(contains(desktop.health().get(), gap.text))
        << desktop.health().get().value_or("(none)");

    // A browser whose page the bus gives with its address: nothing to say.
    auto pages = inFront("chromium",
                         {"--tabs", "Hacker News", "--addresses", "https://news.ycombinator.com/"},
                         buses.environment(), true);
    EXPECT_TRUE(waitFor([&] { return !desktop.browserGap().get().has_value(); }))
        << desktop.browserGap().get()->text;
    EXPECT_FALSE(contains(desktop.health().get(), "accessibility bus"))
        << desktop.health().get().value_or("(none)");

    // Firefox off the bus: its own step, which is not Chromium's.
    std::vector<std::string> offBus = buses.environment();
    offBus.push_back("QT_ACCESSIBILITY=0");
    auto firefox = inFront("firefox-esr", {"--tabs", "Feed"}, offBus, false);
    ASSERT_TRUE(waitFor([&] { return desktop.browserGap().get().has_value(); }));
    gap = *desktop.browserGap().get();
    EXPECT_EQ(gap.browser, "Firefox");
    EXPECT_EQ(gap.step,
              "Turn on assistive technologies in your desktop's accessibility settings, then "
              "restart Firefox.");
    EXPECT_EQ(gap.text.rfind("Firefox is not on the accessibility bus", 0), 0u) << gap.text;
    EXPECT_TRUE(contains(desktop.health().get(), gap.text));

    for (auto* window : {&chromium, &pages, &firefox, &other}) display.endWindow(*window);
}

}  // namespace
}  // namespace lumivex
