#include <gtest/gtest.h>

#include "RulesFixture.h"
#include "lumivex/model/Intent.h"
#include "lumivex/present/alwayson/AlwaysOnEditor.h"

namespace lumivex::rules {
namespace {

using Sidebar = testing::RulesTest;

std::vector<std::string> highlighted(const RulesModel& m) {
    std::vector<std::string> out;
    if (m.alwaysOnRow().highlighted) out.push_back(m.alwaysOnRow().id);
    for (const auto& row : m.focusRows()) {
        if (row.highlighted) out.push_back(row.id);
    }
    return out;
}

TEST_F(Sidebar, HighlightFollowsTheSelectionUntilARowIsPicked) {
    struct Case {
        const char* what;
        std::optional<std::string> picked;
        std::string select;  // selected afterwards through the radio
        std::string highlight;
        std::string shown;  // the Focus the form shows
    };
    const Case cases[] = {
        {"first display", std::nullopt, "", "work", "work"},
        {"radio moves an unpinned highlight", std::nullopt, "surf", "surf", "surf"},
        {"a picked row stays", "learning", "surf", "learning", "learning"},
        {"Always on shows its detail", "__ambient__", "surf", "__ambient__", "surf"},
        {"a row without a Focus falls back", "gone", "", "", "work"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        intent().selectMode("work", loop.now());
        RulesModel& m = open();
        if (c.picked) m.pick(c.picked);
        if (!c.select.empty()) m.activate(c.select);
        EXPECT_EQ(m.editingID(), c.picked.value_or(intent().activeModeID()));
        const auto rows = highlighted(m);
        if (c.highlight.empty()) {
            EXPECT_TRUE(rows.empty());
        } else {
            EXPECT_EQ(rows, std::vector<std::string>{c.highlight});
        }
        EXPECT_EQ(m.shownMode().id, c.shown);
        EXPECT_EQ(m.alwaysOnEditor() != nullptr, c.picked == "__ambient__");
    }
    // Clearing the list's selection brings back following.
    model().pick(std::nullopt);
    EXPECT_EQ(model().editingID(), intent().activeModeID());
}

TEST_F(Sidebar, RadioStatesAndWords) {
    RulesModel& m = open("work");
    const auto rows = m.focusRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].selected);
    EXPECT_TRUE(rows[0].running);
    EXPECT_EQ(rows[0].stateWord, "Running");
    EXPECT_EQ(rows[0].radioTooltip, "Running");
    EXPECT_FALSE(rows[0].canUse);
    EXPECT_EQ(rows[1].stateWord, "");
    EXPECT_EQ(rows[1].radioTooltip, "Use this Focus");
    EXPECT_EQ(rows[1].radioLabel, "Use Deep Focus");
    EXPECT_TRUE(rows[1].canUse);

