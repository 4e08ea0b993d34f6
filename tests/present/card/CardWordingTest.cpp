#include <gtest/gtest.h>

#include <string>

#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/card/CardWording.h"

namespace lumivex::testing {
namespace {

using State = InterventionSurfaceState;
const std::string kEscapeHint = "Esc doesn\u2019t dismiss this \u2014 choose one of the options";

// Each card shows only its own words; the rest stay empty.
TEST(CardWordingTest, EachCardCarriesItsOwnWords) {
    CatalogLocalizer localizer;
    State::Choice practice{"Sports", std::nullopt, false, std::nullopt,
                           InterventionRunMode::rehearsal};
    ChoiceWording practiceChoice = ChoiceWording::of(practice, localizer);
    CardWording choice;
    choice.rehearsalMark = "Safe practice";
    choice.escapeHint = kEscapeHint;
    choice.targetName = "Sports";
    choice.choice = practiceChoice;
    choice.leave = "Leave it";
    choice.wrongCall = "Wrong call \u2014 don\u2019t ask about this";

    CardWording refused;
    refused.escapeHint = kEscapeHint;
    refused.entryTitle = "Ten minutes \u2014 then back to what?";
    refused.entrySpoken =
        "Continue intentionally with Sports. Ten minutes \u2014 then back to what?";
    refused.reasonExample = "e.g. back to the launch brief";
    refused.reasonName = "Reason for continuing";
    refused.refusalSpoken = "Reason required. Say what you'll do.";
    refused.continueLabel = "Continue for 10 minutes";
    refused.back = "Back";

    CardWording released;
    released.escapeHint = kEscapeHint;
    released.terminalSpoken = "Released. Back to what you meant to do.";
    released.done = "Done";

    struct Case {
        const char* name;
        State state;
        CardWording expected;
    };
    const Case cases[] = {
        {"practice choice", State{practice}, choice},
        {"refused reason",
         State{State::IntentEntry{"Sports", "Say what you'll do.", InterventionRunMode::live, 10}},
         refused},
        {"recovery", State{State::Recovery{"Released.", "Back to what you meant to do."}},
         released},
        {"completion", State{State::Completion{"Released.", "Back to what you meant to do."}},
         released},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CardWording::of(c.state, localizer), c.expected) << c.name;
    }
}

// The reason card spells out the usual lengths and counts the others; Continue counts them all,
// in the singular for one even though this localizer has no table loaded.
TEST(CardWordingTest, TheReasonCardSpellsTheUsualLengths) {
    CatalogLocalizer localizer;
    struct Case {
        std::int64_t minutes;
        const char* title;
        const char* continueLabel;
    };
    const Case cases[] = {
        {1, "One minute \u2014 then back to what?", "Continue for 1 minute"},
        {2, "Two minutes \u2014 then back to what?", "Continue for 2 minutes"},
        {5, "Five minutes \u2014 then back to what?", "Continue for 5 minutes"},
        {10, "Ten minutes \u2014 then back to what?", "Continue for 10 minutes"},
        {15, "15 minutes \u2014 then back to what?", "Continue for 15 minutes"},
    };
    for (const Case& c : cases) {
        const CardWording w = CardWording::of(
            State{State::IntentEntry{"Sports", std::nullopt, InterventionRunMode::live, c.minutes}},
            localizer);
        EXPECT_EQ(w.entryTitle, c.title) << c.minutes;
        EXPECT_EQ(w.continueLabel, c.continueLabel) << c.minutes;
        EXPECT_FALSE(w.refusalSpoken) << c.minutes;
        EXPECT_FALSE(w.rehearsalMark) << c.minutes;
    }
}

}  // namespace
}  // namespace lumivex::testing
