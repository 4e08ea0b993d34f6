#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace lumivex {
struct BetaDailyAggregate;
class Calendar;
class Date;
class Localizer;
}  // namespace lumivex

// The lit-day reading of the moon. A day is lit when a guard was armed on it, no Always on
// category was turned off, and the returns to a left target were no more than that day's
// wrong-call reports and re-closed holds. Pure functions over the event store's daily aggregates.
namespace lumivex::NurtureMoon {

// The reading looks back over the days from the start of the day 89 days before today up to,
// not including, today.
inline constexpr int kLookBackDays = 89;
// At most the 30 newest recorded days are counted.
inline constexpr int kCapacity = 30;
// The phase of a moon ever lit but without a lit day in the window, and what 30 lit days add.
inline constexpr double kPhaseFloor = 0.08;
inline constexpr double kPhaseSpan = 0.92;

// The user default that remembers a moon was ever lit.
inline constexpr const char* kFirstMarkLandedKey = "nurture.firstMarkLanded.v1";

struct Reading {
    int marks = 0;        // lit days among the counted days, 0…30
    int countedDays = 0;  // recorded days counted, 0…30
    bool everMarked = false;
    double phase = 0;  // 0 when never marked, else 0.08…1.0
    bool fullMonth = false;
    std::string sentence;
    std::string tag;

    bool operator==(const Reading&) const = default;

    // A moon never lit.
    static Reading neverMarked(const Localizer& localizer);
};

// The moon as of `asOf`. `everMarked` is the caller's persisted flag; when the returned reading
// says everMarked while the flag was false, the caller sets the flag.
Reading reading(const std::vector<BetaDailyAggregate>& aggregates, bool everMarked, Date asOf,
                const Calendar& calendar, const Localizer& localizer);

// The moon's full sentence and its short help tag.
std::string sentence(int marks, bool everMarked, const Localizer& localizer);
std::string tag(int marks, bool everMarked, const Localizer& localizer);

// The mark of one day (today included): 1 when lit, 0 when recorded but not lit, none when the
// day has no record. Rows count when their stored day falls within that date's day in the
// calendar's zone, so days recorded before a change of time zone still match.
std::optional<int> mark(Date on, const std::vector<BetaDailyAggregate>& aggregates,
                        const Calendar& calendar);

// Home's first-run demonstration of how a press on the moon opens the launcher.
namespace Demonstration {

enum class Phase { rest, pressCue, opening, holding, secondPressCue, closing, done };
inline constexpr std::array<Phase, 7> kAllPhases = {
    Phase::rest,           Phase::pressCue, Phase::opening, Phase::holding,
    Phase::secondPressCue, Phase::closing,  Phase::done,
};

struct Schedule {
    struct Step {
        Phase phase = Phase::rest;
        double start = 0;  // seconds from the start of the demonstration
        bool operator==(const Step&) const = default;
    };

    double lead = 0;
    double reframe = 0;
    double cue = 0;
    double hold = 0;

    bool operator==(const Schedule&) const = default;

    // The seven timed steps, each starting after the previous by one of the fields.
    std::array<Step, 7> steps() const;
    // The schedule Home uses: lead 0.4 s, reframe 0.28 s, cue 0.5 s, hold 2.4 s.
    static constexpr Schedule home() { return Schedule{0.4, 0.28, 0.5, 2.4}; }
};

}  // namespace Demonstration
}  // namespace lumivex::NurtureMoon
