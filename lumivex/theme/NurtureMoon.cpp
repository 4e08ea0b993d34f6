#include "lumivex/theme/NurtureMoon.h"

#include <cstdint>
#include <limits>
#include <map>

#include "lumivex/history/BetaDailyAggregate.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex::NurtureMoon {
namespace {

// Counts come from stored data: sums saturate instead of overflowing.
void add(std::int64_t& sum, std::int64_t count) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    if (count > 0 && sum > kMax - count) {
        sum = kMax;
    } else if (count < 0 && sum < kMin - count) {
        sum = kMin;
    } else {
        sum += count;
    }
}

// The counts of one day that decide its mark.
struct DayTally {
    std::int64_t armed = 0;
    std::int64_t disarmed = 0;
    std::int64_t recurrences = 0;
    std::int64_t excused = 0;

    void take(const BetaDailyAggregate& row) {
        switch (row.kind) {
            case BetaEventKind::guardArmedDay:
                add(armed, row.count);
                break;
            case BetaEventKind::ambientDisarmApplied:
                add(disarmed, row.count);
                break;
            case BetaEventKind::outcomeWindowClosed:
                if (row.outcome == BetaEventOutcome::recurrence) add(recurrences, row.count);
                break;
            case BetaEventKind::wrongCallReported:
            case BetaEventKind::holdReclosed:
                add(excused, row.count);
                break;
            default:
                break;
        }
    }
    bool recorded() const { return armed > 0 || disarmed > 0; }
    bool lit() const { return armed > 0 && disarmed == 0 && recurrences <= excused; }
};

std::string disclosure(const Localizer& localizer) {
    return localizer.text(
        "Lit days reflect only Lumivex's recorded observations.",
        "The moon describes recorded observations, without claiming what the person did.");
}

}  // namespace

Reading Reading::neverMarked(const Localizer& localizer) {
    Reading r;
    r.sentence = NurtureMoon::sentence(0, false, localizer);
    r.tag = NurtureMoon::tag(0, false, localizer);
    return r;
}

Reading reading(const std::vector<BetaDailyAggregate>& aggregates, bool everMarked, Date asOf,
                const Calendar& calendar, const Localizer& localizer) {
    const Date today = calendar.startOfDay(asOf);
    const Date windowStart = calendar.addingDays(today, -kLookBackDays);

    std::map<Date, DayTally> days;
    for (const auto& row : aggregates) {
        if (windowStart <= row.day && row.day < today) days[row.day].take(row);
    }

    Reading r;
    for (auto it = days.rbegin(); it != days.rend() && r.countedDays < kCapacity; ++it) {
        if (!it->second.recorded()) continue;
        ++r.countedDays;
        if (it->second.lit()) ++r.marks;
    }
    r.everMarked = r.marks > 0 || everMarked;
    r.phase = r.everMarked ? (r.marks * kPhaseSpan) / kCapacity + kPhaseFloor : 0;
    r.fullMonth = r.marks == kCapacity;
    r.sentence = sentence(r.marks, r.everMarked, localizer);
    r.tag = tag(r.marks, r.everMarked, localizer);
    return r;
}

std::string sentence(int marks, bool everMarked, const Localizer& localizer) {
    const std::string d = disclosure(localizer);
    if (!everMarked) {
        return localizer.format("No lit days recorded yet. %@",
                                "Moon reading before any day was marked. %@ is the shared "
                                "recorded-observations disclosure.",
                                {d});
    }
    if (marks <= 0) {
        return localizer.format("No lit days in the recorded-day window. %@",
                                "Moon reading when no day in the current window is marked. %@ is "
                                "the shared recorded-observations disclosure.",
                                {d});
    }
    // Texts with several insertions are filled from their plural form directly, with the
    // count given once to choose the form and again among the insertions.
    return Localizer::substitute(
        localizer.pluralText("%lld of up to %lld most recent recorded days lit the moon. %@",
                             "Moon reading. First %lld is the marked days, second the window "
                             "capacity (30); %@ is the shared recorded-observations disclosure.",
                             marks),
        {std::int64_t{marks}, std::int64_t{kCapacity}, d});
}

std::string tag(int marks, bool everMarked, const Localizer& localizer) {
    if (!everMarked) {
        return localizer.text("No lit days recorded yet.",
                              "Moon help tag before any day was marked.");
    }
    if (marks <= 0) {
        return localizer.text(
            "No lit days in the recorded-day window.",
            "Moon help tag when no day in the current recorded-day window is marked.");
    }
    return Localizer::substitute(
        localizer.pluralText(
            "%lld of up to %lld most recent recorded days lit",
            "Moon help tag. First %lld is the marked days, second the window capacity (30).",
            marks),
        {std::int64_t{marks}, std::int64_t{kCapacity}});
}

std::optional<int> mark(Date on, const std::vector<BetaDailyAggregate>& aggregates,
                        const Calendar& calendar) {
    const Date start = calendar.startOfDay(on);
    const Date end = calendar.startOfDay(calendar.addingDays(start, 1));
    DayTally tally;
    for (const auto& row : aggregates) {
        if (start <= row.day && row.day < end) tally.take(row);
    }
    if (!tally.recorded()) return std::nullopt;
    return tally.lit() ? 1 : 0;
}

namespace Demonstration {

std::array<Schedule::Step, 7> Schedule::steps() const {
    std::array<Step, 7> out;
    const double gaps[7] = {0, lead, cue, reframe, hold, cue, reframe};
    double start = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        start += gaps[i];
        out[i] = Step{kAllPhases[i], start};
    }
    return out;
}

}  // namespace Demonstration
}  // namespace lumivex::NurtureMoon
