#include <gtest/gtest.h>

#include "lumivex/model/Intent.h"
#include "lumivex/present/launcher/ModeListing.h"
#include "lumivex/present/launcher/ModeWording.h"
#include "tests/present/launcher/LauncherFixture.h"

namespace lumivex::launcher {
namespace {

using testing::modeNamed;

TEST(ModeWording, ContractSummaryAndCountForZeroToFiveCategories) {
    const CatalogLocalizer en;
    const ModeWording::CategorySet none;
    // The categories are given out of vocabulary order; the names follow the vocabulary.
    const std::vector<std::string> all = {"Sports", "Adult", "Social Media", "Shopping",
                                          "Movies & TV"};
    struct Case {
        std::size_t count;
        std::string contract;
        std::string summary;
        std::string countFirst;
        std::string countOther;
    };
    const std::vector<Case> cases = {
        {0, "Nothing interrupts yet \xE2\x80\x94 pick categories in Rules.",
         "Nothing interrupts yet \xE2\x80\x94 pick categories in Rules.", "nothing yet",
         "nothing yet"},
        {1, "Interrupts sports", "Interrupts sports", "sports only", "sports only"},
        {2, "Interrupts sports and adult", "Interrupts sports \xC2\xB7 adult", "two categories",
         "two"},
        {3, "Interrupts social, sports, adult", "Interrupts social \xC2\xB7 sports \xC2\xB7 adult",
         "three categories", "three"},
        {4, "Interrupts social, shopping, sports +1",
         "Interrupts social \xC2\xB7 shopping \xC2\xB7 sports \xC2\xB7 adult", "four categories",
         "four"},
        {5, "Interrupts social, video, shopping +2",
         "Interrupts social \xC2\xB7 video \xC2\xB7 shopping \xC2\xB7 sports \xC2\xB7 adult",
         "five categories", "five"},
    };
    for (const auto& c : cases) {
        const auto mode = modeNamed("m", {all.begin(), all.begin() + c.count});
        EXPECT_EQ(ModeWording::contract(mode, none, en), c.contract) << c.count;
        EXPECT_EQ(ModeWording::summary(mode, none, en), c.summary) << c.count;
        EXPECT_EQ(ModeWording::categoryCount(mode, none, true, en), c.countFirst) << c.count;
        EXPECT_EQ(ModeWording::categoryCount(mode, none, false, en), c.countOther) << c.count;
    }
}

TEST(ModeWording, AlwaysOnCategoriesCountEvenWhenTheModeTurnsThemOff) {
    const CatalogLocalizer en;
    auto mode = modeNamed("m");
    mode.policies.emplace("Adult", CategoryPolicy::off);
    const ModeWording::CategorySet floor = {"Adult"};
    EXPECT_EQ(ModeWording::contract(mode, floor, en), "Interrupts adult");
    EXPECT_EQ(ModeWording::categoryCount(mode, floor, true, en), "adult only");
    // A floor category the mode also interrupts is named once.
    mode.policies["Adult"] = CategoryPolicy::interrupt;
    EXPECT_EQ(ModeWording::interruptedShortNames(mode, floor, en),
              std::vector<std::string>{"adult"});
}

TEST(ModeWording, CountsInOtherLanguagesAreDigits) {
    const CatalogLocalizer de("de_DE");
    const auto mode = modeNamed("m", {"Adult", "Gambling", "Sports"});
    EXPECT_EQ(ModeWording::categoryCount(mode, {}, false, de), "3");
}

std::vector<std::string> ids(const std::vector<GuardMode>& modes) {
    std::vector<std::string> out;
    for (const auto& m : modes) out.push_back(m.id);
    return out;
}

TEST(ModeListing, FourOthersShowWholeFromFiveThreeRowsAndAMoreMenu) {
    struct Case {
        std::size_t others;
        std::size_t visible;
        std::size_t hidden;
    };
    for (const auto& c : std::vector<Case>{{0, 0, 0}, {1, 1, 0}, {4, 4, 0}, {5, 3, 2}, {7, 3, 4}}) {
        std::vector<GuardMode> modes = {modeNamed("active")};
        for (std::size_t i = 0; i < c.others; ++i)
            modes.push_back(modeNamed("m" + std::to_string(i)));
        const auto listing = ModeListing::of(modes, "active");
        EXPECT_EQ(listing.visible.size(), c.visible) << c.others;
        EXPECT_EQ(listing.hidden.size(), c.hidden) << c.others;
        if (c.others >= 5) {
            EXPECT_EQ(listing.visible.front().id, "m0");
            EXPECT_EQ(listing.hidden.front().id, "m3");
            EXPECT_EQ(listing.hidden.back().id, "m" + std::to_string(c.others - 1));
        }
    }
}

using RecentOrder = testing::LauncherTest;

TEST_F(RecentOrder, PutsLaterUseFirstAndKeepsListOrderOtherwise) {
    const Date t = Date::fromReference(700'000'000);
    useModes({modeNamed("never-a"), modeNamed("old", {}, {}, t), modeNamed("never-b"),
              modeNamed("tie-1", {}, {}, t + 60), modeNamed("new", {}, {}, t + 120),
              modeNamed("tie-2", {}, {}, t + 60)},
             "never-a");
    EXPECT_EQ(ids(intent().recentModes()),
              (std::vector<std::string>{"new", "tie-1", "tie-2", "old", "never-a", "never-b"}));
    // The selected mode leaves the list; the rest keep recent order.
    EXPECT_EQ(ids(model().listing().visible), (std::vector<std::string>{"new", "tie-1", "tie-2"}));
    EXPECT_EQ(ids(model().listing().hidden), (std::vector<std::string>{"old", "never-b"}));
    EXPECT_EQ(model().moreLabel(), "2 more\xE2\x80\xA6");
}

}  // namespace
}  // namespace lumivex::launcher
