#include <gtest/gtest.h>

#include <algorithm>

#include "IntentFixture.h"
#include "lumivex/model/Intent.h"

namespace lumivex {
namespace {

using AlwaysOn = testing::IntentTest;

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(AlwaysOn, FreshAdultTakesTheDelayedPath) {
    Intent& intent = launch();
    const Date asked = clock.now();
    intent.setAmbient("Adult", false);
    EXPECT_TRUE(intent.ambientCategories().contains("Adult"));
    EXPECT_EQ(intent.pendingAmbientOff().at("Adult"), asked + 3600);
    EXPECT_TRUE(intent.applyDueAmbientOffs(asked + 3599).empty());
    EXPECT_TRUE(intent.ambientCategories().contains("Adult"));
    EXPECT_EQ(intent.applyDueAmbientOffs(asked + 3600), std::vector<std::string>{"Adult"});
    EXPECT_TRUE(intent.ambientCategories().empty());
    EXPECT_TRUE(intent.pendingAmbientOff().empty());
    EXPECT_EQ(defaults.object(Intent::Keys::ambientCategories), Json::array());
}

TEST_F(AlwaysOn, UndoWindowOfThreeHundredSeconds) {
    Intent& intent = launch();
    intent.setAmbient("Sports", true);
    clock.advance(299);
    intent.setAmbient("Sports", false);
    EXPECT_FALSE(intent.ambientCategories().contains("Sports"));
    EXPECT_FALSE(intent.pendingAmbientOff().contains("Sports"));
    EXPECT_FALSE(intent.ambientArmedAt().contains("Sports"));

    intent.setAmbient("Sports", true);
    clock.advance(301);
    intent.setAmbient("Sports", false);
    EXPECT_TRUE(intent.ambientCategories().contains("Sports"));
    EXPECT_EQ(intent.pendingAmbientOff().at("Sports"), clock.now() + 3600);

    // An arming time in the future (the clock went back) counts as within the window.
    intent.setAmbient("Gambling", true);
    clock.jumpWall(-1000);
    intent.setAmbient("Gambling", false);
    EXPECT_FALSE(intent.ambientCategories().contains("Gambling"));
}

TEST_F(AlwaysOn, TurningOnAgainCancelsButKeepsTheArmingTime) {
    Intent& intent = launch();
    intent.setAmbient("Sports", true);
    const Date armed = clock.now();
    clock.advance(600);
    intent.setAmbient("Sports", false);
    const Date firstDue = intent.pendingAmbientOff().at("Sports");
    clock.advance(10);
    intent.setAmbient("Sports", false);  // asked twice: the first due time stays
    EXPECT_EQ(intent.pendingAmbientOff().at("Sports"), firstDue);

    intent.setAmbient("Sports", true);
    EXPECT_FALSE(intent.pendingAmbientOff().contains("Sports"));
    EXPECT_EQ(intent.ambientArmedAt().at("Sports"), armed);
    intent.setAmbient("Sports", false);  // still delayed: armed long ago
    EXPECT_EQ(intent.pendingAmbientOff().at("Sports"), clock.now() + 3600);

    intent.cancelAmbientOff("Sports");
    EXPECT_TRUE(intent.pendingAmbientOff().empty());
    EXPECT_EQ(intent.ambientArmedAt().at("Sports"), armed);
    intent.cancelAmbientOff("Shopping");  // nothing pending: nothing happens
}

TEST_F(AlwaysOn, DueTurnOffsAreAppliedTogether) {
    Intent& intent = launch();
    for (const char* c : {"Sports", "Shopping", "Gambling"}) intent.setAmbient(c, true);
    clock.advance(400);
    intent.setAmbient("Sports", false);
    intent.setAmbient("Shopping", false);
    clock.advance(1000);
    intent.setAmbient("Gambling", false);
    const Date now = clock.now() + 2700;  // the first two are due, the third is not
    EXPECT_EQ(sorted(intent.applyDueAmbientOffs(now)),
              (std::vector<std::string>{"Shopping", "Sports"}));
    EXPECT_EQ(intent.ambientCategories(), (Intent::CategorySet{"Adult", "Gambling"}));
    EXPECT_EQ(intent.pendingAmbientOff().size(), 1u);
    EXPECT_TRUE(intent.pendingAmbientOff().contains("Gambling"));
    EXPECT_TRUE(intent.applyDueAmbientOffs(now).empty());
}

TEST_F(AlwaysOn, StringsOutsideTheVocabularyChangeNothing) {
    Intent& intent = launch();
    const auto keys = defaults.keys();
    int notified = 0;
    auto s = intent.onWillChange([&] { ++notified; });
    for (const char* s2 : {"Blocked site", "Blocked app", "adult", "Porn", ""}) {
        intent.setAmbient(s2, true);
        intent.setAmbient(s2, false);
    }
    EXPECT_EQ(defaults.keys(), keys);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(intent.ambientCategories(), Intent::CategorySet{"Adult"});
}

TEST_F(AlwaysOn, StoredFormsAndRelaunch) {
    Intent& intent = launch();
    intent.setAmbient("Sports", true);
    intent.setAmbient("Gambling", true);
    EXPECT_EQ(defaults.object(Intent::Keys::ambientCategories),
              Json::array({"Adult", "Gambling", "Sports"}));
    clock.advance(500);
    intent.setAmbient("Sports", false);
    const auto pending = json::parse(*defaults.data(Intent::Keys::ambientPendingOff));
    EXPECT_EQ(pending, Json({{"Sports", 760'000'000 + 500 + 3600}}));
    const auto armed = json::parse(*defaults.data(Intent::Keys::ambientArmedAt));
    EXPECT_EQ(armed, Json({{"Gambling", 760'000'000}, {"Sports", 760'000'000}}));

    Intent& again = launch();
    EXPECT_EQ(again.ambientCategories(), (Intent::CategorySet{"Adult", "Gambling", "Sports"}));
    EXPECT_EQ(again.pendingAmbientOff().at("Sports"), Date::fromReference(760'004'100));
    EXPECT_EQ(again.ambientArmedAt().size(), 2u);
    // A turn-off that fell due while the app was not running goes at the first tick.
    EXPECT_EQ(again.applyDueAmbientOffs(Date::fromReference(770'000'000)),
              std::vector<std::string>{"Sports"});
}

TEST_F(AlwaysOn, LoadingTakesOnlyVocabularyAndNeedsTheCategoryKey) {
    defaults.set(Intent::Keys::ambientCategories, Json::array({"Adult", "Cooking"}));
    EXPECT_EQ(launch().ambientCategories(), Intent::CategorySet{"Adult"});

    defaults.remove(Intent::Keys::ambientCategories);
    defaults.setData(Intent::Keys::ambientPendingOff, R"({"Adult":1})");
    defaults.setData(Intent::Keys::ambientArmedAt, R"({"Adult":1})");
    Intent& intent = launch();
    EXPECT_TRUE(intent.pendingAmbientOff().empty());
    EXPECT_TRUE(intent.ambientArmedAt().empty());

    defaults.set(Intent::Keys::ambientCategories, Json::array({"Adult", 3}));
    EXPECT_EQ(launch().ambientCategories(), Intent::CategorySet{"Adult"});
    EXPECT_EQ(defaults.object("ambientCategories.v1.backup"), Json::array({"Adult", 3}));

    defaults.set(Intent::Keys::ambientCategories, Json::array());
    defaults.setData(Intent::Keys::ambientPendingOff, R"({"Adult":"soon"})");
    Intent& empty = launch();
    EXPECT_TRUE(empty.ambientCategories().empty());
    EXPECT_TRUE(empty.pendingAmbientOff().empty());
    EXPECT_EQ(defaults.data("ambientPendingOff.v1.backup"), R"({"Adult":"soon"})");
}

TEST_F(AlwaysOn, ExactRuleEditsNotifyAlwaysButWriteOnlyChanges) {
    Intent& intent = launch();
    int notified = 0;
    int writes = 0;
    auto s = intent.onWillChange([&] { ++notified; });
    auto w = defaults.onChange(std::string(Intent::Keys::ambientRules), [&] { ++writes; });
    EXPECT_EQ(intent.addAmbientDomain("example.com"), TargetRuleMutation::added);
    EXPECT_EQ(intent.addAmbientDomain("www.example.com"), TargetRuleMutation::duplicate);
    EXPECT_EQ(intent.addAmbientDomain("not a host"), TargetRuleMutation::invalid);
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(intent.addAmbientApp("com.a.b", "A"), TargetRuleMutation::added);
    EXPECT_EQ(intent.addAmbientApp("com.a.b", "B"), TargetRuleMutation::labelUpdated);
    EXPECT_EQ(intent.addAmbientApp("com.a.b", "B"), TargetRuleMutation::duplicate);
    EXPECT_FALSE(intent.removeAmbientApp("com.a.x"));
    EXPECT_EQ(writes, 3);
    EXPECT_TRUE(intent.removeAmbientApp("com.a.b"));
    EXPECT_TRUE(intent.removeAmbientDomain("EXAMPLE.com"));
    EXPECT_EQ(writes, 5);
    EXPECT_TRUE(launch().ambientRules().empty());
}

}  // namespace
}  // namespace lumivex
