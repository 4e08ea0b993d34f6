// The last rough edges a person meets, at noon and at night: the gear's menu in the app's look,
// Tab in reading order on Home with the moon's ring on every corner, the launcher's "Rules" link,
// Review's range words with the app's ring, and onboarding's Tab order and refusals said under
// the field they answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "Walk.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/keysym.h>

#include "VirtualDisplay.h"

namespace lumivex::testing::walk {
namespace {

class RoughEdges : public ::testing::TestWithParam<Profile> {};

std::optional<Rect> windowOfClass(const Snapshot& s, const std::string& cls) {
    for (const auto& window : s.json()["windows"]) {
        if (window.value("class", "") == cls) return Rect::of(window["rect"]);
    }
    return std::nullopt;
}

// The object name of the widget with the keyboard focus ("CornerGlyph#ax.corner.rules").
std::string focusedName(const Snapshot& s) {
    const std::string focus = s.focus();
    const auto hash = focus.find('#');
    return hash == std::string::npos ? focus : focus.substr(hash + 1);
}

TEST_P(RoughEdges, HomeGearTabOrderRulesLinkAndReview) {
    Walk walk("rough-home", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    seedHistory(walk.home());
    ASSERT_TRUE(walk.launch({.onboarded = true})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());
    walk.check("rough-home");

    // The gear's menu in the app's look: dark at night, light at noon.
    WALK_REQUIRE(walk, walk.clickName("ax.corner.gear"));
    WALK_REQUIRE(walk, walk.waitFor("the gear's menu", [](const Snapshot& s) {
        return windowOfClass(s, "QMenu").has_value();
    }));
    {
        const Rect menu = *windowOfClass(walk.now(), "QMenu");
        const double fill = fillOf(walk.desktop().grab(), menu);
        const bool look = GetParam() == Profile::night ? fill >= 0 && fill < 0.2 : fill > 0.6;
        walk.expect("rough-gear-menu", "the menu in the app's look", look,
                    "fill luminance " + std::to_string(fill));
    }
    walk.check("rough-gear-menu", {""});
    d.key(XK_Escape);
    WALK_REQUIRE(walk, walk.waitFor("the menu closed", [](const Snapshot& s) {
        return !windowOfClass(s, "QMenu").has_value();
    }));

    // Tab in reading order: Rules at the top left, the moon, then Review and the gear along the
    // bottom, and round again.
    WALK_REQUIRE(walk, walk.raiseApp());
    std::vector<std::string> stops;
    for (int i = 0; i < 5; ++i) {
        d.key(XK_Tab);
        walk.settle();
        stops.push_back(focusedName(walk.now()));
        if (stops.back() == "ax.corner.review") walk.check("rough-tab-review-corner");
    }
    {
        // Round the corners and the moon, from wherever the focus was.
        const std::vector<std::string> ring{"ax.corner.rules", "ax.moon", "ax.corner.review",
                                            "ax.corner.gear"};
        std::string seen;
        bool order = true;
        for (std::size_t i = 0; i < stops.size(); ++i) {
            seen += stops[i] + " ";
            const auto at = std::find(ring.begin(), ring.end(), stops[i]);
            if (at == ring.end()) {
                order = false;
                continue;
            }
            if (i + 1 < stops.size())
                order = order && stops[i + 1] == ring[std::size_t(at - ring.begin() + 1) % 4];
        }
        walk.expect("rough-tab-review-corner", "Tab goes Rules, moon, Review, Settings", order,
                    seen);
    }

    // The launcher's first line: "Rules" is a link, underlined in the accent's ink.
    const Rect moon = walk.now().withName("ax.moon")->visible();
    d.click(moon.cx(), moon.cy());
    WALK_REQUIRE(walk, walk.waitFor("the launcher", [](const Snapshot& s) {
        return s.withName("ax.startFocus").has_value();
    }));
    walk.check("rough-launcher-rules-link");
    d.key(XK_Escape);
    WALK_REQUIRE(walk, walk.waitFor("the launcher closed", [](const Snapshot& s) {
        return !s.withName("ax.startFocus") && s.withName("ax.moon");
    }));

    // Review: its range words take the keyboard with the app's ring, no dotted rectangle; the
    // chart's card is a card over the clouds.
    WALK_REQUIRE(walk, walk.clickName("ax.corner.review"));
    WALK_REQUIRE(walk, walk.waitFor("Review", [](const Snapshot& s) {
        return s.withName("ax.reviewRange").has_value();
    }));
    walk.settle();
    walk.check("rough-review");
    bool onRange = false;
    for (int i = 0; i < 12 && !onRange; ++i) {
        d.key(XK_Tab);
        walk.settle();
        onRange = focusedName(walk.now()) == "ax.reviewRange.term";
    }
    walk.expect("rough-review-range-focus", "Tab reaches the range words", onRange,
                "focus: " + walk.now().focus());
    walk.check("rough-review-range-focus");
    d.key(XK_Escape);
    WALK_REQUIRE(walk, walk.waitFor("Review closed", [](const Snapshot& s) {
        return !s.withName("ax.reviewRange") && s.withName("ax.moon");
    }));
}

TEST_P(RoughEdges, OnboardingTabOrderAndRefusals) {
    Walk walk("rough-onboarding", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    ASSERT_TRUE(walk.launch({})) << walk.failure();
    auto& d = walk.desktop();

    ASSERT_TRUE(
        walk.waitFor("the first step", [](const Snapshot& s) { return s.hasText("Lumivex."); }));
    walk.check("rough-onboarding-1");
    // Tab starts at the step's first control, not at Quit.
    d.key(XK_Tab);
    walk.settle();
    walk.expect("rough-onboarding-1-tab", "the first Tab is not Quit",
                focusedName(walk.now()) != "quit", "focus: " + walk.now().focus());
    walk.check("rough-onboarding-1-tab");

    WALK_REQUIRE(walk, walk.clickText("Continue"));
    WALK_REQUIRE(walk, walk.waitFor("the layers step",
                                    [](const Snapshot& s) { return s.hasText("Two layers."); }));
    WALK_REQUIRE(walk, walk.clickText("Continue"));
    WALK_REQUIRE(walk, walk.waitFor("the Always on step",
                                    [](const Snapshot& s) { return s.hasText("Always on."); }));
    walk.check("rough-onboarding-3");
    WALK_REQUIRE(walk, walk.clickText("Add an exact app or site"));
    walk.settle();
    const auto area = walk.now().withName("stepArea");
    const Rect scrollAt = area ? area->visible() : Rect{720, 450, 1, 1};
    for (int i = 0; i < 6 && !walk.now().withText("Site domain"); ++i) {
        d.scroll(scrollAt.cx(), scrollAt.cy(), 3);
        walk.settle();
    }
    std::optional<Widget> field;
    WALK_REQUIRE(walk, walk.waitFor("the site field", [&](const Snapshot& s) {
        field = s.withText("Site domain");
        return field.has_value();
    }));
    walk.check("rough-onboarding-3-scrolled");

    // A site with a blank in it: the refusal says so, under the field.
    d.click(field->visible().cx(), field->visible().cy());
    WALK_REQUIRE(walk, walk.waitFor("the site field focused", [](const Snapshot& s) {
        return s.focus().rfind("QLineEdit", 0) == 0;
    }));
    d.type("my site");
    d.key(XK_Return);
    WALK_REQUIRE(walk, walk.waitFor("the refusal", [](const Snapshot& s) {
        return s.hasText("A site cannot contain a space.");
    }));
    {
        const auto line = walk.now().withName("targetFeedback");
        const auto now = walk.now().withText("Site domain");
        walk.expect("rough-onboarding-3-refused", "the refusal under the site field, in sight",
                    line && now && line->rect().y > now->rect().y &&
                        line->visible().h >= line->rect().h - 1);
    }
    walk.check("rough-onboarding-3-refused");

    // Tab from the site field reaches the step's last controls before the footer's button.
    bool footerReached = false;
    for (int i = 0; i < 12 && !footerReached; ++i) {
        d.key(XK_Tab);
        walk.settle();
        footerReached = focusedName(walk.now()) == "forward" || focusedName(walk.now()) == "back";
    }
    walk.expect("rough-onboarding-3-footer", "Tab reaches the footer after the step", footerReached,
                "focus: " + walk.now().focus());
    walk.check("rough-onboarding-3-footer");

    // Step 4 starts its Tab order at its own first control.
    WALK_REQUIRE(walk, walk.clickText("Try the notice"));
    WALK_REQUIRE(walk, walk.waitFor("the practice step",
                                    [](const Snapshot& s) { return s.hasText("Show me"); }));
    d.key(XK_Tab);
    walk.settle();
    walk.expect("rough-onboarding-4-tab", "the first Tab is the step's own",
                focusedName(walk.now()) != "quit", "focus: " + walk.now().focus());
    walk.check("rough-onboarding-4-tab");
}

// Rules: Return in an empty site field is refused with what is wrong, under the sites, in sight.
TEST_P(RoughEdges, RulesRefusalSaysWhatIsWrong) {
    Walk walk("rough-rules", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    ASSERT_TRUE(walk.launch({.onboarded = true})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());
    d.key(XK_1, {"ctrl"});
    WALK_REQUIRE(walk, walk.waitFor("Rules", [](const Snapshot& s) {
        return s.withName("ax.panel.rules").has_value();
    }));
    const auto siteField = [](const Snapshot& s) -> std::optional<Widget> {
        for (const auto& w : s.widgets()) {
            if (w.cls() == "QLineEdit" && w.accessible() == "Sites \u00B7 optional" &&
                !w.visible().empty())
                return w;
        }
        return std::nullopt;
    };
    const Rect panel = walk.now().withName("ax.panel.rules")->visible();
    for (int i = 0; i < 8 && !(siteField(walk.now()) && siteField(walk.now())->visible().h >=
                                                            siteField(walk.now())->rect().h);
         ++i) {
        d.scroll(panel.cx() + panel.w / 4, panel.cy(), 3);
        walk.settle();
    }
    const auto field = siteField(walk.now());
    WALK_REQUIRE(walk, field.has_value());
    d.click(field->visible().cx(), field->visible().cy());
    WALK_REQUIRE(walk, walk.waitFor("the site field focused", [](const Snapshot& s) {
        return s.focus().rfind("QLineEdit", 0) == 0;
    }));
    d.key(XK_Return);
    WALK_REQUIRE(walk, walk.waitFor("the refusal", [](const Snapshot& s) {
        return s.hasText("Type a site to add, such as example.com.");
    }));
    {
        const auto line = walk.now().withText("Type a site to add, such as example.com.");
        walk.expect(
            "rough-rules-refused", "the refusal in sight, under the field",
            line && line->visible().h >= line->rect().h - 1 && line->rect().y > field->rect().y);
    }
    walk.check("rough-rules-refused");
}

// An exact rule's door names what Leave holds; a Continue shows on Home with its End Continue
// button; pausing the Focus then says the Focus is paused rather than counting the Continue down.
TEST_P(RoughEdges, RuleDoorContinueAndPause) {
    Walk walk("rough-continue", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    addSteamEntry(walk.home());
    ASSERT_TRUE(walk.launch({.onboarded = true, .settingsJson = storeGuarded()})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());
    WALK_REQUIRE(walk, walk.startFocusByKeys());

    auto store = d.virtualDisplay().showWindow(
        "steam", "Steam - Store - Featured & Recommended",
        "STORE  Featured & Recommended\nSpecial Offers: Top Sellers in Action RPG games\n"
        "Add to Cart   Buy Now   Play Game",
        {"--size", "1000x600", "--font", "22"});
    ASSERT_NE(store.id, 0u);
    d.virtualDisplay().activate(store.id);
    WALK_REQUIRE(
        walk, walk.waitFor(
                  "the rule's door", [](const Snapshot& s) { return door(s).has_value(); }, 120));
    walk.expect("rough-rule-door", "Leave names what it holds",
                walk.now().hasTextContaining("Steam for"), walk.now().texts());
    walk.expect("rough-rule-door", "no 'Flagged app' in the Leave line",
                !walk.now().hasTextContaining("holds Flagged"), walk.now().texts());
    walk.check("rough-rule-door", {door(walk.now())->windowKey()});

    // Continue, by keyboard.
    for (int i = 0; i < 6 && walk.now().focus().find("#door.continue") == std::string::npos; ++i) {
        d.key(XK_Tab);
        walk.settle();
    }
    d.key(XK_space);
    WALK_REQUIRE(walk, walk.waitFor("the door gone after Continue",
                                    [](const Snapshot& s) { return !door(s); }));
    WALK_REQUIRE(walk, walk.waitFor("Home's End Continue",
                                    [](const Snapshot& s) { return s.hasText("End Continue"); }));
    WALK_REQUIRE(walk, walk.raiseApp());
    walk.settle();
    walk.check("rough-continue-home");

    // Paused during the Continue: Home says the Focus is paused.
    WALK_REQUIRE(walk, walk.clickText("Pause"));
    WALK_REQUIRE(walk, walk.waitFor("the pause said", [](const Snapshot& s) {
        const auto status = s.withName("ax.status");
        return status && status->text().rfind("Focus paused", 0) == 0;
    }));
    walk.check("rough-continue-paused");
    d.virtualDisplay().endWindow(store);
}

INSTANTIATE_TEST_SUITE_P(Walk, RoughEdges, ::testing::Values(Profile::noon, Profile::night),
                         ProfileName());

}  // namespace
}  // namespace lumivex::testing::walk
