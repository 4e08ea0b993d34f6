// The words over the moving sky, judged at several moments of its drift: the clouds pass under
// the tiles and titles of onboarding's Always on step scrolled down, and under Review's second
// page. Whatever lies under them at each moment, they keep their contrast.
#include <gtest/gtest.h>

#include "Walk.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/keysym.h>

namespace lumivex::testing::walk {
namespace {

// Seconds of drift between two looks: a lit cloud takes about half a minute to cross a tile, so
// one of the looks finds each stretch of cloud under it.
constexpr double kDrift = 6;
constexpr int kMoments = 10;

// Each moment of the sky's drift, checked.
void checkMoments(Walk& walk, const std::string& step) {
    for (int moment = 0; moment < kMoments; ++moment) {
        walk.check(step + "-sky-" + std::to_string(moment));
        walk.app().advanceSky(kDrift);
    }
}

class SkyMoments : public ::testing::TestWithParam<Profile> {};

TEST_P(SkyMoments, AlwaysOnStepScrolledKeepsItsWordsReadable) {
    Walk walk("sky-onboarding", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    ASSERT_TRUE(walk.launch({})) << walk.failure();
    auto& d = walk.desktop();

    ASSERT_TRUE(
        walk.waitFor("the first step", [](const Snapshot& s) { return s.hasText("Lumivex."); }));
    WALK_REQUIRE(walk, walk.clickText("Continue"));
    WALK_REQUIRE(walk, walk.waitFor("the layers step",
                                    [](const Snapshot& s) { return s.hasText("Two layers."); }));
    WALK_REQUIRE(walk, walk.clickText("Continue"));
    WALK_REQUIRE(walk, walk.waitFor("the Always on step",
                                    [](const Snapshot& s) { return s.hasText("Always on."); }));
    WALK_REQUIRE(walk, walk.clickText("Add an exact app or site"));
    WALK_REQUIRE(walk, walk.waitFor("the exact rules",
                                    [](const Snapshot& s) { return s.hasText("Exact app"); }));

    // One turn of the wheel: the title rises to where the moon stands and the tiles under it.
    const auto area = walk.now().withName("stepArea");
    const Rect scrollAt = area ? area->visible() : Rect{720, 450, 1, 1};
    const auto titleTop = [](const Snapshot& s) {
        const auto title = s.withText("Always on.");
        return title ? title->rect().y : -1;
    };
    const int before = titleTop(walk.now());
    d.scroll(scrollAt.cx(), scrollAt.cy(), 1);
    WALK_REQUIRE(walk, walk.waitFor("the step scrolled a little",
                                    [&](const Snapshot& s) { return titleTop(s) != before; }));
    checkMoments(walk, "onboarding-3-scrolled-a-little");

    // Down to the site field: the tiles at the top, under the moon.
    for (int i = 0; i < 6; ++i) {
        d.scroll(scrollAt.cx(), scrollAt.cy(), 3);
        walk.settle();
    }
    WALK_REQUIRE(walk, walk.waitFor("the site field in sight", [](const Snapshot& s) {
        const auto field = s.withText("Site domain");
        return field && !field->visible().empty();
    }));
    checkMoments(walk, "onboarding-3-scrolled-down");
}

TEST_P(SkyMoments, ReviewSecondPageKeepsItsWordsReadable) {
    Walk walk("sky-review", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    seedHistory(walk.home());
    ASSERT_TRUE(walk.launch({.onboarded = true})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());

    d.key(XK_2, {"ctrl"});
    WALK_REQUIRE(walk, walk.waitFor("Review", [](const Snapshot& s) {
        return s.withName("ax.reviewRange").has_value();
    }));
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
    // The page's own words are judged, the hour ring's caption and the counts after a leave
    // among them.
    WALK_REQUIRE(walk, walk.waitFor("the second page's words", [&](const Snapshot& s) {
        return controls(s, "Nights and outcomes").size() == 2 && s.hasText("After a leave") &&
               s.hasTextContaining("When notices happen");
    }));
    checkMoments(walk, "review-page-2");
}

INSTANTIATE_TEST_SUITE_P(Walk, SkyMoments, ::testing::Values(Profile::noon, Profile::night),
                         ProfileName());

}  // namespace
}  // namespace lumivex::testing::walk
