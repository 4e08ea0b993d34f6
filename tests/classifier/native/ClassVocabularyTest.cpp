// The native tier's classes against the category vocabulary: its classes are the categories it
// can tell, named as everywhere else, and the class for everything else.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "lumivex/classifier/NativeHead.h"
#include "lumivex/platform/text/CategoryNames.h"

namespace lumivex {
namespace {

TEST(NativeClasses, AreTheVocabularysCategoriesWithoutGamblingAndTheOtherClass) {
    std::set<std::string_view> expected(kCategoryVocabulary.begin(), kCategoryVocabulary.end());
    expected.erase(category::gambling);  // this tier has no Gambling class
    expected.insert(category::other);
    const std::set<std::string_view> classes(kNativeSupportedClasses.begin(),
                                             kNativeSupportedClasses.end());
    EXPECT_EQ(classes, expected);
    EXPECT_EQ(classes.size(), kNativeSupportedClasses.size());  // none twice
    // "Other" is a class and never a category; the exact-rule labels are neither.
    EXPECT_FALSE(isVocabularyCategory(category::other));
    EXPECT_FALSE(classes.contains(kBlockedSiteLabel));
    EXPECT_FALSE(classes.contains(kBlockedAppLabel));
}

}  // namespace
}  // namespace lumivex
