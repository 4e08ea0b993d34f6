#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/ui/platform/Observe.h"
#include "ui/UiTestSupport.h"

namespace lumivex {
namespace {

class Observe : public ::testing::Test {
  protected:
    void SetUp() override { ui::test::application(); }
    ManualLoop loop;
};

TEST_F(Observe, DeliversTheCurrentValueAtOnceAndTheLatestOfABurstOnTheLoop) {
    Published<std::string> title{"first"};
    const Published<std::string>& readOnly = title;  // views get the engine's values read-only
    QWidget widget;
    std::vector<std::string> seen;
    ui::observe(&widget, loop, readOnly, [&](const std::string& v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<std::string>{"first"}));

    title.set("second");
    title.set("third");
    EXPECT_EQ(seen.size(), 1u) << "changes reach the widget on the loop, not inside set()";
    loop.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(title.get(), "third");

    title.set("fourth");
    loop.runUntilIdle();
    EXPECT_EQ(seen.back(), "fourth");
}

TEST_F(Observe, NothingReachesAWidgetThatIsGone) {
    Published<int> value{1};
    int calls = 0;
    auto widget = std::make_unique<QWidget>();
    ui::observe(widget.get(), loop, value, [&](const int&) { ++calls; });
    value.set(2);    // delivery is queued…
    widget.reset();  // …and the widget goes before the loop runs
    loop.runUntilIdle();
    value.set(3);
    loop.runUntilIdle();
    EXPECT_EQ(calls, 1);
}

TEST_F(Observe, DeletingTheObservationStopsIt) {
    Published<int> value{1};
    QWidget widget;
    std::vector<int> seen;
    auto* observation = ui::observe(&widget, loop, value, [&](const int& v) { seen.push_back(v); });
    delete observation;
    value.set(2);
    loop.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<int>{1}));
}

TEST_F(Observe, APresentersChangeSignalRefreshesOncePerBurst) {
    Signal<Change> changed;
    const Signal<Change>& readOnly = changed;
    QWidget widget;
    int refreshes = 0;
    ui::observeChanges(&widget, loop, readOnly, [&] { ++refreshes; });
    changed.emit(Change::state);
    changed.emit(Change::state);
    changed.emit(Change::state);
    EXPECT_EQ(refreshes, 0);
    loop.runUntilIdle();
    EXPECT_EQ(refreshes, 1);
    changed.emit(Change::motion);
    changed.emit(Change::clock);
    loop.runUntilIdle();
    EXPECT_EQ(refreshes, 1) << "frames and ticks are for direct subscribers";
    changed.emit(Change::state);
    loop.runUntilIdle();
    EXPECT_EQ(refreshes, 2);
}

}  // namespace
}  // namespace lumivex
