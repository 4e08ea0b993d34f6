#include "lumivex/classifier/model/HeadResources.h"

#include <gtest/gtest.h>

#include "classifier/model/Fixtures.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex {
namespace {

using testing::fixturePath;

class HeadResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::installFixtures(fs); }
    HeadResourceLocations resources() const {
        return HeadResourceLocations::in(fs, fixturePath("resources"));
    }
    testing::TestMemoryFileSystem fs;
};

TEST_F(HeadResourcesTest, LoadsTheWholeHead) {
    const auto where = resources();
    ASSERT_TRUE(where.headArchive && where.fineLabels && where.coarseLabels &&
                where.coarseDirectory);
    const auto head = loadHeadResources(fs, where);
    ASSERT_TRUE(head);
    ASSERT_EQ(head->fineLabels.size(), 35u);
    EXPECT_EQ(head->fineLabels[34], "Fine 34");
    ASSERT_EQ(head->fineCoefficients.size(), 35u);
    const auto coef = modelfixtures::coefficients();
    for (std::size_t k = 0; k < 35; ++k) {
        ASSERT_EQ(head->fineCoefficients[k].size(), 768u);
        EXPECT_EQ(head->fineCoefficients[k][0], static_cast<double>(coef[k * 768]));
        EXPECT_EQ(head->fineCoefficients[k][767], static_cast<double>(coef[k * 768 + 767]));
    }
    const auto intercept = modelfixtures::intercept();
    EXPECT_EQ(head->fineIntercept, std::vector<double>(intercept.begin(), intercept.end()));
    EXPECT_EQ(head->coarseLabels.size(), 20u);
    ASSERT_TRUE(head->coarseEnsemble);
    EXPECT_EQ(head->coarseEnsemble->classCount(), 20);
}

TEST_F(HeadResourcesTest, AnyFaultLoadsNothing) {
    struct Case {
        const char* what;
        void (*breakIt)(HeadResourceLocations&);
    };
    const Case cases[] = {
        {"no head archive", [](auto& w) { w.headArchive.reset(); }},
        {"no fine labels", [](auto& w) { w.fineLabels.reset(); }},
        {"no coarse labels", [](auto& w) { w.coarseLabels.reset(); }},
        {"no coarse directory", [](auto& w) { w.coarseDirectory.reset(); }},
        {"archive not there", [](auto& w) { w.headArchive = "/nowhere/head.npz"; }},
        {"archive not a zip",
         [](auto& w) { w.headArchive = fixturePath("resources/labels.json"); }},
        {"empty archive",
         [](auto& w) { w.headArchive = fixturePath("broken/zip/empty-with-comment.zip"); }},
        {"no intercept",
         [](auto& w) { w.headArchive = fixturePath("broken/head/no-intercept.npz"); }},
        {"coefficients 35 x 767",
         [](auto& w) { w.headArchive = fixturePath("broken/head/coef-35x767.npz"); }},
        {"fewer values than the shape",
         [](auto& w) { w.headArchive = fixturePath("broken/head/coef-values-short.npz"); }},
        {"34 fine labels",
         [](auto& w) { w.fineLabels = fixturePath("broken/head/labels-34.json"); }},
        {"labels not strings",
         [](auto& w) { w.fineLabels = fixturePath("broken/head/labels-not-strings.json"); }},
        {"21 coarse labels",
         [](auto& w) { w.coarseLabels = fixturePath("broken/head/coarse-labels-21.json"); }},
        {"broken ensemble",
         [](auto& w) { w.coarseDirectory = fixturePath("broken/coarse-trees/mode-short"); }},
        {"more classes than coarse labels",
         [](auto& w) {
             w.coarseDirectory = fixturePath("broken/coarse-trees/classes-above-labels");
         }},
    };
    for (const auto& c : cases) {
        auto where = resources();
        c.breakIt(where);
        EXPECT_FALSE(loadHeadResources(fs, where)) << c.what;
    }
}

TEST_F(HeadResourcesTest, MissingFilesAreAbsentLocations) {
    fs.remove(fixturePath("resources/labels.json"));
    const auto where = resources();
    EXPECT_FALSE(where.fineLabels);
    EXPECT_TRUE(where.headArchive);
    EXPECT_EQ(where.coarseDirectory, fixturePath("resources/coarse-trees"));

    const auto nowhere = HeadResourceLocations::in(fs, "/no/resources");
    EXPECT_FALSE(nowhere.headArchive || nowhere.fineLabels || nowhere.coarseLabels ||
                 nowhere.coarseDirectory);
}

}  // namespace
}  // namespace lumivex
