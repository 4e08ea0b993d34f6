#include "lumivex/model/FocusWording.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "lumivex/model/Category.h"
#include "lumivex/model/Intent.h"

namespace lumivex {

namespace {

std::string joined(std::string_view a, std::string_view b) {
    std::string out(a);
    out += FocusWording::kSeparator;
    out += b;
    return out;
}

std::string tail(std::string_view text) {
    std::string out(FocusWording::kSeparator);
    out += text;
    return out;
}

std::string leftText(const Localizer& localizer, const std::string& clock) {
    return localizer.format(
        "%@ left", "Readout tail: time remaining. %@ is a clock such as 9:42 or 1:02:05.", {clock});
}

}  // namespace

// ---- Clocks and interval ends ----

std::string FocusWording::clock(double seconds) {
    // Beyond this many seconds (over 31 million years) the clock is meaningless anyway; the bound
    // keeps the conversion to an integer defined.
    constexpr double kLimit = 1e15;
    const double rounded = std::isfinite(seconds) ? std::round(seconds) : 0;
    const auto s = static_cast<long long>(std::clamp(rounded, 0.0, kLimit));
    char buffer[48];
    if (s < 3600) {
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", s / 60, s % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", s / 3600, (s % 3600) / 60,
                      s % 60);
    }
    return buffer;
}

std::string FocusWording::clockText(Date at, Date startedAt) const {
    if (guardEndsAt && *guardEndsAt > startedAt) {
        return clock(std::max(*guardEndsAt - at, 0.0));
    }
    return clock(std::max(at - startedAt, 0.0));
}

std::optional<Date> FocusWording::intervalEnd(const FocusCycleState& state) const {
    const auto& kind = state.kind.value();
    if (const auto* rest = std::get_if<FocusIntervalKind::Rest>(&kind)) return rest->endsAt;
    const auto* work = std::get_if<FocusIntervalKind::Work>(&kind);
    if (!work) return std::nullopt;
    if (state.round < state.structure.rounds || !guardEndsAt) return work->endsAt;
    return std::max(work->endsAt, *guardEndsAt);
}

// ---- Status line and readout ----

std::string FocusWording::restLine(const Localizer& localizer, const Calendar& calendar) const {
    switch (state) {
        case AppState::idle:
            return alwaysOn;
        case AppState::watching:
            return runningLabel(localizer);
        case AppState::paused:
            break;
    }
    if (!pausedUntil) return localizer.text("Focus paused", "Status title of a paused Focus.");
    return localizer.format("Focus paused \xC2\xB7 resumes %@",
                            "Status line of a paused Focus. %@ is the time it resumes, formatted "
                            "for the locale.",
                            {localizer.shortTime(*pausedUntil, calendar)});
}

std::string FocusWording::runningLabel(const Localizer& localizer) const {
    if (!cycle) return name;
    const auto& kind = cycle->kind;
    if (kind.isWork()) {
        return localizer.format(
            "%@ \xC2\xB7 %lld of %lld",
            "A running structured Focus. %1$@ is the Focus's name, then the current work block "
            "and the number of blocks (\"Deep Focus \xC2\xB7 2 of 4\").",
            {name, cycle->round, cycle->structure.rounds});
    }
    if (kind.isRest()) {
        return localizer.format("%@ \xC2\xB7 Rest",
                                "A structured Focus in a rest interval. %@ is the Focus's name.",
                                {name});
    }
    return localizer.format("%@ \xC2\xB7 Waiting",
                            "A structured Focus waiting at the edge of a block for the person to "
                            "go on. %@ is the Focus's name.",
                            {name});
}

std::optional<FocusWording::Readout> FocusWording::focusReadout(Date now,
                                                                const Localizer& localizer,
                                                                const Calendar& calendar) const {
    if (state == AppState::paused) {
        Readout out{localizer.text("Paused", "Readout head of a paused Focus."), {}};
        if (pausedUntil) {
            out.tail = tail(localizer.format(
                "resumes %@",
                "Readout tail of a paused Focus, after \"Paused \xC2\xB7\". %@ is a time.",
                {localizer.shortTime(*pausedUntil, calendar)}));
        }
        return out;
    }

    if (!cycle) {
        if (!guardStartedAt) return std::nullopt;
        const std::string c = clockText(now, *guardStartedAt);
        return Readout{
            localizer.text("One stretch",
                           "Readout head of a Focus with no blocks, one continuous stretch."),
            tail(guardEndsAt ? leftText(localizer, c) : c)};
    }

    const auto& kind = cycle->kind.value();
    if (std::holds_alternative<FocusIntervalKind::Work>(kind)) {
        const Date end = intervalEnd(*cycle).value_or(now);
        return Readout{
            localizer.format("Block %lld of %lld",
                             "Readout head of a structured Focus: the current work block and the "
                             "number of blocks.",
                             {cycle->round, cycle->structure.rounds}),
            tail(leftText(localizer, clock(std::max(end - now, 0.0))))};
    }
    if (const auto* rest = std::get_if<FocusIntervalKind::Rest>(&kind)) {
        const Date end = intervalEnd(*cycle).value_or(rest->endsAt);
        std::string text = tail(leftText(localizer, clock(std::max(end - now, 0.0))));
        text += tail(localizer.format(
            "back at %@",
            "Readout tail during a rest: when the next work block starts. %@ is a time.",
            {localizer.shortTime(rest->endsAt, calendar)}));
        return Readout{
            localizer.text("Rest", "Readout head of a structured Focus in a rest interval."),
            std::move(text)};
    }

    const auto edge = cycle->kind.boundaryEdge();
    const TimeInterval waited = std::max(now - cycle->intervalStartedAt, 0.0);
    std::string head =
        edge == FocusBoundaryEdge::afterWork
            ? localizer.format("Waiting after block %lld",
                               "Readout head at the end of a work block, before the person goes "
                               "on. %lld is the block's number.",
                               {cycle->round})
            : localizer.text("Waiting after rest",
                             "Readout head at the end of a rest, before the person goes on.");
    return Readout{std::move(head), tail(clock(waited))};
}

