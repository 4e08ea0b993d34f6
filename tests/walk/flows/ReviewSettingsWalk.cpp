// Review over 7, 30 and 90 days and both its pages, then every Settings tab.
#include <gtest/gtest.h>

#include <algorithm>

#include "Walk.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/keysym.h>

namespace lumivex::testing::walk {
namespace {

class ReviewAndSettings : public ::testing::TestWithParam<Profile> {};

bool reviewOpen(const Snapshot& s) {
    return s.withName("ax.reviewRange").has_value();
}

std::optional<Widget> term(const Snapshot& s, const std::string& label) {
    for (const auto& w : s.widgets()) {
        if ((w.accessible() == label || w.text() == label) && w.json.contains("checked")) return w;
    }
    return std::nullopt;
}

TEST_P(ReviewAndSettings, EveryRangePageAndTab) {
    Walk walk("review-settings", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    // A week of answered notices: Review has something to show on both its pages.
    seedHistory(walk.home());
    ASSERT_TRUE(walk.launch({.onboarded = true})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());

    d.key(XK_2, {"ctrl"});
    WALK_REQUIRE(walk, walk.waitFor("Review", reviewOpen));
    walk.check("review");

    for (const std::string range : {"30 days", "90 days", "7 days"}) {
        std::optional<Widget> button;
        WALK_REQUIRE(walk, walk.waitFor("the term " + range, [&](const Snapshot& s) {
            button = term(s, range);
            return button.has_value();
        }));
        d.click(button->visible().cx(), button->visible().cy());
        WALK_REQUIRE(walk, walk.waitFor(range + " chosen", [&](const Snapshot& s) {
            const auto now = term(s, range);
            return now && now->json.value("checked", false);
        }));
        walk.check("review-" + range);
    }

    // The second page by its forward control, and back by the first page's dot. Each page's
    // arrow is in sight on its own page only: the page shown has two controls naming the other.
    const auto controls = [](const Snapshot& s, const std::string& name) {
        std::vector<Widget> found;
        for (const auto& w : s.widgets()) {
            if (w.accessible() == name && !w.visible().empty()) found.push_back(w);
        }
        return found;
    };
    std::vector<Widget> forward;
    WALK_REQUIRE(walk, walk.waitFor("the forward control", [&](const Snapshot& s) {
        forward = controls(s, "When and categories");
        return forward.size() == 2;
    }));
    // The arrow, not the dot: the dots sit lowest.
    const Widget arrow = forward[0].rect().y < forward[1].rect().y ? forward[0] : forward[1];
    d.click(arrow.visible().cx(), arrow.visible().cy());
    WALK_REQUIRE(walk, walk.waitFor("the second page", [&](const Snapshot& s) {
        return controls(s, "When and categories").size() == 1 &&
               controls(s, "Nights and outcomes").size() == 2;
    }));
    walk.check("review-page-2");
    std::vector<Widget> back = controls(walk.now(), "Nights and outcomes");
    const Widget dot = back[0].rect().y > back[1].rect().y ? back[0] : back[1];
    d.click(dot.visible().cx(), dot.visible().cy());
    WALK_REQUIRE(walk, walk.waitFor("the first page again", [&](const Snapshot& s) {
        return controls(s, "When and categories").size() == 2;
    }));
    walk.check("review-page-1");

    // The keyboard on the forward arrow: Return turns the page, as Space does.
    const auto arrowFocused = [&](const Snapshot& s) {
        const auto found = controls(s, "When and categories");
        for (const auto& w : found) {
            if (w.json.value("focus", false) && found.size() == 2 &&
                w.rect().y == std::min(found[0].rect().y, found[1].rect().y))
                return true;
        }
        return false;
    };
    for (int i = 0; i < 12 && !arrowFocused(walk.now()); ++i) {
        d.key(XK_Tab);
        walk.settle();
    }
    WALK_REQUIRE(walk, arrowFocused(walk.now()));
    walk.check("review-arrow-focused");
    d.key(XK_Return);
    walk.expect("review-return-on-arrow", "Return on the focused arrow turns the page",
                walk.waitFor("the second page by Return", [&](const Snapshot& s) {
                    return controls(s, "Nights and outcomes").size() == 2;
                }));
    walk.check("review-return-on-arrow");
    back = controls(walk.now(), "Nights and outcomes");
    if (back.size() == 2) {
        const Widget backDot = back[0].rect().y > back[1].rect().y ? back[0] : back[1];
        d.click(backDot.visible().cx(), backDot.visible().cy());
        WALK_REQUIRE(walk, walk.waitFor("the first page again", [&](const Snapshot& s) {
            return controls(s, "When and categories").size() == 2;
        }));
    }
    d.key(XK_Escape);
    WALK_REQUIRE(walk, walk.waitFor("Review closed", [](const Snapshot& s) {
        return !reviewOpen(s) && s.withName("ax.moon");
    }));

    // Settings, every tab.
    d.key(XK_comma, {"ctrl"});
    ASSERT_TRUE(
        walk.waitFor("Settings", [](const Snapshot& s) { return s.hasWindow("Settings"); }));
    for (const std::string tab : {"General", "Access", "Data", "About"}) {
        Json tabs;
        WALK_REQUIRE(walk, walk.waitFor("the tab " + tab, [&](const Snapshot& s) {
            for (const auto& w : s.widgets()) {
                if (w.window == "Settings" && w.json.contains("tabs")) tabs = w.json["tabs"];
            }
            return !tabs.is_null();
        }));
        for (const auto& t : tabs) {
            if (t.value("text", "") != tab) continue;
            const Rect r = Rect::of(t["rect"]);
            d.click(r.cx(), r.cy());
        }
        WALK_REQUIRE(walk, walk.waitFor(tab + " shown", [&](const Snapshot& s) {
            for (const auto& w : s.widgets()) {
                if (!w.json.contains("tabs")) continue;
                for (const auto& t : w.json["tabs"]) {
                    if (t.value("text", "") == tab && t.value("current", false)) return true;
                }
            }
            return false;
        }));
        walk.check("settings-" + tab, {"Settings"});
    }
    d.key(XK_w, {"ctrl"});
    walk.settle();
}

INSTANTIATE_TEST_SUITE_P(Walk, ReviewAndSettings, ::testing::Values(Profile::noon, Profile::night),
                         ProfileName());

}  // namespace
}  // namespace lumivex::testing::walk
