#include <gtest/gtest.h>

#include <string>

#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/text/Text.h"
#include "lumivex/present/door/DoorEntrances.h"
#include "lumivex/present/door/DoorWording.h"

namespace lumivex::testing {
namespace {

using Card = DoorPresenter::Card;
using Strip = DoorPresenter::TypedReason;

Card card(ContinueFriction friction, bool ruleSourced, std::optional<std::int64_t> held) {
    Card c;
    c.target = "Sports";
    c.headline = "Sports, again.";
    c.ruleSourced = ruleSourced;
    c.friction = friction;
    c.heldMinutes = held;
    return c;
}

// The card's words follow its Continue, its source, a running hold and the practice door: the
// Leave icon, the wrong-call wording, and the keyboard hint with Space for a held Continue.
TEST(DoorWordingTest, TheCardsWordsFollowItsState) {
    CatalogLocalizer l;
    struct Case {
        const char* name;
        Card card;
        bool practicing;
        std::string leave;
        Symbol leaveSymbol;
        std::optional<std::string> wrongCall;
        bool holdKeys;
        std::string hintSpoken;
    };
    const std::string wrong = "Wrong call \u2014 don\u2019t ask about this";
    const Case cases[] = {
        {"click", card(ContinueFriction::click, false, std::nullopt), false, "Leave it",
         Symbol::arrowUturnBackward, wrong, false, "Return or Esc \u2014 leave it"},
        {"held continue", card(ContinueFriction::hold, false, std::nullopt), false, "Leave it",
         Symbol::arrowUturnBackward, wrong, true,
         "Return or Esc \u2014 leave it. Hold Space \u2014 continue"},
        {"rule under a running hold", card(ContinueFriction::click, true, 4), false, "Okay",
         Symbol::checkmark, "This rule is wrong", false, "Return or Esc \u2014 okay"},
        {"practice", card(ContinueFriction::click, false, std::nullopt), true, "Leave it",
         Symbol::arrowUturnBackward, std::nullopt, false, "Return or Esc \u2014 leave it"},
    };
    for (const Case& c : cases) {
        const DoorWording w = DoorWording::of(c.card, c.practicing, c.leave, l);
        EXPECT_EQ(w.leave, c.leave) << c.name;
        EXPECT_EQ(w.leaveSymbol, c.leaveSymbol) << c.name;
        EXPECT_EQ(w.continueLabel, "Continue for 10 minutes") << c.name;
        EXPECT_EQ(w.wrongCall, c.wrongCall) << c.name;
        EXPECT_EQ(w.keysDo, "\u2014 " + text::lowercase(c.leave)) << c.name;
        EXPECT_EQ(w.holdKeys.has_value(), c.holdKeys) << c.name;
        EXPECT_EQ(w.hintSpoken, c.hintSpoken) << c.name;
        EXPECT_EQ(w.returnKey, "Return") << c.name;
        EXPECT_EQ(w.escapeKey, "Esc") << c.name;
        EXPECT_TRUE(w.stripTitle.empty()) << c.name;
    }
}

// The keyboard hint says what Return does with the keyboard where it is: where the door opens
// (Leave) Return leaves as Esc does; on another control it does what that control does; on the
// held Continue Return only shows how, and is left out.
TEST(DoorWordingTest, TheHintSaysWhatReturnDoesWhereTheKeyboardIs) {
    CatalogLocalizer l;
    struct Case {
        const char* name;
        Card card;
        DoorControl focus;
        bool returnLeaves;
        std::string returnDoes;
        std::string hintSpoken;
    };
    const Case cases[] = {
        {"Leave", card(ContinueFriction::click, false, std::nullopt), DoorControl::leave, true, "",
         "Return or Esc \u2014 leave it"},
        {"Continue", card(ContinueFriction::click, false, std::nullopt),
         DoorControl::continueButton, false, "\u2014 continue for 10 minutes",
         "Return \u2014 continue for 10 minutes. Esc \u2014 leave it"},
        {"the wrong call", card(ContinueFriction::hold, false, std::nullopt),
         DoorControl::wrongCall, false, "\u2014 wrong call",
         "Return \u2014 wrong call. Esc \u2014 leave it. Hold Space \u2014 continue"},
        {"a rule's wrong call", card(ContinueFriction::click, true, 4), DoorControl::wrongCall,
         false, "\u2014 this rule is wrong", "Return \u2014 this rule is wrong. Esc \u2014 okay"},
        {"the held Continue", card(ContinueFriction::hold, false, std::nullopt), DoorControl::hold,
         false, "", "Esc \u2014 leave it. Hold Space \u2014 continue"},
    };
    for (const Case& c : cases) {
        const DoorWording w =
            DoorWording::of(c.card, false, c.card.heldMinutes ? "Okay" : "Leave it", l, c.focus);
        EXPECT_EQ(w.returnLeaves, c.returnLeaves) << c.name;
        EXPECT_EQ(w.returnDoes, c.returnDoes) << c.name;
        EXPECT_EQ(w.hintSpoken, c.hintSpoken) << c.name;
    }
}

// The typed-reason strip speaks its target and length, and its refusal only when there is one.
TEST(DoorWordingTest, TheStripSpeaksItsTargetAndRefusal) {
    CatalogLocalizer l;
    Strip strip;
    strip.target = "Sports";
    strip.minutes = 10;
    DoorWording w = DoorWording::of(strip, false, "", l);
    EXPECT_EQ(w.stripTitle, "Continue for 10 minutes \u2014 then back to what?");
    EXPECT_EQ(w.stripSpoken,
              "Continue intentionally with Sports. Continue for 10 minutes \u2014 then back to "
              "what?");
    EXPECT_EQ(w.continueLabel, "Continue for 10 minutes");
    EXPECT_EQ(w.back, "Back");
    EXPECT_EQ(w.reasonExample, "e.g. back to the launch brief");
    EXPECT_EQ(w.reasonName, "Reason for continuing");
    EXPECT_EQ(w.refusalSpoken, std::nullopt);
    EXPECT_FALSE(w.wrongCall);
    EXPECT_TRUE(w.leave.empty());

    strip.validation = "Say what you\u2019ll go back to.";
    w = DoorWording::of(strip, false, "", l);
    EXPECT_EQ(w.refusalSpoken, "Reason required. Say what you\u2019ll go back to.");
    EXPECT_EQ(DoorWording::chip(7, l), "Back in 7s");
}

// One minute is said in the singular by a localizer with no table loaded, and by one whose table
// has its own forms; other counts keep the plural.
TEST(DoorWordingTest, OneMinuteIsSingularWithOrWithoutATable) {
    CatalogLocalizer plain;
    CatalogLocalizer german("de_DE");
    german.addPlural("Continue for %lld minutes",
                     {{"one", "%lld Minute weiter"}, {"other", "%lld Minuten weiter"}});
    struct Case {
        const Localizer& l;
        std::int64_t minutes;
        const char* continueLabel;
        const char* stripTitle;
        const char* stripSpoken;
    };
    const Case cases[] = {
        {plain, 1, "Continue for 1 minute", "Continue for 1 minute \u2014 then back to what?",
         "Continue intentionally with Sports. Continue for 1 minute \u2014 then back to what?"},
        {plain, 2, "Continue for 2 minutes", "Continue for 2 minutes \u2014 then back to what?",
         "Continue intentionally with Sports. Continue for 2 minutes \u2014 then back to what?"},
        {plain, 0, "Continue for 0 minutes", "Continue for 0 minutes \u2014 then back to what?",
         "Continue intentionally with Sports. Continue for 0 minutes \u2014 then back to what?"},
        {german, 1, "1 Minute weiter", "Continue for 1 minute \u2014 then back to what?",
         "Continue intentionally with Sports. Continue for 1 minute \u2014 then back to what?"},
        {german, 3, "3 Minuten weiter", "Continue for 3 minutes \u2014 then back to what?",
         "Continue intentionally with Sports. Continue for 3 minutes \u2014 then back to what?"},
    };
    for (const Case& c : cases) {
        Strip strip;
        strip.target = "Sports";
        strip.minutes = c.minutes;
        const DoorWording w = DoorWording::of(strip, false, "", c.l);
        EXPECT_EQ(w.continueLabel, c.continueLabel) << c.minutes;
        EXPECT_EQ(w.stripTitle, c.stripTitle) << c.minutes;
        EXPECT_EQ(w.stripSpoken, c.stripSpoken) << c.minutes;
        Card one = card(ContinueFriction::click, false, std::nullopt);
        one.grantMinutes = c.minutes;
        EXPECT_EQ(DoorWording::of(one, false, "Leave it", c.l).continueLabel, c.continueLabel);
    }
}

// The card's elements arrive one after another, each once, from the icon to the keyboard hint.
TEST(DoorEntrancesTest, ElementsArriveInTurnEachOnce) {
    using E = DoorEntrance::Element;
    const E order[] = {E::icon,       E::headline,  E::reason, E::answers,
                       E::disclosure, E::wrongCall, E::keyHint};
    ASSERT_EQ(std::size(order), kDoorEntrances.size());
    double previous = 0;
    for (std::size_t i = 0; i < kDoorEntrances.size(); ++i) {
        EXPECT_EQ(kDoorEntrances[i].element, order[i]) << i;
        EXPECT_EQ(&DoorEntrance::of(order[i]), &kDoorEntrances[i]) << i;
        EXPECT_GT(kDoorEntrances[i].at, previous) << i;
        previous = kDoorEntrances[i].at;
    }
    EXPECT_DOUBLE_EQ(kDoorEntrances.front().at, 0.76);
    EXPECT_DOUBLE_EQ(kDoorEntrances.back().at, 1.56);
    // The icon and the headline resolve; what follows condenses into place.
    EXPECT_EQ(DoorEntrance::of(E::headline).arrival, DoorEntrance::Arrival::resolve);
    EXPECT_EQ(DoorEntrance::of(E::reason).arrival, DoorEntrance::Arrival::condense);
}

}  // namespace
}  // namespace lumivex::testing
