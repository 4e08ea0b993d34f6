#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lumivex/model/EnglishPluralForms.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/alwayson/AlwaysOnEditor.h"
#include "support/PresenterWorld.h"

namespace lumivex::alwayson {
namespace {

using rules::RunningAppChoice;

// One editor over a fresh store, in Always on's words.
class AlwaysOnEditorTest : public ::testing::Test, protected lumivex::testing::PresenterWorld {
  protected:
    AlwaysOnEditorTest() : PresenterWorld(Calendar::utc().date(2027, 1, 15, 12, 0)) {
        addEnglishPluralForms(localizer);
        told = editor.changed().subscribe([this](Change) { ++changes; });
    }

    Intent intent{defaults, loop.clock(), localizer};
    std::vector<RunningAppChoice> running{{"org.example.Mail", "Mail"},
                                          {"org.example.Term", "Terminal"}};
    int refreshes = 0;
    AlwaysOnEditor editor{AlwaysOnEditor::Environment{
        intent, localizer, calendar,
        [this]() -> const std::vector<RunningAppChoice>& { return running; },
        [this] { ++refreshes; }}};
    int changes = 0;
    Subscription told;
};

TEST_F(AlwaysOnEditorTest, TheLastAddsLineStandsAloneUntilCleared) {
    editor.setTypedDomain("  Example.net  ");
    EXPECT_EQ(editor.addDomain(), TargetRuleMutation::added);
    EXPECT_EQ(editor.domains(), (std::vector<std::string>{"example.net"}));  // blanks left out
    EXPECT_EQ(editor.typedDomain(), "");
    EXPECT_EQ(editor.lastFeedback(), std::nullopt);

    editor.setTypedDomain("example.net");
    EXPECT_EQ(editor.addDomain(), TargetRuleMutation::duplicate);
    EXPECT_EQ(editor.lastFeedback(), "That site is already active.");
    EXPECT_EQ(editor.typedDomain(), "example.net");  // a refusal keeps the typing

    // An app's add speaks for the last add, under the apps; the site's line goes.
    EXPECT_EQ(editor.addRunningApp({"not an identifier", "Odd"}), TargetRuleMutation::invalid);
    EXPECT_EQ(editor.lastFeedback(),
              "An app\u2019s id cannot contain a space: only letters, digits, \u201C-\u201D, "
              "\u201C_\u201D and dots.");
    EXPECT_TRUE(editor.lastAddWasApp());
    EXPECT_EQ(editor.siteFeedback(), std::nullopt);
    EXPECT_EQ(refreshes, 1);  // the running apps are read again after a pick
    EXPECT_EQ(editor.addRunningApp(running[0]), TargetRuleMutation::added);
    EXPECT_EQ(editor.lastFeedback(), std::nullopt);
    EXPECT_EQ(editor.availableRunningApps(), (std::vector<RunningAppChoice>{running[1]}));

    editor.addDomain();
    ASSERT_TRUE(editor.lastFeedback());
    const int before = changes;
    editor.clearFeedback();
    EXPECT_EQ(editor.lastFeedback(), std::nullopt);
    EXPECT_EQ(editor.siteFeedback(), std::nullopt);
    EXPECT_EQ(changes, before + 1);
    editor.clearFeedback();                       // nothing left to clear: nothing told
    editor.setTypedDomain(editor.typedDomain());  // the same text: nothing told
    EXPECT_EQ(changes, before + 1);
}

TEST_F(AlwaysOnEditorTest, AWaitingTurnOffIsSaidWithItsTime) {
    // Adult is on from the first launch: switching it off waits an hour.
    editor.setCategory("Adult", false);
    for (const auto& row : editor.categoryRows()) {
        if (row.category != "Adult") continue;
        EXPECT_TRUE(row.on);
        EXPECT_EQ(row.pendingLine, "Turns off at 1:00\u202FPM. It stays on until then.");
    }
    editor.keepItOn("Adult");
    for (const auto& row : editor.categoryRows()) EXPECT_FALSE(row.pendingLine) << row.category;
}

}  // namespace
}  // namespace lumivex::alwayson
