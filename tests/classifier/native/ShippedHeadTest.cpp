#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "lumivex/classifier/NativeClassifier.h"
#include "lumivex/platform/Text.h"

namespace lumivex {
namespace {

// The tier as the app builds it: this platform's embedder and the head in resources/.
class ShippedHead : public testing::Test {
  protected:
    void SetUp() override {
        tier->start();
        ASSERT_FALSE(tier->failure()) << *tier->failure();
    }
    std::unique_ptr<NativeClassifier> tier = NativeClassifier::withDefaultProviders();
};

TEST_F(ShippedHead, LabelsOrdinaryTitlesOfEveryCategory) {
    struct Case {
        const char* text;
        const char* label;
    };
    const std::vector<Case> cases = {
        {"Live score: Harbor City vs Mill Valley, second half", "Sports"},
        {"League table and fixtures", "Sports"},
        {"Breaking news: parliament votes on the budget", "News & Media"},
        {"World news headlines", "News & Media"},
        {"Add to cart - running shoes, size 9", "Shopping"},
        {"Checkout - payment and delivery", "Shopping"},
        {"Watch Season 3 Episode 2 online", "Movies & TV"},
        {"Official movie trailer", "Movies & TV"},
        {"Boss fight walkthrough and patch notes", "Games & Gaming"},
        {"Ranked multiplayer season rewards", "Games & Gaming"},
        {"Notifications - 4 new likes on your post", "Social Media"},
        {"Followers and direct messages", "Social Media"},
        {"Free porn videos", "Adult"},
        {"Nude photos 18+", "Adult"},
        {"Quarterly report draft.docx", "Other"},
        {"Inbox - mail", "Other"},
        {"scores.example.com", "Sports"},
        {"shop.example.com", "Shopping"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto verdict = tier->classify(c.text);
        ASSERT_TRUE(verdict);
        EXPECT_EQ(verdict->label, c.label);
        EXPECT_GE(verdict->conf, 0.45);
        EXPECT_TRUE(verdict->confirmed);
    }
}

TEST_F(ShippedHead, KeepsItsAccuracyOnTheHeldOutExamples) {
    std::ifstream in(std::string(LUMIVEX_SOURCE_DIR) + "/tools/headtrainer/heldout.txt");
    ASSERT_TRUE(in);
    std::map<std::string, std::pair<int, int>> perClass;  // right, total
    std::string label, line;
    int right = 0, total = 0;
    while (std::getline(in, line)) {
        const std::string trimmed = text::trim(line);
        if (text::startsWith(trimmed, "## ")) {
            label = trimmed.substr(3);
            continue;
        }
        if (trimmed.empty() || trimmed[0] == '#') continue;
        const auto verdict = tier->classify(trimmed);
        const bool ok = verdict && verdict->label == label;
        perClass[label].first += ok;
        perClass[label].second += 1;
        right += ok;
        total += 1;
    }
    ASSERT_GT(total, 100);
    EXPECT_GE(right, total * 9 / 10);
    EXPECT_EQ(perClass.size(), kNativeSupportedClasses.size());
    for (const auto& [name, tally] : perClass) {
        SCOPED_TRACE(name);
        EXPECT_GE(tally.first * 4, tally.second * 3);
    }
}

TEST_F(ShippedHead, ReadsLongTextWindowByWindow) {
    std::string article;
    for (int i = 0; i < 12; ++i) {
        article +=
            "The striker scored twice as the home team won the league match, moving up the table "
            "before the cup final. ";
    }
    const auto verdict = tier->classify(article);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->label, "Sports");
    EXPECT_TRUE(verdict->confirmed);
}

}  // namespace
}  // namespace lumivex
