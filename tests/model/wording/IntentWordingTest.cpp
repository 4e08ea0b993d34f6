#include <gtest/gtest.h>

#include "lumivex/model/Intent.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Clock.h"

namespace lumivex {
namespace {

TEST(IntentWording, DisplayAndShortNames) {
    CatalogLocalizer english;
    const std::pair<const char*, const char*> shown[] = {
        {"Social Media", "Social Media"},
        {"Gambling", "Gambling"},
        {"Other", "Other"},
        {"Unknown category", "Unknown category"},
        {"Blocked site", "Flagged site"},
        {"Blocked app", "Flagged app"},
        {"example.com", "example.com"},
        {"", ""},
    };
    for (const auto& [label, text] : shown) EXPECT_EQ(Intent::displayName(label, english), text);

    EXPECT_EQ(Intent::shortName("Movies & TV", english), "video");
    EXPECT_EQ(Intent::shortName("Games & Gaming", english), "games");
    EXPECT_EQ(Intent::shortName("Other", english), std::nullopt);
    EXPECT_EQ(Intent::shortName("social", english), std::nullopt);

    CatalogLocalizer german("de_DE");
    german.add("Gambling", "Gl\xC3\xBC\x63ksspiel");
    german.add("Blocked site", "not used: the flagged label is looked up instead");
    german.add("Flagged site", "Markierte Website");
    german.add("social", "soziale Medien");
    EXPECT_EQ(Intent::displayName("Gambling", german), "Gl\xC3\xBC\x63ksspiel");
    EXPECT_EQ(Intent::displayName("Blocked site", german), "Markierte Website");
    EXPECT_EQ(Intent::shortName("Social Media", german), "soziale Medien");
}

TEST(IntentWording, ListsParagraphsAndCountWords) {
    CatalogLocalizer english("en_GB");
    CatalogLocalizer german("de_DE");
    EXPECT_EQ(Intent::andList({"social", "adult"}, english), "social and adult");
    EXPECT_EQ(Intent::andList({"a", "b", "c"}, CatalogLocalizer("en_US")), "a, b, and c");
    EXPECT_EQ(Intent::andList({"a", "b", "c"}, german), "a, b und c");
    EXPECT_EQ(Intent::andList({"a"}, german), "a");

    EXPECT_EQ(Intent::sentences({}, english), "");
    EXPECT_EQ(Intent::sentences({"One."}, english), "One.");
    EXPECT_EQ(Intent::sentences({"One.", "Two.", "Three."}, english), "One. Two. Three.");
    CatalogLocalizer japanese("ja_JP");
    japanese.add("%@ %@", "%@%@");
    EXPECT_EQ(Intent::sentences({"\xE4\xB8\x80\xE3\x80\x82", "\xE4\xBA\x8C\xE3\x80\x82"}, japanese),
              "\xE4\xB8\x80\xE3\x80\x82\xE4\xBA\x8C\xE3\x80\x82");

    const std::pair<std::int64_t, const char*> english_words[] = {
        {1, "one"}, {3, "three"}, {8, "eight"}, {0, "0"}, {9, "9"}, {-2, "-2"}, {100, "100"},
    };
    for (const auto& [n, word] : english_words) EXPECT_EQ(Intent::countWord(n, english), word);
    EXPECT_EQ(Intent::countWord(3, german), "3");
    EXPECT_EQ(Intent::countWord(3, CatalogLocalizer("fr_FR")), "3");
}

TEST(IntentWording, AlwaysOnLineOfTheStore) {
    MemoryDefaults defaults;
    VirtualClock clock;
    CatalogLocalizer english;
    defaults.set(Intent::Keys::ambientCategories, Json::array());
    Intent intent(defaults, clock, english);
    EXPECT_EQ(intent.alwaysOnLine(), "Always on \xC2\xB7 nothing chosen");
    intent.addAmbientDomain("example.com");
    intent.addAmbientApp("com.example.game", "Game");
    EXPECT_EQ(intent.alwaysOnLine(), "Always on \xC2\xB7 2 exact rules");
    intent.setAmbient("Gambling", true);
    EXPECT_EQ(intent.alwaysOnLine(), "Always on \xC2\xB7 Gambling");
}

}  // namespace
}  // namespace lumivex
