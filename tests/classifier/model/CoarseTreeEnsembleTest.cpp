#include "lumivex/classifier/model/CoarseTreeEnsemble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "classifier/model/Fixtures.h"

namespace lumivex {
namespace {

using Arrays = CoarseTreeEnsemble::Arrays;

class EnsembleLoadTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::installFixtures(fs); }
    std::optional<CoarseTreeEnsemble> load(const std::string& relative) {
        return CoarseTreeEnsemble::load(fs, testing::fixturePath(relative));
    }
    MemoryFileSystem fs;
};

TEST_F(EnsembleLoadTest, LoadsTheResourceDirectory) {
    const auto e = load("resources/coarse-trees");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->classCount(), 20);
    EXPECT_EQ(e->featureCount(), 778);
    EXPECT_EQ(e->treeCount(), 61u);
    const auto p = e->probabilities(std::vector<float>(778, 0.25f));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->size(), 20u);
    double sum = 0;
    for (const double v : *p) sum += v;
    EXPECT_NEAR(sum, 1.0, 1e-12);
}

TEST_F(EnsembleLoadTest, ManifestAndArrayVariants) {
    struct Case {
        const char* name;
        bool loads;
    };
    const Case cases[] = {
        {"manifest-list", false},          {"manifest-empty", false},
        {"class-count-fraction", false},   {"class-count-text", false},
        {"class-count-huge", false},       {"class-count-negative", false},
        {"class-count-whole-float", true}, {"mode-short", false},
        {"tree-lists-differ", true},       {"feature-out-of-range", false},
        {"child-out-of-range", false},     {"class-out-of-range", false},
        {"root-out-of-range", false},      {"missing-leaf-values", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load(std::string("broken/coarse-trees/") + c.name).has_value(), c.loads)
            << c.name;
    }
    EXPECT_FALSE(load("nowhere"));
}

// A chain of `depth` less-or-equal decisions on feature 0 (threshold 1, so 0 goes left each
// time) that ends on a leaf worth 1 for class 0.
Arrays chain(int depth) {
    Arrays a;
    a.classCount = 2;
    a.featureCount = 1;
    for (int i = 0; i < depth; ++i) {
        a.feature.push_back(0);
        a.threshold.push_back(1);
        a.left.push_back(i + 1);
        a.right.push_back(-1);
        a.mode.push_back(1);
        a.leafValue.push_back(0);
    }
    a.feature.push_back(-2);
    a.threshold.push_back(0);
    a.left.push_back(-1);
    a.right.push_back(-1);
    a.mode.push_back(0);
    a.leafValue.push_back(1);
    a.root = {0};
    a.treeClass = {0};
    return a;
}

double classZero(const CoarseTreeEnsemble& e, std::vector<float> x) {
    const auto p = e.probabilities(x);
    EXPECT_TRUE(p);
    return p ? (*p)[0] : NAN;
}

const double leafOfOne = std::exp(1.0) / (std::exp(1.0) + 1.0);

TEST(CoarseTreeWalk, SixtyFourDecisionsAtMost) {
    const auto at64 = CoarseTreeEnsemble::fromArrays(chain(64));
    const auto at65 = CoarseTreeEnsemble::fromArrays(chain(65));
    ASSERT_TRUE(at64 && at65);
    EXPECT_DOUBLE_EQ(classZero(*at64, {0}), leafOfOne);
    EXPECT_DOUBLE_EQ(classZero(*at65, {0}), 0.5);
}

