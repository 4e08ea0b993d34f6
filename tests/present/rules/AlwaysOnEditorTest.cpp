#include <gtest/gtest.h>

#include "RulesFixture.h"
#include "lumivex/model/Intent.h"
#include "lumivex/present/alwayson/AlwaysOnEditor.h"

namespace lumivex::rules {
namespace {

using lumivex::testing::runningApp;

class AlwaysOnEditor : public testing::RulesTest {
  protected:
    alwayson::AlwaysOnEditor& editor() {
        RulesModel& m = model();
        if (!m.showsAlwaysOn()) m.pick(std::string(kAmbientSelectionID));
        return *m.alwaysOnEditor();
    }
    std::optional<alwayson::AlwaysOnEditor::CategoryRow> row(const std::string& category) {
        for (auto& r : editor().categoryRows()) {
            if (r.category == category) return r;
        }
        return std::nullopt;
    }
};

TEST_F(AlwaysOnEditor, TheUndoWindowIsUnderThreeHundredSeconds) {
    struct Case {
        TimeInterval after;
        bool offAtOnce;
    };
    for (const Case c : {Case{299, true}, Case{300, false}}) {
        SCOPED_TRACE(c.after);
        freshStore();
        editor().setCategory("Gambling", true);
        EXPECT_TRUE(row("Gambling")->on);
        loop.advance(c.after);
        editor().setCategory("Gambling", false);
        EXPECT_EQ(row("Gambling")->on, !c.offAtOnce);
        EXPECT_EQ(row("Gambling")->pendingLine.has_value(), !c.offAtOnce);
    }
}

TEST_F(AlwaysOnEditor, PendingLineKeepItOnAndTheDueTurnOff) {
    // Adult is on from the first launch without a moment of arming: always the slow way.
    const Date asked = loop.now();
    editor().setCategory("Adult", false);
    auto adult = row("Adult");
    EXPECT_TRUE(adult->on);
    EXPECT_EQ(adult->pendingLine, "Turns off at 1:00\u202FPM. It stays on until then.");
    EXPECT_EQ(intent().pendingAmbientOff().at("Adult"), asked + 3600);

    loop.advance(60);
    editor().setCategory("Adult", false);  // pressed again: the due time stays
    EXPECT_EQ(intent().pendingAmbientOff().at("Adult"), asked + 3600);

    editor().keepItOn("Adult");
    EXPECT_FALSE(row("Adult")->pendingLine);
    EXPECT_TRUE(row("Adult")->on);
    editor().keepItOn("Adult");  // nothing pending: nothing happens

    loop.advance(600);
    const Date again = loop.now();
    editor().setCategory("Adult", false);
    EXPECT_EQ(intent().pendingAmbientOff().at("Adult"), again + 3600);
    loop.advance(3600);
    intent().applyDueAmbientOffs(loop.now());  // the engine's tick
    EXPECT_FALSE(row("Adult")->on);
    EXPECT_FALSE(row("Adult")->pendingLine);
    EXPECT_EQ(rulesChanged, 0);
}

TEST_F(AlwaysOnEditor, SitesAndAppsWithTheirOwnWording) {
    alwayson::AlwaysOnEditor& e = editor();
    EXPECT_EQ(e.sitesNote(),
              (FormNote{"An exact site is always on whatever the model thinks the page is about.",
                        false}));
    e.setTypedDomain("casino.example");
    e.addDomain();
    EXPECT_EQ(e.typedDomain(), "");
    e.setTypedDomain("CASINO.example");
    e.addDomain();
    EXPECT_EQ(e.sitesNote(), (FormNote{"That site is already active.", true}));
    EXPECT_EQ(e.typedDomain(), "CASINO.example");
    e.removeDomain("casino.example");
    EXPECT_EQ(e.sitesNote()->feedback, true);  // a removal leaves the feedback
    for (int i = 0; i < 20; ++i) {
        e.setTypedDomain("s" + std::to_string(i) + ".example");
        e.addDomain();
    }
    e.setTypedDomain("s20.example");
    e.addDomain();
    EXPECT_EQ(e.siteFeedback(), "You can add up to 20 sites.");
    EXPECT_EQ(e.typedDomain(), "s20.example");

    e.setTypedAppLabel("Cards");
    e.addTypedApp();
    EXPECT_EQ(
        e.appsNote(),
        (FormNote{"Type the app\u2019s id, such as firefox-esr or org.gnome.TextEditor.", true}));
    EXPECT_EQ(e.sitesNote()->feedback, false);  // the sites' line went with the app's add
    EXPECT_EQ(e.typedAppLabel(), "Cards");
    e.setTypedBundleIdentifier("com.example.Cards");
    e.addTypedApp();
    EXPECT_EQ(e.appsNote(), std::nullopt);
    EXPECT_EQ(e.apps().size(), 1u);
    EXPECT_EQ(rulesChanged, 0);
}

TEST_F(AlwaysOnEditor, RunningAppPickRefillsTheMenuAndStateStartsAfresh) {
    workspace.addApplication(runningApp(30, "com.example.Poker", "Poker"));
    alwayson::AlwaysOnEditor& e = editor();
    workspace.addApplication(runningApp(31, "com.example.Dice", "Dice"));
    ASSERT_TRUE(e.runningAppMenuEnabled());
    e.addRunningApp(model().exactRules().runningApps()[0]);
    EXPECT_EQ(intent().ambientRules().apps()[0].bundleIdentifier, "com.example.Poker");
    EXPECT_EQ(model().exactRules().runningApps().size(), 2u);

    e.setTypedDomain("typed.example");
    e.setTypedBundleIdentifier("bad");
    e.addTypedApp();
    model().pick("work");
    EXPECT_EQ(model().alwaysOnEditor(), nullptr);
    alwayson::AlwaysOnEditor& again = editor();
    EXPECT_EQ(again.typedDomain(), "");
    EXPECT_EQ(again.appsNote(), std::nullopt);
    EXPECT_EQ(rulesChanged, 0);
}

}  // namespace
}  // namespace lumivex::rules
