#include <gtest/gtest.h>

#include "lumivex/model/EnglishPluralForms.h"
#include "lumivex/model/FocusWording.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"

namespace lumivex {
namespace {

// Blank, middle dot, blank.
const std::string kDot = " \xC2\xB7 ";
// ICU writes a narrow no-break space between the time and AM/PM in English.
const std::string kNarrowSpace = "\xE2\x80\xAF";

class FocusWordingTest : public ::testing::Test {
  protected:
    FocusWordingTest() { addEnglishPluralForms(english); }

    // 2027-01-15 10:00:00 UTC.
    Calendar calendar{"UTC"};
    Date ten = calendar.date(2027, 1, 15, 10, 0);
    CatalogLocalizer english{"en_US"};

    std::string time(int hour, int minute, const char* half) const {
        return std::to_string(hour) + ":" + (minute < 10 ? "0" : "") + std::to_string(minute) +
               kNarrowSpace + half;
    }
    static FocusCycleState cycle(std::int64_t round, FocusIntervalKind kind, Date started) {
        return FocusCycleState{FocusStructure{25, 5, 4, false}, round, kind, started};
    }
    FocusWording watching(std::optional<FocusCycleState> state) const {
        FocusWording w;
        w.state = AppState::watching;
        w.cycle = std::move(state);
        w.guardStartedAt = ten - 3600;
        w.name = "Deep Focus";
        w.alwaysOn = "Always on" + kDot + "Adult";
        return w;
    }
};

TEST_F(FocusWordingTest, ClockRoundsHalvesAwayFromZeroAndGrowsHoursPastTheHour) {
    const std::pair<double, const char*> cases[] = {
        {0, "0:00"},         {5, "0:05"},       {59.4, "0:59"},         {59.5, "1:00"},
        {582, "9:42"},       {3599.4, "59:59"}, {3599.5, "1:00:00"},    {3725, "1:02:05"},
        {36000, "10:00:00"}, {-3, "0:00"},      {std::nan(""), "0:00"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(FocusWording::clock(seconds), text) << seconds;
    }
    // Far beyond any Focus, still a number.
    EXPECT_FALSE(FocusWording::clock(1e300).empty());
}

TEST_F(FocusWordingTest, ClockTextCountsDownToTheEndOrUpFromTheStart) {
    FocusWording w;
    const Date start = ten;
    w.guardEndsAt = start + 7200;
    EXPECT_EQ(w.clockText(start + 3600, start), "1:00:00");
    EXPECT_EQ(w.clockText(start + 9000, start), "0:00");
    w.guardEndsAt.reset();
    EXPECT_EQ(w.clockText(start + 65, start), "1:05");
    EXPECT_EQ(w.clockText(start - 30, start), "0:00");  // a start in the future
    w.guardEndsAt = start;                              // an end not later than the start
    EXPECT_EQ(w.clockText(start + 65, start), "1:05");
}

TEST_F(FocusWordingTest, IntervalEndOfTheLastBlockRunsToTheFocusEndWhenLater) {
    FocusWording w;
    const auto last = cycle(4, FocusIntervalKind::work(ten), ten - 1500);
    w.guardEndsAt = ten + 300;
    EXPECT_EQ(w.intervalEnd(last), ten + 300);
    w.guardEndsAt = ten - 300;
    EXPECT_EQ(w.intervalEnd(last), ten);
    w.guardEndsAt.reset();
    EXPECT_EQ(w.intervalEnd(last), ten);
    w.guardEndsAt = ten + 300;
    EXPECT_EQ(w.intervalEnd(cycle(2, FocusIntervalKind::work(ten), ten)), ten);
    EXPECT_EQ(w.intervalEnd(cycle(2, FocusIntervalKind::rest(ten + 60), ten)), ten + 60);
    EXPECT_EQ(
        w.intervalEnd(cycle(2, FocusIntervalKind::boundary(FocusBoundaryEdge::afterWork), ten)),
        std::nullopt);
}

TEST_F(FocusWordingTest, StatusLineAndRunningLabel) {
    FocusWording idle = watching(std::nullopt);
    idle.state = AppState::idle;
    EXPECT_EQ(idle.restLine(english, calendar), idle.alwaysOn);

    EXPECT_EQ(watching(std::nullopt).restLine(english, calendar), "Deep Focus");
    EXPECT_EQ(watching(cycle(2, FocusIntervalKind::work(ten), ten)).restLine(english, calendar),
              "Deep Focus" + kDot + "2 of 4");
    EXPECT_EQ(watching(cycle(2, FocusIntervalKind::rest(ten), ten)).runningLabel(english),
              "Deep Focus" + kDot + "Rest");
    EXPECT_EQ(watching(cycle(2, FocusIntervalKind::boundary(FocusBoundaryEdge::afterRest), ten))
                  .runningLabel(english),
              "Deep Focus" + kDot + "Waiting");

    FocusWording paused = watching(cycle(2, FocusIntervalKind::work(ten), ten));
    paused.state = AppState::paused;
    EXPECT_EQ(paused.restLine(english, calendar), "Focus paused");
    paused.pausedUntil = calendar.date(2027, 1, 15, 10, 30);
    EXPECT_EQ(paused.restLine(english, calendar),
              "Focus paused" + kDot + "resumes " + time(10, 30, "AM"));
}

TEST_F(FocusWordingTest, Readouts) {
    // Paused, with and without an end.
    FocusWording paused = watching(cycle(2, FocusIntervalKind::work(ten), ten));
    paused.state = AppState::paused;
    EXPECT_EQ(paused.focusReadout(ten, english, calendar), (FocusWording::Readout{"Paused", ""}));
    paused.pausedUntil = calendar.date(2027, 1, 15, 14, 5);
    EXPECT_EQ(paused.focusReadout(ten, english, calendar)->tail,
              kDot + "resumes " + time(2, 5, "PM"));

    // No cycle: nothing without a start; one stretch counting up, or down to the end.
    FocusWording stretch = watching(std::nullopt);
    stretch.guardStartedAt.reset();
    EXPECT_EQ(stretch.focusReadout(ten, english, calendar), std::nullopt);
    stretch.guardStartedAt = ten - 65;
    EXPECT_EQ(stretch.focusReadout(ten, english, calendar),
              (FocusWording::Readout{"One stretch", kDot + "1:05"}));
    stretch.guardEndsAt = ten + 600;
    EXPECT_EQ(stretch.focusReadout(ten, english, calendar),
              (FocusWording::Readout{"One stretch", kDot + "10:00 left"}));

    // A block ending in 4 min 59.6 s.
    const auto block = watching(cycle(2, FocusIntervalKind::work(ten + 299.6), ten - 1200));
    EXPECT_EQ(block.focusReadout(ten, english, calendar),
              (FocusWording::Readout{"Block 2 of 4", kDot + "5:00 left"}));
    // Overrun blocks read 0:00, never a negative clock.
    EXPECT_EQ(block.focusReadout(ten + 900, english, calendar)->tail, kDot + "0:00 left");

    // A rest goes on with when the next block starts.
    const auto rest = watching(cycle(2, FocusIntervalKind::rest(ten + 180), ten - 120));
    EXPECT_EQ(rest.focusReadout(ten, english, calendar),
              (FocusWording::Readout{"Rest",
                                     kDot + "3:00 left" + kDot + "back at " + time(10, 3, "AM")}));

    // Waiting at an edge counts the wait.
    const auto afterWork =
        watching(cycle(3, FocusIntervalKind::boundary(FocusBoundaryEdge::afterWork), ten - 65));
    EXPECT_EQ(afterWork.focusReadout(ten, english, calendar),
              (FocusWording::Readout{"Waiting after block 3", kDot + "1:05"}));
    const auto afterRest =
        watching(cycle(3, FocusIntervalKind::boundary(FocusBoundaryEdge::afterRest), ten + 5));
    EXPECT_EQ(afterRest.focusReadout(ten, english, calendar),
              (FocusWording::Readout{"Waiting after rest", kDot + "0:00"}));
}

TEST_F(FocusWordingTest, ReadoutEnds) {
    const Date end = calendar.date(2027, 1, 15, 11, 30);
    auto earlier = watching(cycle(2, FocusIntervalKind::work(ten + 600), ten));
    EXPECT_EQ(earlier.readoutEnds(english, calendar),
              "break at " + time(10, 10, "AM") + kDot + "No fixed end");
    earlier.guardEndsAt = end;
    EXPECT_EQ(earlier.readoutEnds(english, calendar),
              "break at " + time(10, 10, "AM") + kDot + "ends " + time(11, 30, "AM"));

    auto last = watching(cycle(4, FocusIntervalKind::work(ten + 600), ten));
    last.guardEndsAt = end;
    EXPECT_EQ(last.readoutEnds(english, calendar), "ends " + time(11, 30, "AM"));
    auto rest = watching(cycle(2, FocusIntervalKind::rest(ten + 60), ten));
    EXPECT_EQ(rest.readoutEnds(english, calendar), "No fixed end");
    auto waiting =
        watching(cycle(2, FocusIntervalKind::boundary(FocusBoundaryEdge::afterWork), ten));
    EXPECT_EQ(waiting.readoutEnds(english, calendar), "waiting");

    earlier.state = AppState::paused;
    EXPECT_EQ(earlier.readoutEnds(english, calendar), "ends " + time(11, 30, "AM"));
}

TEST_F(FocusWordingTest, LitFractionPicksTheNearestAnchorAndTheEarlierOnATie) {
    const struct {
        std::int64_t lit, total;
        const char* text;
    } cases[] = {
        {0, 0, "fully"},
        {30, 30, "fully"},
        {3, 4, "three quarters"},
        {7, 8, "three quarters"},
        {1, 16, "a sliver"},
        {29, 30, "almost fully"},
        {1, 30, "a sliver"},
        {1, 8, "an eighth"},
        {1, 3, "a third"},
        {1, 2, "half"},
        {2, 3, "two thirds"},
        {1, 4, "a quarter"},
        // A total of nothing lights nothing.
        {3, 0, "a sliver"},
        {5, -2, "a sliver"},
        {-1, 0, "a sliver"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FocusWording::litFraction(c.lit, c.total, english), c.text)
            << c.lit << " of " << c.total;
    }
}

TEST_F(FocusWordingTest, AlwaysOnLineAndRuleSummary) {
    EXPECT_EQ(FocusWording::alwaysOnLine({"Gambling", "Adult", "Not a category"}, 4, english),
              "Always on" + kDot + "Adult, Gambling");
    EXPECT_EQ(FocusWording::alwaysOnLine({}, 3, english), "Always on" + kDot + "3 exact rules");
    EXPECT_EQ(FocusWording::alwaysOnLine({}, 1, english), "Always on" + kDot + "1 exact rule");
    EXPECT_EQ(FocusWording::alwaysOnLine({"Not a category"}, 0, english),
              "Always on" + kDot + "nothing chosen");

    EXPECT_EQ(FocusWording::ruleSummary(2, 0, 1, english), "2 categories" + kDot + "1 app");
    EXPECT_EQ(FocusWording::ruleSummary(1, 3, 2, english),
              "1 category" + kDot + "3 sites" + kDot + "2 apps");
    EXPECT_EQ(FocusWording::ruleSummary(0, 1, 0, english), "1 site");
    EXPECT_EQ(FocusWording::ruleSummary(0, 0, 0, english), "Nothing interrupts yet");
    EXPECT_EQ(FocusWording::ruleSummary(-1, -5, 0, english), "Nothing interrupts yet");
}

// The same texts in Polish, whose plural forms go beyond one and other.
class PolishWordingTest : public FocusWordingTest {
  protected:
    void SetUp() override {
        polish.addPlural("%lld categories", {{"one", "%lld kategoria"},
                                             {"few", "%lld kategorie"},
                                             {"many", "%lld kategorii"},
                                             {"other", "%lld kategorii"}});
        polish.addPlural("%lld sites", {{"one", "%lld witryna"},
                                        {"few", "%lld witryny"},
                                        {"many", "%lld witryn"},
                                        {"other", "%lld witryny"}});
        polish.addPlural("%lld apps", {{"one", "%lld aplikacja"},
                                       {"few", "%lld aplikacje"},
                                       {"many", "%lld aplikacji"},
                                       {"other", "%lld aplikacji"}});
        polish.addPlural(
            "Always on \xC2\xB7 %lld exact rules",
            {{"one", "Zawsze w\xC5\x82\xC4\x85\x63zone \xC2\xB7 %lld regu\xC5\x82\x61"},
             {"few", "Zawsze w\xC5\x82\xC4\x85\x63zone \xC2\xB7 %lld regu\xC5\x82y"},
             {"many", "Zawsze w\xC5\x82\xC4\x85\x63zone \xC2\xB7 %lld regu\xC5\x82"},
             {"other", "Zawsze w\xC5\x82\xC4\x85\x63zone \xC2\xB7 %lld regu\xC5\x82y"}});
        polish.add("Always on \xC2\xB7 %@", "Zawsze w\xC5\x82\xC4\x85\x63zone \xC2\xB7 %@");
        polish.add("Adult", "Dla doros\xC5\x82ych");
        polish.add("Gambling", "Hazard");
        polish.add("Focus paused \xC2\xB7 resumes %@", "Fokus wstrzymany \xC2\xB7 wznowienie o %@");
        polish.add("%@ left", "zosta\xC5\x82o %@");
        polish.add("Block %lld of %lld", "Blok %lld z %lld");
        polish.add("a quarter", "w\xC4\x87wier\xC4\x87");
    }
    CatalogLocalizer polish{"pl_PL"};
};

TEST_F(PolishWordingTest, PluralFormsFollowTheLanguagesRules) {
    EXPECT_EQ(FocusWording::categoryCount(1, polish), "1 kategoria");
    EXPECT_EQ(FocusWording::categoryCount(3, polish), "3 kategorie");
    EXPECT_EQ(FocusWording::categoryCount(5, polish), "5 kategorii");
    EXPECT_EQ(FocusWording::categoryCount(22, polish), "22 kategorie");
    EXPECT_EQ(FocusWording::ruleSummary(2, 5, 1, polish),
              "2 kategorie" + kDot + "5 witryn" + kDot + "1 aplikacja");
    EXPECT_EQ(FocusWording::alwaysOnLine({}, 1, polish),
              "Zawsze w\xC5\x82\xC4\x85\x63zone" + kDot + "1 regu\xC5\x82\x61");
    EXPECT_EQ(FocusWording::alwaysOnLine({}, 12, polish),
              "Zawsze w\xC5\x82\xC4\x85\x63zone" + kDot + "12 regu\xC5\x82");
    EXPECT_EQ(FocusWording::alwaysOnLine({"Gambling", "Adult"}, 0, polish),
              "Zawsze w\xC5\x82\xC4\x85\x63zone" + kDot + "Dla doros\xC5\x82ych, Hazard");
    EXPECT_EQ(FocusWording::litFraction(1, 4, polish), "w\xC4\x87wier\xC4\x87");
}

TEST_F(PolishWordingTest, TimesAndClocksInThePolishLocale) {
    FocusWording paused;
    paused.state = AppState::paused;
    paused.pausedUntil = calendar.date(2027, 1, 15, 14, 5);
    EXPECT_EQ(paused.restLine(polish, calendar), "Fokus wstrzymany" + kDot + "wznowienie o 14:05");

    FocusWording block;
    block.state = AppState::watching;
    block.cycle = cycle(2, FocusIntervalKind::work(ten + 90), ten);
    EXPECT_EQ(block.focusReadout(ten, polish, calendar),
              (FocusWording::Readout{"Blok 2 z 4", kDot + "zosta\xC5\x82o 1:30"}));
}

}  // namespace
}  // namespace lumivex