    // Paused: the host passes no running Focus; the selected one reads "Selected".
    m.setRunningModeID(std::nullopt);
    EXPECT_EQ(m.focusRows()[0].stateWord, "Selected");
    EXPECT_FALSE(m.alwaysOnRow().hasRadio);
    EXPECT_EQ(m.alwaysOnRow().glyph, "infinity");
}

TEST_F(Sidebar, ActivateSelectsOnceAndTellsTheAppOnce) {
    RulesModel& m = open();
    m.activate("work");  // already selected
    EXPECT_EQ(rulesChanged, 0);
    EXPECT_FALSE(intent().mode("work")->lastUsedAt);

    loop.advance(30);
    m.activate("learning");
    EXPECT_EQ(intent().activeModeID(), "learning");
    EXPECT_EQ(intent().mode("learning")->lastUsedAt, loop.now());
    EXPECT_EQ(rulesChanged, 1);
    m.activate("learning");
    m.activate("no-such-focus");
    EXPECT_EQ(rulesChanged, 1);
}

TEST_F(Sidebar, AddingHighlightsTheNewFocusAndFocusesItsName) {
    RulesModel& m = open();
    m.addFocus();
    const auto& added = intent().modes().back();
    EXPECT_EQ(added.name, "New Focus");
    EXPECT_EQ(added.icon, "tag");
    EXPECT_EQ(intent().activeModeID(), "work");
    EXPECT_EQ(m.editingID(), added.id);
    EXPECT_FALSE(m.nameFieldFocused());  // the focus comes on the next turn
    turn();
    EXPECT_TRUE(m.nameFieldFocused());
    EXPECT_EQ(m.nameFieldText(), "New Focus");
    EXPECT_EQ(rulesChanged, 0);
}

TEST_F(Sidebar, AddStopsAtTenFocuses) {
    RulesModel& m = open();
    while (m.canAddFocus()) {
        m.addFocus();
        turn();
    }
    EXPECT_EQ(intent().modes().size(), Intent::kMaxModes);
    const auto highlightedBefore = m.editingID();
    m.addFocus();  // should it still arrive: nothing is added and no rename starts
    EXPECT_EQ(intent().modes().size(), Intent::kMaxModes);
    EXPECT_EQ(m.editingID(), highlightedBefore);
}

TEST_F(Sidebar, DeleteTable) {
    struct Case {
        const char* what;
        std::optional<std::string> picked;
        std::string deleted;
        std::string selectedAfter;
        std::string highlightAfter;
        int rulesChanged;
    };
    const Case cases[] = {
        {"the selected and highlighted Focus", std::nullopt, "work", "deep-focus", "deep-focus", 1},
        {"the selected Focus while another is picked", "surf", "work", "deep-focus", "surf", 1},
        {"the picked Focus, not selected", "surf", "surf", "work", "work", 0},
        {"neither selected nor highlighted", "learning", "surf", "work", "learning", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshStore();
        RulesModel& m = open();
        if (c.picked) m.pick(c.picked);
        m.askToDelete(c.deleted);
        ASSERT_TRUE(m.deletionPrompt());
        m.confirmDeletion();
        EXPECT_FALSE(m.deletionPrompt());
        EXPECT_FALSE(intent().mode(c.deleted));
        EXPECT_EQ(intent().activeModeID(), c.selectedAfter);
        EXPECT_EQ(m.editingID(), c.highlightAfter);
        EXPECT_EQ(rulesChanged, c.rulesChanged);
    }
}

TEST_F(Sidebar, ConfirmationWordingAndTheLastFocus) {
    RulesModel& m = open();
    m.pick("__ambient__");
    m.askToDeleteShown();  // from the Always on detail it asks about the selected Focus
    auto prompt = m.deletionPrompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->modeID, "work");
    EXPECT_EQ(prompt->title, "Delete \u201CWork\u201D?");
    EXPECT_EQ(prompt->message,
              "Its categories, sites, and apps are deleted with it. This is the Focus currently "
              "selected, so deleting it also ends an active Focus.");
    m.cancelDeletion();
    EXPECT_FALSE(m.deletionPrompt());
    EXPECT_TRUE(intent().mode("work"));

    m.askToDelete("surf");
    EXPECT_EQ(m.deletionPrompt()->message, "Its categories, sites, and apps are deleted with it.");
    m.confirmDeletion();
    m.deleteFocus("learning");
    m.deleteFocus("deep-focus");
    ASSERT_EQ(intent().modes().size(), 1u);
    EXPECT_FALSE(m.canDeleteFocus());
    EXPECT_FALSE(m.focusRows()[0].canDelete);
    m.askToDeleteShown();
    EXPECT_FALSE(m.deletionPrompt());
    rulesChanged = 0;
    m.deleteFocus("work");  // refused by the model: nothing further happens
    EXPECT_TRUE(intent().mode("work"));
    EXPECT_EQ(rulesChanged, 0);
}

TEST_F(Sidebar, ReturnOnTheListRenamesTheHighlightedFocusOnly) {
    RulesModel& m = open();
    m.pick("learning");
    m.renameHighlighted();
    turn();
    EXPECT_TRUE(m.nameFieldFocused());
    EXPECT_EQ(m.draftName(), "Learning");
    m.nameFieldEscape();

    m.pick("__ambient__");
    m.renameHighlighted();
    turn();
    EXPECT_FALSE(m.nameFieldFocused());
    EXPECT_TRUE(m.showsAlwaysOn());
}

TEST_F(Sidebar, SummariesCountAlwaysOnCategories) {
    intent().setAmbient("Adult", false);
    loop.advance(3600);
    intent().applyDueAmbientOffs(loop.now());
    const auto id = intent().addMode("Bare", "tag");
    for (const auto category : Intent::categoryVocabulary()) {
        intent().setPolicy(CategoryPolicy::off, category, *id);
    }
    // addMode copied the selected Focus's rules; clear them for a bare Focus.
    auto bare = *intent().mode(*id);
    for (const auto& d : bare.rules.domains()) intent().removeBlockedDomain(d, *id);
    RulesModel& m = open();
    EXPECT_EQ(m.focusRows().back().summary, "Nothing interrupts yet");
    EXPECT_EQ(m.alwaysOnRow().summary, "Nothing interrupts yet");

    intent().setAmbient("Gambling", true);
    intent().addAmbientDomain("casino.example");
    intent().addBlockedApp("com.example.Game", "Game", *id);
    EXPECT_EQ(m.focusRows().back().summary, "1 category \u00B7 1 app");
    EXPECT_EQ(m.alwaysOnRow().summary, "1 category \u00B7 1 site");
}

TEST_F(Sidebar, RunningNoticeOnlyInTheRunningFocusForm) {
    RulesModel& m = open();
    EXPECT_FALSE(m.runningNotice());
    m.setRunningModeID("work");
    ASSERT_TRUE(m.runningNotice());
    EXPECT_EQ(*m.runningNotice(),
              "This Focus is running. Changing its categories, sites or apps, or using another "
              "Focus, ends it.");
    m.pick("surf");
    EXPECT_FALSE(m.runningNotice());
    m.pick("__ambient__");
    EXPECT_FALSE(m.runningNotice());
}

TEST_F(Sidebar, ChangesOfTheStoreAreToldOnTheNextTurn) {
    RulesModel& m = open();
    int told = 0;
    auto subscription = m.changed().subscribe([&](Change) { ++told; });
    intent().setAmbient("Sports", true);
    intent().setAmbient("Shopping", true);
    EXPECT_EQ(told, 0);
    turn();
    EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace lumivex::rules
