#include <gtest/gtest.h>

#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/AppSettings.h"
#include "lumivex/present/tray/FocusChipSync.h"
#include "lumivex/present/tray/MenuBarPanelModel.h"
#include "lumivex/present/tray/TrayInputs.h"
#include "support/PresenterWorld.h"

namespace lumivex {
namespace {

constexpr double kStart = 1'800'000'000;
Date at(double s) {
    return Date::fromUnix(kStart + s);
}

FocusCycleState cycle(FocusIntervalKind kind, std::int64_t round = 2) {
    FocusCycleState c;
    c.structure.workMinutes = 25;
    c.structure.restMinutes = 5;
    c.structure.rounds = 4;
    c.round = round;
    c.kind = kind;
    c.intervalStartedAt = at(-60);
    return c;
}

TEST(FocusChipSnapshotTest, Table) {
    const NotchCountdown grant{
        "Continuing", "Adult", "Adult", 600, 0, at(0), NotchCountdown::Granularity::seconds};
    struct Case {
        const char* name;
        FocusChipInputs in;
        std::optional<FocusChipSnapshot> snapshot;
    };
    FocusChipInputs paused;
    paused.state = AppState::paused;
    paused.cycle = cycle(FocusIntervalKind::work(at(600)));
    paused.grant = grant;
    FocusChipInputs work;
    work.state = AppState::watching;
    work.cycle = cycle(FocusIntervalKind::work(at(600)));
    FocusChipInputs edge = work;
    edge.cycle = cycle(FocusIntervalKind::boundary(FocusBoundaryEdge::afterWork));
    FocusChipInputs stretch;
    stretch.state = AppState::watching;
    stretch.guardStartedAt = at(-100);
    stretch.guardEndsAt = at(900);
    FocusChipInputs noStart = stretch;
    noStart.guardStartedAt.reset();
    FocusChipInputs noEnd = stretch;
    noEnd.guardEndsAt.reset();
    const Case cases[] = {
        {"idle", FocusChipInputs{}, std::nullopt},
        {"paused", paused, std::nullopt},
        {"work", work, FocusChipSnapshot{at(-60), FocusChipInterval::work(at(600)), 2, 4}},
        {"edge", edge, FocusChipSnapshot{at(-60), FocusChipInterval::waiting(), 2, 4}},
        {"one stretch", stretch,
         FocusChipSnapshot{at(-100), FocusChipInterval::work(at(900)), std::nullopt, std::nullopt}},
        {"no start", noStart,
         FocusChipSnapshot{at(900), FocusChipInterval::work(at(900)), std::nullopt, std::nullopt}},
        {"no end", noEnd, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(focusChipSnapshot(c.in), c.snapshot) << c.name;
}

class ChipSyncTest : public ::testing::Test, protected lumivex::testing::PresenterWorld {
  protected:
    ChipSyncTest() {
        in.state = AppState::watching;
        in.builtIn = ChipScreen{Rect{0, 0, 1512, 982}, Rect{700, 0, 112, 32}};
    }
    void sync() { syncFocusChip(in, chip, commands, localizer); }

    FocusChipController chip{loop, localizer, log, {}};
    FocusChipInputs in;
    std::vector<FocusBoundaryOffer> answered;
    FocusChipCommands commands{
        {}, {}, [this](const FocusBoundaryOffer& o) { answered.push_back(o); }};
};

TEST_F(ChipSyncTest, CountdownOnlyAndGrantOverHold) {
    in.state = AppState::paused;
    in.cycle = cycle(FocusIntervalKind::work(at(600)));
    sync();
    EXPECT_FALSE(chip.isShown());
    const NotchCountdown hold{
        "Holding", "Adult", "Adult", 900, 0, at(0), NotchCountdown::Granularity::minutes};
    const NotchCountdown grant{
        "Continuing", "Adult", "Adult", 600, 0, at(0), NotchCountdown::Granularity::seconds};
    in.hold = hold;
    sync();
    ASSERT_TRUE(chip.isShown());
    EXPECT_EQ(chip.model()->snapshot, std::nullopt);
    EXPECT_EQ(chip.model()->countdown, hold);
    in.grant = grant;
    sync();
    EXPECT_EQ(chip.model()->countdown, grant);
}

TEST_F(ChipSyncTest, HiddenWithoutNotchOrSetting) {
    in.cycle = cycle(FocusIntervalKind::work(at(600)));
    sync();
    EXPECT_TRUE(chip.isShown());
    in.showChipSetting = false;
    sync();
    EXPECT_FALSE(chip.isShown());
    in.showChipSetting = true;
    in.builtIn->notch.reset();
    sync();
    EXPECT_FALSE(chip.isShown());
    in.builtIn.reset();
    sync();
    EXPECT_FALSE(chip.isShown());
}

TEST_F(ChipSyncTest, BlockEdgeChoiceUsesTypedMinutes) {
    in.cycle = cycle(FocusIntervalKind::boundary(FocusBoundaryEdge::afterWork));
    const auto offers = in.cycle->boundaryOffers(localizer);
    ASSERT_FALSE(offers.empty());
    ASSERT_TRUE(offers.front().planMinutes);
    sync();
    EXPECT_EQ(chip.model()->primaryChoiceTitle, offers.front().title(std::nullopt, localizer));
    in.boundaryDraft[offers.front().kind] = 12;
    sync();
    EXPECT_EQ(chip.model()->primaryChoiceTitle, offers.front().title(12, localizer));
    chip.primaryChoice();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0], offers.front());
    // Answered: the next call finds a block, no offer, and the button does nothing.
    in.cycle = cycle(FocusIntervalKind::rest(at(300)));
    sync();
    EXPECT_EQ(chip.model()->primaryChoiceTitle, std::nullopt);
    chip.primaryChoice();
    EXPECT_EQ(answered.size(), 1u);
}

TEST(MenuBarPanelTest, TitleDetailAndActionsPerState) {
    CatalogLocalizer l;
    Calendar calendar;
    using A = MenuBarPanelModel::Action;
    using D = MenuBarPanelModel::DotColor;
    MenuBarPanelInputs base;
    base.alwaysOnLine = "Always on \u00B7 Adult";
    base.modeName = "Deep work";
    base.canStart = true;
    const std::string endsAt = l.shortTime(at(1800), calendar);

    struct Case {
        const char* name;
        MenuBarPanelInputs in;
        std::string title;
        std::string detail;
        D dot;
        std::vector<A> actions;
    };
    auto with = [&](auto change) {
        MenuBarPanelInputs in = base;
        change(in);
        return in;
    };
    const Case cases[] = {
        {"choice open while paused",
         with([](auto& in) {
             in.choiceOpen = true;
             in.state = AppState::paused;
         }),
         "Choice open",
         "Dismiss it from here.",
         D::quiet,
         {A::dismissChoice}},
        {"idle",
         base,
         "Always on \u00B7 Adult",
         "A notice when one of these opens. One click to leave.",
         D::quiet,
         {A::startFocus}},
        {"idle before onboarding",
         with([](auto& in) { in.canStart = false; }),
         "Always on \u00B7 Adult",
         "A notice when one of these opens. One click to leave.",
         D::quiet,
         {A::openMain}},
        {"health",
         with([](auto& in) {
             in.state = AppState::watching;
             in.health = "The classifier stopped.";
         }),
         "Focus \u00B7 limited access",
         "The classifier stopped.",
         D::warning,
         {A::pause, A::endFocus}},
        {"grant",
         with([&](auto& in) {
             in.state = AppState::watching;
             in.grantExpiresAt = at(1800);
             in.currentFocus = "Write the report";
         }),
         "Focus \u00B7 Deep work",
         "Intentional use until " + endsAt + ".",
         D::running,
         {A::endGrant, A::pause, A::endFocus}},
        {"task",
         with([](auto& in) {
             in.state = AppState::watching;
             in.currentFocus = "Write the report";
             in.guardEndsAt = at(1800);
         }),
         "Focus \u00B7 Deep work",
         "Write the report",
         D::running,
         {A::pause, A::endFocus}},
        {"planned end",
         with([](auto& in) {
             in.state = AppState::watching;
             in.currentFocus = "";
             in.guardEndsAt = at(1800);
         }),
         "Focus \u00B7 Deep work",
         "Focus ends at " + endsAt + ".",
         D::running,
         {A::pause, A::endFocus}},
        {"count",
         with([](auto& in) {
             in.state = AppState::watching;
             in.coveredTargets = 3;
         }),
         "Focus \u00B7 Deep work",
         "Covering 3 selected targets.",
         D::running,
         {A::pause, A::endFocus}},
        {"nothing covered",
         with([](auto& in) { in.state = AppState::watching; }),
         "Focus \u00B7 Deep work",
         "No targets selected. Open Rules before relying on this Focus.",
         D::running,
         {A::pause, A::endFocus}},
        {"paused until",
         with([](auto& in) {
             in.state = AppState::paused;
             in.pausedUntil = at(1800);
         }),
         "Focus paused",
         "Until " + endsAt,
         D::quiet,
         {A::resume}},
        {"paused",
         with([](auto& in) { in.state = AppState::paused; }),
         "Focus paused",
         "Until you resume",
         D::quiet,
         {A::resume}},
    };
    for (const auto& c : cases) {
        const auto m = MenuBarPanelModel::make(c.in, l, calendar);
        EXPECT_EQ(m.title, c.title) << c.name;
        EXPECT_EQ(m.detail, c.detail) << c.name;
        EXPECT_EQ(m.dot, c.dot) << c.name;
        EXPECT_EQ(m.actions, c.actions) << c.name;
        EXPECT_EQ(m.detailWarns, c.in.health.has_value() && !c.in.choiceOpen) << c.name;
    }
    // The grant's button says what it ends.
    EXPECT_EQ(MenuBarPanelModel::label(A::endGrant, l), "End Continue");
    EXPECT_EQ(MenuBarPanelModel::label(A::endFocus, l), "End Focus");
}

// Every action has its words and the panel's fixed controls theirs; the ways into a Focus are the
// prominent buttons.
TEST(MenuBarPanelTest, EveryControlHasItsWords) {
    CatalogLocalizer l;
    using A = MenuBarPanelModel::Action;
    struct Case {
        A action;
        const char* label;
        bool prominent;
    };
    const Case cases[] = {
        {A::dismissChoice, "Dismiss this notice", false},
        {A::startFocus, "Start a Focus", true},
        {A::openMain, "Start a Focus", true},
        {A::endGrant, "End Continue", false},
        {A::pause, "Pause", false},
        {A::endFocus, "End Focus", false},
        {A::resume, "Resume Focus", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MenuBarPanelModel::label(c.action, l), c.label);
        EXPECT_EQ(MenuBarPanelModel::prominent(c.action), c.prominent) << c.label;
    }
    const MenuBarPanelModel::Wording expected{"15 minutes", "1 hour", "Open Lumivex", "Settings",
                                              "Quit"};
    EXPECT_EQ(MenuBarPanelModel::Wording::of(l), expected);
}

}  // namespace
}  // namespace lumivex

namespace lumivex {
namespace {

TEST(BuiltInChipScreenTest, SimulatedNotchStandsInOnlyWhenAsked) {
    SimulatedDisplays displays;
    MemoryDefaults defaults;
    EXPECT_EQ(builtInChipScreen(displays, defaults), std::nullopt);  // no screens at all
    displays.screenList.push_back(
        {"main", Rect{0, 0, 1920, 1080}, Rect{0, 0, 1920, 1040}, true, 1});
    const auto plain = builtInChipScreen(displays, defaults);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->notch, std::nullopt);  // this desktop has no notch: the chip stays hidden
    defaults.setBool(AppSettings::simulatedNotch.key, true);
    const auto simulated = builtInChipScreen(displays, defaults);
    ASSERT_TRUE(simulated);
    EXPECT_EQ(simulated->notch, (Rect{867.5, 0, 185, 32}));
}

}  // namespace
}  // namespace lumivex
