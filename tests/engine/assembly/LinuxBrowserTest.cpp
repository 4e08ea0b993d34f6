// A browser of a Linux desktop: named by its desktop file id, its page read through the
// accessibility interface (the window's title and the web document's address).
#include <gtest/gtest.h>

#include <algorithm>

#include "lumivex/model/Intent.h"
#include "support/EngineHarness.h"

namespace lumivex::testing {
namespace {

constexpr std::int32_t kFirefox = 733;

TEST(LinuxBrowser, APageReadThroughAccessibilityMeetsTheSiteRuleAndLeaveClosesNothing) {
    EngineHarness h;
    auto& intent = *h.world.intent;
    intent.addBlockedDomain("instagram.com", intent.activeModeID());

    auto& desktop = h.world.desktop;
    RunningApplication firefox;
    firefox.pid = kFirefox;
    firefox.bundleIdentifier = "firefox-esr";
    firefox.localizedName = "Firefox ESR";
    desktop.workspace->addApplication(firefox);
    using AX = SimulatedAccessibility;
    auto window = AX::element("AXWindow");
    window->set("AXTitle", std::string("Instagram \xE2\x80\x94 Mozilla Firefox"));
    auto page = window->add(AX::element("AXWebArea"));
    page->set("AXURL", AXURL{"https://www.instagram.com/explore/"});
    page->add(AX::text("AXHeading", "Explore"));
    page->add(AX::text("AXStaticText", "Photos and reels from accounts you might like"));
    desktop.accessibility->setFocusedWindow(kFirefox, window);
    desktop.workspace->setFrontTab(
        kFirefox, Workspace::FrontTab{0x1a00003, "Instagram \xE2\x80\x94 Mozilla Firefox"});
    desktop.bringToFront(kFirefox);

    h.engine().start();
    h.engine().beginObservation(linuxCapabilities());
    h.world.loop.advance(20);

    ASSERT_FALSE(h.verdicts.empty());
    EXPECT_EQ(h.verdicts.back().domain, "instagram.com");
    EXPECT_EQ(h.verdicts.back().app, "Firefox");
    const auto* choice = h.published().interventionPhase.get().choice();
    ASSERT_TRUE(choice);

    // Where the desktop sends no close-tab key, Leave closes no tab and hides the window that
    // showed the page instead.
    h.engine().handleIntervention(InterventionAction::leave(std::nullopt, h.world.loop.now()));
    h.world.loop.runUntilIdle();
    const auto lines = h.world.diagnostics.lines();
    const auto has = [&](std::string_view part) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("no close-tab key sent \xE2\x80\x94 this desktop cannot send keys"));
    EXPECT_TRUE(has("no matching tab closed \xE2\x86\x92 window hidden"));
    EXPECT_TRUE(desktop.workspace->runningApplications().front().hidden);
}

}  // namespace
}  // namespace lumivex::testing