std::string FocusWording::readoutEnds(const Localizer& localizer, const Calendar& calendar) const {
    const std::string base =
        guardEndsAt ? localizer.format("ends %@", "Readout: when the Focus ends. %@ is a time.",
                                       {localizer.shortTime(*guardEndsAt, calendar)})
                    : localizer.text("No fixed end", "Readout: the Focus has no end time.");
    if (state != AppState::watching || !cycle) return base;
    const auto& kind = cycle->kind.value();
    if (std::holds_alternative<FocusIntervalKind::Boundary>(kind)) {
        return localizer.text("waiting",
                              "Readout, in place of the end time, while a structured Focus "
                              "waits at a block's edge.");
    }
    const auto* work = std::get_if<FocusIntervalKind::Work>(&kind);
    if (work && cycle->round < cycle->structure.rounds) {
        return joined(localizer.format("break at %@",
                                       "Readout: when the current work block ends. %@ is a time.",
                                       {localizer.shortTime(work->endsAt, calendar)}),
                      base);
    }
    return base;
}

// ---- Shared phrases ----

std::string FocusWording::litFraction(std::int64_t lit, std::int64_t total,
                                      const Localizer& localizer) {
    constexpr std::string_view kComment =
        "How much of the moon is lit, dropped into the moon caption \"\xE2\x80\xA6so it is %@ "
        "lit.\"";
    if (lit == total) return localizer.text("fully", kComment);
    // A total of nothing lights nothing, whatever the lit count says.
    const double f = total > 0 ? static_cast<double>(lit) / static_cast<double>(total) : 0.0;
    static const std::array<std::pair<double, std::string_view>, 8> anchors = {{
        {0.0, "a sliver"},
        {0.125, "an eighth"},
        {0.25, "a quarter"},
        {1.0 / 3.0, "a third"},
        {0.5, "half"},
        {2.0 / 3.0, "two thirds"},
        {0.75, "three quarters"},
        {1.0, "almost fully"},
    }};
    std::size_t best = 0;
    for (std::size_t i = 1; i < anchors.size(); ++i) {
        // Strictly nearer only: on a tie the earlier anchor wins.
        if (std::abs(f - anchors[i].first) < std::abs(f - anchors[best].first)) best = i;
    }
    if (anchors[best].second == "almost fully") {
        return localizer.text("almost fully",
                              "How much of the moon is lit just below full, in the moon info "
                              "disclosure.");
    }
    return localizer.text(anchors[best].second, kComment);
}

std::string FocusWording::alwaysOnLine(const std::set<std::string, std::less<>>& categories,
                                       std::int64_t exactRules, const Localizer& localizer) {
    std::string names;
    const std::string separator =
        localizer.text(", ",
                       "Separator between items in a short inline list, as in \"Adult, "
                       "Gambling\". Chinese and Japanese use \xE3\x80\x81 with no space.");
    for (const auto category : kCategoryVocabulary) {
        if (!categories.contains(category)) continue;
        if (!names.empty()) names += separator;
        names += Intent::displayName(category, localizer);
    }
    if (!names.empty()) {
        return localizer.format("Always on \xC2\xB7 %@",
                                "Always on's line. %@ is the chosen category names joined by the "
                                "list separator (\"Adult, Gambling\").",
                                {names});
    }
    if (exactRules < 1) {
        return localizer.text("Always on \xC2\xB7 nothing chosen",
                              "Always on's line when no category and no exact rule is chosen.");
    }
    return localizer.plural("Always on \xC2\xB7 %lld exact rules",
                            "Always on's line when only exact site/app rules are chosen. Plural "
                            "on the count.",
                            exactRules);
}

std::string FocusWording::categoryCount(std::int64_t count, const Localizer& localizer) {
    return localizer.plural("%lld categories",
                            "Rules list: how many categories a Focus or Always on covers. Plural "
                            "on the count.",
                            count);
}

std::string FocusWording::ruleSummary(std::int64_t categories, std::int64_t sites,
                                      std::int64_t apps, const Localizer& localizer) {
    std::vector<std::string> parts;
    if (categories > 0) parts.push_back(categoryCount(categories, localizer));
    if (sites > 0) {
        parts.push_back(localizer.plural("%lld sites",
                                         "Rules list: how many sites a Focus or Always on names "
                                         "by hand. Plural on the count.",
                                         sites));
    }
    if (apps > 0) {
        parts.push_back(localizer.plural("%lld apps",
                                         "Rules list: how many apps a Focus or Always on names by "
                                         "hand. Plural on the count.",
                                         apps));
    }
    if (parts.empty()) {
        return localizer.text("Nothing interrupts yet",
                              "Rules list: a Focus that interrupts nothing.");
    }
    std::string out = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) out = joined(out, parts[i]);
    return out;
}

}  // namespace lumivex
