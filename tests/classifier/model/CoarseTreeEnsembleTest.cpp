#include "lumivex/classifier/model/CoarseTreeEnsemble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "classifier/model/Fixtures.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex {
namespace {

using Arrays = CoarseTreeEnsemble::Arrays;

class EnsembleLoadTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::installFixtures(fs); }
    std::optional<CoarseTreeEnsemble> load(const std::string& relative) {
        return CoarseTreeEnsemble::load(fs, testing::fixturePath(relative));
    }
    testing::TestMemoryFileSystem fs;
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
        {"child-out-of-range", true},      {"class-out-of-range", false},
        {"root-out-of-range", true},       {"missing-leaf-values", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load(std::string("broken/coarse-trees/") + c.name).has_value(), c.loads)
            << c.name;
    }
    EXPECT_FALSE(load("nowhere"));
}

TEST_F(EnsembleLoadTest, ARootPastTheNodesSkipsOnlyItsTree) {
    const auto pastTheEnd = load("broken/coarse-trees/root-out-of-range");
    auto skipped = modelfixtures::standardEnsemble();
    skipped.root[0] = -1;
    const auto expected = CoarseTreeEnsemble::fromArrays(skipped);
    const auto whole = load("resources/coarse-trees");
    ASSERT_TRUE(pastTheEnd && expected && whole);
    const std::vector<float> x(778, 0.25f);
    EXPECT_EQ(pastTheEnd->probabilities(x), expected->probabilities(x));
    EXPECT_NE(pastTheEnd->probabilities(x), whole->probabilities(x));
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

    // A root past the nodes skips its tree (its class is never read); a child past the nodes
    // ends the walk that goes there.
    a.root = {2, 0, std::numeric_limits<std::int32_t>::max()};
    a.treeClass = {-7, 0};
    const auto pastRoots = CoarseTreeEnsemble::fromArrays(a);
    ASSERT_TRUE(pastRoots);
    EXPECT_DOUBLE_EQ(classZero(*pastRoots, {0}), leafOfOne);
    a = chain(1);
    a.left[0] = 2;
    const auto pastChild = CoarseTreeEnsemble::fromArrays(a);
    ASSERT_TRUE(pastChild);
    EXPECT_DOUBLE_EQ(classZero(*pastChild, {0}), 0.5);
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

// The same ensemble with its nodes stored in the opposite order (children before parents).
Arrays reversed(Arrays a) {
    const auto n = static_cast<std::int32_t>(a.feature.size());
    const auto flip = [n](std::int32_t& node) {
        if (node >= 0 && node < n) node = n - 1 - node;
    };
    for (auto& node : a.left) flip(node);
    for (auto& node : a.right) flip(node);
    for (auto& node : a.root) flip(node);
    std::reverse(a.feature.begin(), a.feature.end());
    std::reverse(a.threshold.begin(), a.threshold.end());
    std::reverse(a.left.begin(), a.left.end());
    std::reverse(a.right.begin(), a.right.end());
    std::reverse(a.mode.begin(), a.mode.end());
    std::reverse(a.leafValue.begin(), a.leafValue.end());
    return a;
}

// An inner node after the chain's leaf, on feature -1.
void appendBadInnerNode(Arrays& a) {
    a.feature.push_back(-1);
    a.threshold.push_back(0);
    a.left.push_back(-1);
    a.right.push_back(-1);
    a.mode.push_back(1);
    a.leafValue.push_back(0);
}

TEST(CoarseTreeLoad, RefusesOnlyWhatAWalkWouldReadOutOfRange) {
    struct Case {
        const char* what;
        int depth;  // of the chain the case starts from
        bool loads;
        void (*change)(Arrays&);
    };
    const Case cases[] = {
        {"negative feature", 1, false, [](Arrays& a) { a.feature[0] = -1; }},
        {"feature at the count", 1, false, [](Arrays& a) { a.feature[0] = 1; }},
        {"class at the count", 1, false, [](Arrays& a) { a.treeClass[0] = 2; }},
        {"negative class", 1, false, [](Arrays& a) { a.treeClass[0] = -1; }},
        {"no class for a tree", 1, false, [](Arrays& a) { a.treeClass.clear(); }},
        {"negative feature count", 1, false, [](Arrays& a) { a.featureCount = -1; }},
        {"class count too large", 1, false,
         [](Arrays& a) { a.classCount = CoarseTreeEnsemble::maxClassCount + 1; }},
        {"threshold list short", 1, false, [](Arrays& a) { a.threshold.pop_back(); }},
        {"bad feature on the right-hand path", 1, false,
         [](Arrays& a) {
             appendBadInnerNode(a);
             a.right[0] = 2;
         }},
        {"bad feature at the 64th decision", 64, false, [](Arrays& a) { a.feature[63] = -1; }},
        {"a leaf at the 64th decision needs a class", 64, false,
         [](Arrays& a) { a.treeClass.clear(); }},
        {"root past the nodes", 1, true, [](Arrays& a) { a.root[0] = 2; }},
        {"child past the nodes", 1, true, [](Arrays& a) { a.left[0] = 2; }},
        {"leaves carry no feature or children worth checking", 1, true,
         [](Arrays& a) { a.left[1] = 1'000'000; }},
        {"bad feature on a node no walk reaches", 1, true,
         [](Arrays& a) { appendBadInnerNode(a); }},
        {"bad feature past the 64th decision", 65, true,
         [](Arrays& a) {
             a.feature[64] = -1;
             a.treeClass.clear();  // the walk never ends on a leaf, so no class is read
         }},
        {"a tree that never ends on a leaf needs no class", 1, true,
         [](Arrays& a) {
             a.left[0] = -1;
             a.treeClass.clear();
         }},
    };
    ASSERT_TRUE(CoarseTreeEnsemble::fromArrays(chain(1)));
    for (const auto& c : cases) {
        Arrays a = chain(c.depth);
        c.change(a);
        EXPECT_EQ(CoarseTreeEnsemble::fromArrays(a).has_value(), c.loads) << c.what;
        // Reach is found whatever order the nodes are stored in.
        EXPECT_EQ(CoarseTreeEnsemble::fromArrays(reversed(a)).has_value(), c.loads)
            << c.what << ", nodes reversed";
    }
}

}  // namespace
}  // namespace lumivex
