#include <gtest/gtest.h>

#include "lumivex/present/launcher/RunningFocus.h"
#include "lumivex/present/launcher/RunningLinks.h"

namespace lumivex::launcher {
namespace {

const Date t0 = Date::fromReference(800'000'000);

FocusCycleState cycle(FocusIntervalKind kind, std::int64_t round = 2,
                      FocusStructure structure = {25, 5, 4, false}) {
    return FocusCycleState{structure, round, kind, t0};
}

TEST(RunningFocus, LengthIsWholeMinutesAtLeastOneAndAnHourWhenUnknown) {
    struct Case {
        std::optional<Date> start;
        std::optional<Date> end;
        std::int64_t minutes;
    };
    for (const auto& c : std::vector<Case>{{t0, t0 + 115 * 60, 115},
                                           {t0, t0 + 119, 1},
                                           {t0, t0 + 30, 1},
                                           {t0, t0 + 150, 2},
                                           {t0, t0 - 600, 1},
                                           {std::nullopt, t0, 60},
                                           {t0, std::nullopt, 60}}) {
        EXPECT_EQ(RunningFocus::length(c.start, c.end), c.minutes);
    }
    EXPECT_EQ(RunningFocus::structure(std::nullopt, 45), (FocusStructure{45, 0, 1, true}));
    EXPECT_EQ(RunningFocus::structure(cycle(FocusIntervalKind::work(t0)), 45).rounds, 4);
}

TEST(RunningFocus, LiveIntervalByStateAndInterval) {
    struct Case {
        const char* name;
        AppState state;
        std::optional<FocusCycleState> cycle;
        std::optional<Date> start;
        std::optional<Date> end;
        Date at;
        std::optional<LiveInterval> live;
    };
    const auto work = cycle(FocusIntervalKind::work(t0 + 1500));
    const auto rest = cycle(FocusIntervalKind::rest(t0 + 300));
    const std::vector<Case> cases = {
        {"idle", AppState::idle, work, t0, t0 + 6900, t0 + 10, std::nullopt},
        {"paused", AppState::paused, work, t0, t0 + 6900, t0 + 10, std::nullopt},
        {"work", AppState::watching, work, t0, t0 + 6900, t0 + 750,
         LiveInterval{2, LitInterval::work, 0.5}},
        {"before start", AppState::watching, work, t0, t0 + 6900, t0 - 50,
         LiveInterval{2, LitInterval::work, 0}},
        {"after end", AppState::watching, work, t0, t0 + 6900, t0 + 9000,
         LiveInterval{2, LitInterval::work, 1}},
        {"rest", AppState::watching, rest, t0, t0 + 6900, t0 + 75,
         LiveInterval{2, LitInterval::rest, 0.25}},
        {"edge after rest", AppState::watching,
         cycle(FocusIntervalKind::boundary(FocusBoundaryEdge::afterRest)), t0, t0 + 6900, t0,
         LiveInterval{2, LitInterval::rest, 1}},
        {"edge after work", AppState::watching,
         cycle(FocusIntervalKind::boundary(FocusBoundaryEdge::afterWork)), t0, t0 + 6900, t0,
         LiveInterval{2, LitInterval::work, 1}},
        {"empty interval", AppState::watching, cycle(FocusIntervalKind::work(t0)), t0, t0, t0 + 5,
         LiveInterval{2, LitInterval::work, 0}},
        // The last block runs to the Focus's later end.
        {"last block", AppState::watching, cycle(FocusIntervalKind::work(t0 + 100), 4), t0,
         t0 + 400, t0 + 100, LiveInterval{4, LitInterval::work, 0.25}},
        {"no cycle", AppState::watching, std::nullopt, t0, t0 + 400, t0 + 100,
         LiveInterval{1, LitInterval::work, 0.25}},
        {"no cycle, no end", AppState::watching, std::nullopt, t0, std::nullopt, t0 + 100,
         LiveInterval{1, LitInterval::work, 0}},
        {"no cycle, end before start", AppState::watching, std::nullopt, t0, t0 - 5, t0 + 100,
         LiveInterval{1, LitInterval::work, 0}},
        {"no cycle, no start", AppState::watching, std::nullopt, std::nullopt, t0 + 400, t0,
         std::nullopt},
    };
    for (const auto& c : cases) {
        FocusWording wording;
        wording.state = c.state;
        wording.cycle = c.cycle;
        wording.guardStartedAt = c.start;
        wording.guardEndsAt = c.end;
        EXPECT_EQ(RunningFocus::liveInterval(wording, c.at), c.live) << c.name;
    }
}

std::vector<std::string> titles(const std::vector<RunningLink>& links) {
    std::vector<std::string> out;
    for (const auto& l : links) {
        out.push_back(l.title);
        if (l.minutes) out.back() += " [" + std::to_string(*l.minutes) + "]";
    }
    return out;
}

TEST(RunningLinks, BothRowsByStateAndInterval) {
    const CatalogLocalizer en;
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        AppState state;
        std::optional<FocusCycleState> cycle;
        V readout;
        V status;
    };
    const auto edge = [](FocusBoundaryEdge e) { return cycle(FocusIntervalKind::boundary(e)); };
    const std::vector<Case> cases = {
        {"idle", AppState::idle, std::nullopt, {}, {}},
        {"paused", AppState::paused, cycle(FocusIntervalKind::work(t0)),
         V{"Resume Focus", "End Focus"}, V{"Resume", "End Focus"}},
        {"work", AppState::watching, cycle(FocusIntervalKind::work(t0)),
         V{"Rest now", "+5 min", "End Focus"}, V{"Pause", "End Focus"}},
        {"last block", AppState::watching, cycle(FocusIntervalKind::work(t0), 4),
         V{"+5 min", "End Focus"}, V{"Pause", "End Focus"}},
        {"one stretch", AppState::watching, cycle(FocusIntervalKind::work(t0), 1, {45, 5, 1, true}),
         V{"+5 min", "End Focus"}, V{"Pause", "End Focus"}},
        {"rest", AppState::watching, cycle(FocusIntervalKind::rest(t0)),
         V{"Skip rest", "End Focus"}, V{"Pause", "Skip rest", "End Focus"}},
        {"no cycle", AppState::watching, std::nullopt, V{"End Focus"}, V{"Pause", "End Focus"}},
        {"after work", AppState::watching, edge(FocusBoundaryEdge::afterWork),
         V{"Rest 12 min", "Block 3, 25 min", "End Focus"},
         V{"Rest  [12]", "Block 3,  [25]", "End Focus"}},
        {"after rest", AppState::watching, edge(FocusBoundaryEdge::afterRest),
         V{"Block 3, 25 min", "More rest", "End Focus"},
         V{"Block 3,  [25]", "More rest", "End Focus"}},
    };
    const BoundaryDraftMinutes draft = {{FocusBoundaryOffer::Kind::rest, 12}};
    for (const auto& c : cases) {
        const auto readout = RunningLinks::readout(c.state, c.cycle, draft, en);
        const auto status = RunningLinks::status(c.state, c.cycle, draft, en);
        EXPECT_EQ(titles(readout), c.readout) << c.name;
        EXPECT_EQ(titles(status), c.status) << c.name;
        for (const auto& l : readout) EXPECT_FALSE(l.onClosedPage) << c.name;
        for (const auto& l : status) EXPECT_TRUE(l.onClosedPage) << c.name;
        if (!readout.empty()) {
            EXPECT_EQ(readout.back().identifier, "ax.endFocus");
            EXPECT_EQ(status.back().identifier, "ax.home.endFocus");
        }
    }
    // The closed page's link reads the whole offer to a screen reader.
    const auto status =
        RunningLinks::status(AppState::watching, edge(FocusBoundaryEdge::afterWork), draft, en);
    EXPECT_EQ(status[0].label, "Rest 12 min");
    EXPECT_EQ(status[0].action, RunningLink::Action::answer);
    EXPECT_EQ(status[0].offer->kind, FocusBoundaryOffer::Kind::rest);
}

}  // namespace
}  // namespace lumivex::launcher