TEST(CoarseTreeWalk, SplitsAndNaN) {
    // One split on feature 0 at 0.5: the left leaf adds 1 to class 0, the right leaf -1.
    const auto split = [](std::uint8_t mode) {
        Arrays a;
        a.classCount = 2;
        a.featureCount = 1;
        a.feature = {0, -2, -2};
        a.threshold = {0.5f, 0, 0};
        a.left = {1, -1, -1};
        a.right = {2, -1, -1};
        a.mode = {mode, 0, 0};
        a.leafValue = {0, 1, -1};
        a.root = {0};
        a.treeClass = {0};
        return *CoarseTreeEnsemble::fromArrays(a);
    };
    const float th = 0.5f;
    const float above = std::nextafter(th, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const double wentLeft = std::exp(1.0) / (std::exp(1.0) + 1.0);
    const double wentRight = std::exp(-1.0) / (std::exp(-1.0) + 1.0);
    EXPECT_DOUBLE_EQ(classZero(split(2), {th}), wentLeft);      // equality: v = th goes left
    EXPECT_DOUBLE_EQ(classZero(split(2), {above}), wentRight);  // a hair above goes right
    EXPECT_DOUBLE_EQ(classZero(split(2), {0.0f}), wentRight);   // below is not equal either
    EXPECT_DOUBLE_EQ(classZero(split(7), {th}), wentLeft);      // any mode but 0 and 1 is equality
    EXPECT_DOUBLE_EQ(classZero(split(1), {th}), wentLeft);      // less-or-equal: v = th goes left
    EXPECT_DOUBLE_EQ(classZero(split(1), {0.0f}), wentLeft);
    EXPECT_DOUBLE_EQ(classZero(split(1), {above}), wentRight);
    EXPECT_DOUBLE_EQ(classZero(split(1), {nan}), wentRight);  // NaN always goes right
    EXPECT_DOUBLE_EQ(classZero(split(2), {nan}), wentRight);
}

TEST(CoarseTreeWalk, TreesThatAddNothing) {
    Arrays a = chain(1);
    a.root = {-1, 0};
    a.treeClass = {1};  // the skipped first tree needs no class; the second has none
    EXPECT_FALSE(CoarseTreeEnsemble::fromArrays(a));
    a.treeClass = {1, 0};
    const auto e = CoarseTreeEnsemble::fromArrays(a);
    ASSERT_TRUE(e);
    EXPECT_DOUBLE_EQ(classZero(*e, {0}), leafOfOne);  // the root of -1 added nothing to class 1
    EXPECT_DOUBLE_EQ(classZero(*e, {5}), 0.5);        // a negative child ends the walk: nothing
}

TEST(CoarseTreeScoring, SoftmaxEdges) {
    Arrays a;
    a.classCount = 4;
    a.featureCount = 3;
    const auto e = CoarseTreeEnsemble::fromArrays(a);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->probabilities(std::vector<float>{1, 2, 3}),
              (std::vector<double>{0.25, 0.25, 0.25, 0.25}));
    EXPECT_FALSE(e->probabilities(std::vector<float>{1, 2}));  // one value short
    EXPECT_TRUE(e->probabilities(std::vector<float>{1, 2, 3, 4}));

    a.classCount = 0;
    EXPECT_FALSE(CoarseTreeEnsemble::fromArrays(a)->probabilities(std::vector<float>{1, 2, 3}));

    // A leaf worth infinity or NaN makes the softmax degenerate.
    for (const float leaf :
         {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        Arrays b = chain(0);
        b.leafValue = {leaf};
        EXPECT_FALSE(CoarseTreeEnsemble::fromArrays(b)->probabilities(std::vector<float>{0}))
            << leaf;
    }
}

TEST(CoarseTreeLoad, IndexRangesAreCheckedOnce) {
    struct Case {
        const char* what;
        void (*breakIt)(Arrays&);
    };
    const Case cases[] = {
        {"negative feature", [](Arrays& a) { a.feature[0] = -1; }},
        {"feature at the count", [](Arrays& a) { a.feature[0] = 1; }},
        {"child past the nodes", [](Arrays& a) { a.left[0] = 2; }},
        {"root past the nodes", [](Arrays& a) { a.root[0] = 2; }},
        {"class at the count", [](Arrays& a) { a.treeClass[0] = 2; }},
        {"negative class", [](Arrays& a) { a.treeClass[0] = -1; }},
        {"no class for a tree", [](Arrays& a) { a.treeClass.clear(); }},
        {"negative feature count", [](Arrays& a) { a.featureCount = -1; }},
        {"class count too large",
         [](Arrays& a) { a.classCount = CoarseTreeEnsemble::maxClassCount + 1; }},
        {"threshold list short", [](Arrays& a) { a.threshold.pop_back(); }},
    };
    ASSERT_TRUE(CoarseTreeEnsemble::fromArrays(chain(1)));
    for (const auto& c : cases) {
        Arrays a = chain(1);
        c.breakIt(a);
        EXPECT_FALSE(CoarseTreeEnsemble::fromArrays(a)) << c.what;
    }
    // Leaves carry no feature or children worth checking.
    Arrays a = chain(1);
    a.feature[1] = -2;
    a.left[1] = 1'000'000;
    EXPECT_TRUE(CoarseTreeEnsemble::fromArrays(a));
}

}  // namespace
}  // namespace lumivex
