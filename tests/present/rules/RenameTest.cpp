#include <gtest/gtest.h>

#include "RulesFixture.h"
#include "lumivex/model/Intent.h"

namespace lumivex::rules {
namespace {

using Rename = testing::RulesTest;

// Clicks into the shown Focus's name field and types `text` over the draft.
void typeName(RulesModel& m, const std::string& text) {
    m.nameFieldFocusGained();
    m.setDraftName(text);
}

TEST_F(Rename, ReturnEscapeBlankAndFocusLoss) {
    struct Case {
        const char* what;
        std::string typed;
        void (RulesModel::*end)();
        std::string nameAfter;
    };
    const Case cases[] = {
        {"Return stores the trimmed name", "  Writing \n", &RulesModel::nameFieldReturn, "Writing"},
        {"focus loss stores it too", "Reading", &RulesModel::nameFieldFocusLost, "Reading"},
        {"Escape keeps the old name", "Scrap", &RulesModel::nameFieldEscape, "Learning"},
        {"a blank draft keeps the old name", " \t ", &RulesModel::nameFieldReturn, "Learning"},
        {"an emptied field keeps the old name", "", &RulesModel::nameFieldReturn, "Learning"},
        {"another Focus's name is fine", "Work", &RulesModel::nameFieldReturn, "Work"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshStore();
        RulesModel& m = open();
        m.pick("learning");
        m.nameFieldFocusGained();
        EXPECT_EQ(m.nameFieldText(), "Learning");
        m.setDraftName(c.typed);
        (m.*c.end)();
        EXPECT_FALSE(m.nameFieldFocused());
        EXPECT_EQ(m.draftName(), "");
        // The focus loss that follows Return commits again, with nothing.
        m.nameFieldFocusLost();
        EXPECT_EQ(intent().mode("learning")->name, c.nameAfter);
        EXPECT_EQ(m.nameFieldText(), c.nameAfter);
    }
}

TEST_F(Rename, TheDraftGoesToItsOwnFocusWhateverTheOrderOfEvents) {
    // The person types in Learning's field and clicks Surf's row. The list may report the new
    // row before the field reports its focus loss, or after.
    for (const bool selectionFirst : {true, false}) {
        SCOPED_TRACE(selectionFirst ? "selection first" : "focus loss first");
        freshStore();
        RulesModel& m = open();
        m.pick("learning");
        typeName(m, "Reading");
        if (selectionFirst) {
            m.pick("surf");
            m.nameFieldFocusLost();
        } else {
            m.nameFieldFocusLost();
            m.pick("surf");
        }
        EXPECT_EQ(intent().mode("learning")->name, "Reading");
        EXPECT_EQ(intent().mode("surf")->name, "Surf");
        EXPECT_EQ(m.nameFieldText(), "Surf");
    }
}

TEST_F(Rename, ASelectionChangeFromElsewhereCommitsToTheDraftsFocus) {
    RulesModel& m = open();  // nothing picked: the highlight follows the selected Focus
    typeName(m, "Office");
    intent().selectMode("surf", loop.now());  // say, the schedule pass
    turn();
    EXPECT_FALSE(m.nameFieldFocused());
    EXPECT_EQ(intent().mode("work")->name, "Office");
    EXPECT_EQ(intent().mode("surf")->name, "Surf");
}

TEST_F(Rename, BeginRenameOfAnotherFocusDiscardsTheDraft) {
    RulesModel& m = open();
    m.pick("learning");
    typeName(m, "Half typed");
    m.beginRename("surf");
    EXPECT_EQ(m.editingID(), "surf");
    EXPECT_EQ(m.draftName(), "Surf");
    m.nameFieldFocusLost();  // the field's own report of the focus it lost
    EXPECT_EQ(intent().mode("learning")->name, "Learning");
    EXPECT_EQ(intent().mode("surf")->name, "Surf");

    turn();  // the field takes focus again, now for Surf
    EXPECT_TRUE(m.nameFieldFocused());
    m.setDraftName("Waves");
    m.nameFieldReturn();
    EXPECT_EQ(intent().mode("surf")->name, "Waves");
    EXPECT_EQ(intent().mode("learning")->name, "Learning");
}

TEST_F(Rename, BeginRenameOfTheSameFocusKeepsTheFieldItsOwn) {
    RulesModel& m = open();
    m.pick("learning");
    typeName(m, "Half typed");
    m.beginRename("learning");  // "Rename" from the same row's menu reloads the name
    EXPECT_EQ(m.draftName(), "Learning");
    turn();
    m.setDraftName("Study");
    m.nameFieldReturn();
    EXPECT_EQ(intent().mode("learning")->name, "Study");
}

TEST_F(Rename, AddingWhileTypingLeavesTheTypedFocusAlone) {
    RulesModel& m = open();
    typeName(m, "Unsaved");
    m.addFocus();
    m.nameFieldFocusLost();
    turn();
    EXPECT_EQ(intent().mode("work")->name, "Work");
    EXPECT_TRUE(m.nameFieldFocused());
    EXPECT_EQ(m.nameFieldText(), "New Focus");
}

TEST_F(Rename, DeletingTheFocusBeingRenamedWritesNothing) {
    RulesModel& m = open();
    m.pick("surf");
    typeName(m, "Gone soon");
    m.deleteFocus("surf");
    EXPECT_FALSE(m.nameFieldFocused());
    EXPECT_EQ(m.editingID(), "work");
    for (const auto& mode : intent().modes()) EXPECT_NE(mode.name, "Gone soon");
}

TEST_F(Rename, TheFocusRequestOutlivingThePaneDoesNothing) {
    open().beginRename("surf");
    open();  // the pane closed and opened again before the next turn
    turn();
    EXPECT_FALSE(model().nameFieldFocused());
}

TEST_F(Rename, SymbolMenu) {
    RulesModel& m = open();
    const auto items = m.iconMenu();
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(items[1].symbol, "moon.stars");
    EXPECT_EQ(items[1].title, "Deep focus");
    EXPECT_EQ(items.back().symbol, "tag");
    m.pick("learning");
    m.chooseIcon("moon.stars");
    EXPECT_EQ(intent().mode("learning")->icon, "moon.stars");
    EXPECT_EQ(m.focusRows()[2].glyph, "moon.stars");
    EXPECT_EQ(rulesChanged, 0);
}

}  // namespace
}  // namespace lumivex::rules
