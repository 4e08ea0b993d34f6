#include "lumivex/platform/Signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumivex;

TEST(Published, ObservedThroughConstReferenceBeforeAndAfterTheChange) {
    Published<int> value(1);
    const Published<int>& view = value;
    std::vector<std::string> seen;
    auto before = view.subscribe([&](const int& next) {
        seen.push_back("will " + std::to_string(next) + " stored " + std::to_string(view.get()));
    });
    auto after = view.subscribeDidChange([&](const int& next) {
        seen.push_back("did " + std::to_string(next) + " stored " + std::to_string(view.get()));
    });

    value.set(2);
    EXPECT_FALSE(value.setIfChanged(2));
    EXPECT_TRUE(value.setIfChanged(3));
    after.reset();
    value.set(4);

    EXPECT_EQ(seen,
              (std::vector<std::string>{"will 2 stored 1", "did 2 stored 2", "will 3 stored 2",
                                        "did 3 stored 3", "will 4 stored 3"}));
}

TEST(Signal, ConstSubscribersAndUnsubscribeDuringEmit) {
    Signal<int> signal;
    const Signal<int>& view = signal;
    std::vector<int> seen;
    Subscription second;
    auto first = view.subscribe([&](const int& v) {
        seen.push_back(v);
        second.reset();  // the second observer is gone for this emit too
    });
    second = view.subscribe([&](const int& v) { seen.push_back(-v); });
    signal.emit(7);
    signal.emit(8);
    EXPECT_EQ(seen, (std::vector<int>{7, 8}));
    EXPECT_EQ(view.observerCount(), 1u);
}
