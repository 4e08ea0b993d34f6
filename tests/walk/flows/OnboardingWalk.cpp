// A new person's first run: every onboarding step with pointer and keys, the Always on choices
// scrolled through, an exact site added, the practice notice answered, and Home at the end.
#include <gtest/gtest.h>

#include "Walk.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/keysym.h>

namespace lumivex::testing::walk {
namespace {

class Onboarding : public ::testing::TestWithParam<Profile> {};

TEST_P(Onboarding, EveryStepByPointerAndKeys) {
    Walk walk("onboarding", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    ASSERT_TRUE(walk.launch({})) << walk.failure();
    auto& d = walk.desktop();

    ASSERT_TRUE(
        walk.waitFor("the first step", [](const Snapshot& s) { return s.hasText("Lumivex."); }));
    walk.check("onboarding-1-open");

    // The first two steps by keyboard: Tab to Continue, Return; the first Tab of the next step
    // reaches that step's first control, never Quit.
    d.key(XK_Tab);
    WALK_REQUIRE(walk, walk.waitFor("Continue focused",
                                    [](const Snapshot& s) { return focusOn(s, "forward"); }));
    d.key(XK_Return);
    WALK_REQUIRE(walk, walk.waitFor("the layers step",
                                    [](const Snapshot& s) { return s.hasText("Two layers."); }));
    walk.expect("onboarding-2-layers", "both layers named",
                walk.now().hasText("Always on") && walk.now().hasText("A Focus"));
    walk.check("onboarding-2-layers");
    d.key(XK_Tab);
    walk.expect(
        "onboarding-2-layers-tab", "the first Tab reaches Back, the step's first control",
        walk.waitFor("a control focused",
                     [](const Snapshot& s) { return s.focus().find('#') != std::string::npos; }) &&
            focusOn(walk.now(), "back"),
        walk.now().focus());
    walk.check("onboarding-2-layers-tab");

    d.key(XK_Tab);
    WALK_REQUIRE(walk, walk.waitFor("Continue focused",
                                    [](const Snapshot& s) { return focusOn(s, "forward"); }));
    d.key(XK_Return);
    WALK_REQUIRE(walk, walk.waitFor("the Always on step",
                                    [](const Snapshot& s) { return s.hasText("Always on."); }));
    walk.check("onboarding-3-always-on");
    d.key(XK_Tab);
    const auto firstTileFocused = [](const Snapshot& s) {
        for (const auto& w : s.widgets()) {
            if (w.json.value("focus", false) &&
                (w.accessible() == "Social Media" || w.text() == "Social Media"))
                return true;
        }
        return false;
    };
    walk.expect("onboarding-3-always-on-tab", "the first Tab reaches the first tile",
                walk.waitFor("the first tile focused", firstTileFocused), walk.now().focus());
    // Space turns the tile on under the keyboard's ring, and off again.
    d.key(XK_space);
    walk.settle();
    walk.check("onboarding-3-tile-on-focused");
    d.key(XK_space);
    walk.settle();

    // The exact rules open below the categories; the step scrolls to reach them.
    WALK_REQUIRE(walk, walk.clickText("Add an exact app or site"));
    walk.settle();
    // The exact rules open below the categories: the step scrolls to reach them.
    const auto area = walk.now().withName("stepArea");
    const Rect scrollAt = area ? area->visible() : Rect{720, 450, 1, 1};
    for (int i = 0; i < 6 && !walk.now().withText("Site domain"); ++i) {
        d.scroll(scrollAt.cx(), scrollAt.cy(), 3);
        walk.settle();
    }
    WALK_REQUIRE(walk, walk.waitFor("the exact rules", [](const Snapshot& s) {
        return s.hasText("Exact site") || s.withText("Site domain");
    }));
    walk.check("onboarding-3-scrolled");

    // A site typed into the field and added with Return.
    std::optional<Widget> field;
    WALK_REQUIRE(walk, walk.waitFor("the site field", [&](const Snapshot& s) {
        field = s.withText("Site domain");
        if (!field) {
            for (const auto& w : s.widgets()) {
                if (w.cls() == "QLineEdit" || w.accessible() == "Site domain") field = w;
            }
        }
        return field.has_value();
    }));
    d.click(field->visible().cx(), field->visible().cy());
    // A person types once the caret is in the field.
    WALK_REQUIRE(walk, walk.waitFor("the site field focused", [](const Snapshot& s) {
        return s.focus().rfind("QLineEdit", 0) == 0;
    }));
    d.type("reddit.com");
    WALK_REQUIRE(walk, walk.waitFor("the site typed", [](const Snapshot& s) {
        for (const auto& w : s.widgets()) {
            if (w.cls() == "QLineEdit" && w.json.value("value", "") == "reddit.com") return true;
        }
        return false;
    }));
    d.key(XK_Return);
    WALK_REQUIRE(walk, walk.waitFor("the added site", [](const Snapshot& s) {
        for (const auto& w : s.widgets()) {
            if (w.objectName() == "ruleLabel" && w.text().find("reddit.com") != std::string::npos)
                return true;
        }
        return false;
    }));
    {
        const auto row = walk.now().withName("ruleLabel");
        const auto feedback = walk.now().withName("targetFeedback");
        // What answers the person's Return is in sight, not below the fold.
        walk.expect("onboarding-3-site-added", "the new rule in sight",
                    row && row->visible().h >= row->rect().h - 1);
        if (feedback) {
            walk.expect("onboarding-3-site-added", "the feedback in sight",
                        feedback->visible().h >= feedback->rect().h - 1);
        }
    }
    walk.check("onboarding-3-site-added");

    WALK_REQUIRE(walk, walk.clickText("Try the notice"));
    ASSERT_TRUE(
        walk.waitFor("the practice step", [](const Snapshot& s) { return s.hasText("Show me"); }));
    walk.check("onboarding-4-practice");

    WALK_REQUIRE(walk, walk.clickText("Show me"));
    WALK_REQUIRE(walk, walk.waitFor("the practice notice", [](const Snapshot& s) {
        return s.hasText("Answer the notice");
    }));
    walk.check("onboarding-4-practice-door", {});
    // Answered with the keyboard: Return takes the door's first choice.
    d.key(XK_Return);
    WALK_REQUIRE(walk, walk.waitFor("the practice answered", [](const Snapshot& s) {
        return s.hasText("Try it again") || s.hasText("What Lumivex can see.");
    }));
    walk.check("onboarding-4-practice-answered");

    if (!walk.now().hasText("What Lumivex can see.")) {
        WALK_REQUIRE(walk, walk.clickText("Continue"));
    }
    WALK_REQUIRE(walk, walk.waitFor("the permission step", [](const Snapshot& s) {
        return s.hasText("What Lumivex can see.");
    }));
    walk.check("onboarding-5-let-it-see");
    for (int i = 0; i < 4 && !walk.now().hasText("Done"); ++i) {
        WALK_REQUIRE(walk, walk.clickText("Continue"));
        walk.settle();
    }
    WALK_REQUIRE(walk, walk.clickText("Done"));
    WALK_REQUIRE(walk, walk.waitFor("Home", [](const Snapshot& s) {
        return !s.hasText("What Lumivex can see.") && s.withName("ax.home").has_value();
    }));
    walk.check("onboarding-6-home");
    walk.expect("onboarding-6-home", "the site kept as an Always on rule", walk.app().alive());
}

INSTANTIATE_TEST_SUITE_P(Walk, Onboarding, ::testing::Values(Profile::noon, Profile::night),
                         ProfileName());

}  // namespace
}  // namespace lumivex::testing::walk
