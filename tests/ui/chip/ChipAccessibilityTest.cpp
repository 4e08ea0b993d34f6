// The countdown chip as assistive technology meets it: one element named by what it shows, with
// the hover button's choices as named actions during a rest and at a block's edge.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>

#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/chip/FocusChipController.h"
#include "lumivex/ui/chip/FocusChipPanel.h"
#include "ui/UiTestSupport.h"

namespace lumivex::testing {
namespace {

constexpr double kNow = 1'800'000'000;

class ChipAccessibility : public ::testing::Test {
  protected:
    ChipAccessibility() { ui::test::application(); }

    void show(FocusChipInterval interval) {
        FocusChipSnapshot snapshot{Date::fromUnix(kNow), interval, 2, 4};
        chip.show(snapshot, std::nullopt, ChipScreen{Rect{0, 0, 1440, 900}, Rect{627, 0, 185, 32}},
                  "Rest 5 min",
                  FocusChipController::Actions{[this] { ++activated; }, [this] { ++skipped; },
                                               [this] { ++chose; }});
        // Past the announcement of the new interval.
        loop.advance(3);
        ui::test::processEvents();
    }
    QAccessibleInterface* ax() const {
        return panel ? QAccessible::queryAccessibleInterface(panel) : nullptr;
    }
    QStringList actions() const { return ax()->actionInterface()->actionNames(); }

    ManualLoop loop{Date::fromUnix(kNow)};
    CatalogLocalizer localizer;
    MemoryLog log;
    ui::chip::FocusChipPanel* panel = nullptr;
    FocusChipController chip{
        loop, localizer, log,
        [this](FocusChipController& c, const ChipPlacement& placement, double band) {
            auto made = std::make_unique<ui::chip::FocusChipPanel>(c, loop, placement, band);
            panel = made.get();
            return made;
        }};
    int activated = 0, skipped = 0, chose = 0;
};

TEST_F(ChipAccessibility, NamedActionsFollowTheInterval) {
    struct Case {
        const char* what;
        FocusChipInterval interval;
        QStringList actions;
    };
    const Case cases[] = {
        {"work", FocusChipInterval::work(Date::fromUnix(kNow + 1500)), {"Press"}},
        {"rest", FocusChipInterval::rest(Date::fromUnix(kNow + 300)), {"Press", "Skip rest"}},
        {"waiting", FocusChipInterval::waiting(), {"Press", "Rest 5 min"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.interval);
        ASSERT_TRUE(panel);
        ASSERT_TRUE(ax());
        QStringList names = actions();
        // Qt names the default action by its own word; it is the press.
        if (!names.isEmpty() && names.front() == QAccessibleActionInterface::pressAction())
            names.front() = "Press";
        EXPECT_EQ(names, c.actions) << names.join("|").toStdString();
        // One element: nothing inside is read on its own.
        EXPECT_EQ(ax()->childCount(), 0);
    }
}

TEST_F(ChipAccessibility, ItsActionsRunTheChipsChoicesAndItsNameSaysWhatItShows) {
    show(FocusChipInterval::rest(Date::fromUnix(kNow + 275)));
    ASSERT_TRUE(ax());
    const QString name = ax()->text(QAccessible::Name);
    EXPECT_TRUE(name.startsWith("Rest, 4:32 remaining, round 2 of 4")) << name.toStdString();
    EXPECT_TRUE(name.endsWith("Opens Lumivex.")) << name.toStdString();
    ax()->actionInterface()->doAction("Skip rest");
    EXPECT_EQ(skipped, 1);
    ax()->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(activated, 1);

    show(FocusChipInterval::waiting());
    ax()->actionInterface()->doAction("Rest 5 min");
    EXPECT_EQ(chose, 1);
    EXPECT_EQ(skipped, 1);
    // A rest's action is gone once the rest is.
    EXPECT_FALSE(actions().contains("Skip rest"));
}

}  // namespace
}  // namespace lumivex::testing
