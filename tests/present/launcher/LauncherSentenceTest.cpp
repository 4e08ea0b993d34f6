#include <gtest/gtest.h>

#include <limits>

#include "lumivex/model/Intent.h"
#include "tests/present/launcher/LauncherFixture.h"

namespace lumivex::launcher::testing {
namespace {

// The sentence of the launcher over its two modes.
class LauncherSentenceTest : public TwoModesLauncherTest {
  protected:
    LauncherSentence& sentence() { return model().sentence(); }
};

TEST_F(LauncherSentenceTest, SentenceAndLengthLine) {
    using Piece = LauncherSentence::Piece;
    EXPECT_EQ(sentence().pieces(), (std::vector<Piece>{{LauncherNumber::rounds, ""},
                                                       {std::nullopt, " \xC3\x97 "},
                                                       {LauncherNumber::work, ""},
                                                       {std::nullopt, " min, "},
                                                       {LauncherNumber::rest, ""},
                                                       {std::nullopt, " min rest"}}));
    EXPECT_EQ(sentence().total(), 115);
    EXPECT_EQ(sentence().lengthLine(),
              "1 h 55 m \xC2\xB7 until " + localizer.shortTime(loop.now() + 115 * 60, calendar));
    EXPECT_EQ(sentence().hint(), "Type a number, or drag it sideways.");
    sentence().beginEditing(LauncherNumber::rest);
    EXPECT_EQ(sentence().hint(), "Return keeps it. Esc puts it back.");

    intent().selectMode("long", loop.now());
    EXPECT_EQ(sentence().pieces().size(), 4u);
    EXPECT_EQ(sentence().pieces().back().words, " min");
    EXPECT_EQ(sentence().structure().rounds, 1);
    EXPECT_TRUE(sentence().lengthLine().starts_with("45 m \xC2\xB7 until "));
}

TEST_F(LauncherSentenceTest, TypingCommitsSnappedWholeNumbersAndIgnoresTheRest) {
    struct Case {
        LauncherNumber number;
        std::string typed;
        std::int64_t value;
    };
    for (const auto& c : std::vector<Case>{{LauncherNumber::work, "7", 5},
                                           {LauncherNumber::work, " 15 ", 15},
                                           {LauncherNumber::work, "+20", 20},
                                           {LauncherNumber::work, "12.5", 20},
                                           {LauncherNumber::work, "1 5", 20},
                                           {LauncherNumber::work, "", 20},
                                           {LauncherNumber::work, "-9223372036854775808", 5},
                                           {LauncherNumber::rest, "-5", 0},
                                           {LauncherNumber::rounds, "13", 12},
                                           {LauncherNumber::rounds, "0", 1}}) {
        sentence().beginEditing(c.number);
        sentence().setDraft(c.typed);
        sentence().commitDraft();
        EXPECT_EQ(sentence().editing(), std::nullopt);
        EXPECT_EQ(sentence().value(c.number), c.value) << c.typed;
    }
}

TEST_F(LauncherSentenceTest, StartingAnotherNumberKeepsWhatWasTyped) {
    sentence().beginEditing(LauncherNumber::work);
    EXPECT_EQ(sentence().draft(), "25");
    sentence().setDraft("40");
    sentence().beginEditing(LauncherNumber::rest);
    EXPECT_EQ(sentence().value(LauncherNumber::work), 40);
    EXPECT_EQ(sentence().editing(), LauncherNumber::rest);
    EXPECT_EQ(sentence().draft(), "5");
    // Leaving the field keeps the typed value; a focus loss of another number does nothing.
    sentence().setDraft("10");
    sentence().draftFocusLost(LauncherNumber::work);
    EXPECT_EQ(sentence().editing(), LauncherNumber::rest);
    sentence().draftFocusLost(LauncherNumber::rest);
    EXPECT_EQ(sentence().value(LauncherNumber::rest), 10);
    // Closing the launcher drops what is being typed.
    model().openLauncher();
    sentence().beginEditing(LauncherNumber::rounds);
    sentence().setDraft("9");
    model().closeLauncher(true);
    EXPECT_EQ(sentence().editing(), std::nullopt);
    EXPECT_EQ(sentence().value(LauncherNumber::rounds), 4);
}

TEST_F(LauncherSentenceTest, DragsStepFromWhereTheyBeganAndStopAtTheEnds) {
    sentence().scrub(LauncherNumber::work, 7);
    EXPECT_EQ(sentence().value(LauncherNumber::work), 25);
    EXPECT_TRUE(sentence().isLit(LauncherNumber::work));
    sentence().scrub(LauncherNumber::work, 8);
    EXPECT_EQ(sentence().value(LauncherNumber::work), 30);
    sentence().scrub(LauncherNumber::work, 8 * 100);
    EXPECT_EQ(sentence().value(LauncherNumber::work), 120);
    sentence().scrub(LauncherNumber::work, -8);
    EXPECT_EQ(sentence().value(LauncherNumber::work), 20);
    sentence().endScrub();
    EXPECT_FALSE(sentence().isLit(LauncherNumber::work));
    // The next drag begins from the new value.
    sentence().scrub(LauncherNumber::work, 8);
    EXPECT_EQ(sentence().value(LauncherNumber::work), 25);
}

TEST_F(LauncherSentenceTest, StepsAtTheEndsWriteNothing) {
    for (int i = 0; i < 10; ++i) sentence().stepNumber(LauncherNumber::rounds, 1);
    EXPECT_EQ(sentence().value(LauncherNumber::rounds), 12);
    int writes = 0;
    auto watch = defaults.onChange(std::string(Intent::Keys::guardModes), [&] { ++writes; });
    sentence().stepNumber(LauncherNumber::rounds, 1);
    EXPECT_EQ(writes, 0);
    sentence().stepNumber(LauncherNumber::rounds, -1);
    EXPECT_EQ(sentence().value(LauncherNumber::rounds), 11);
    EXPECT_EQ(writes, 1);
}

TEST_F(LauncherSentenceTest, StoredValuesAtTheLimitsStepWithoutOverflow) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    useModes({modeNamed("odd", {}, {kMax, kMax, kMax, false})}, "odd");
    sentence().stepNumber(LauncherNumber::work, 1);
    EXPECT_EQ(sentence().value(LauncherNumber::work), 120);
    sentence().scrub(LauncherNumber::rest, 80);
    EXPECT_EQ(sentence().value(LauncherNumber::rest), 30);
}

}  // namespace
}  // namespace lumivex::launcher::testing
