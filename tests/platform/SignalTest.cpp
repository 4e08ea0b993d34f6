#include "lumivex/platform/loop/Signal.h"

#include <gtest/gtest.h>

#include <memory>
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

// An observer that subscribes another during an emit reaches it from the next emit; one that
// ends the signal itself (its owner goes) lets the emit finish without touching it again.
TEST(Signal, SubscribeDuringEmitAndTheSignalGoneDuringEmit) {
    Signal<int> signal;
    std::vector<int> seen;
    Subscription late;
    auto first = signal.subscribe([&](const int& v) {
        seen.push_back(v);
        if (!late) late = signal.subscribe([&](const int& w) { seen.push_back(-w); });
    });
    signal.emit(1);
    signal.emit(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, -2}));

    auto owned = std::make_unique<Signal<int>>();
    std::vector<int> calls;
    auto ender = owned->subscribe([&](const int& v) {
        calls.push_back(v);
        owned.reset();
    });
    auto after = owned->subscribe([&](const int& v) { calls.push_back(-v); });
    owned->emit(3);
    EXPECT_EQ(calls, (std::vector<int>{3, -3}));
    ender.reset();
    after.reset();
}
