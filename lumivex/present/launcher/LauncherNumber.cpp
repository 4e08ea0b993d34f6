#include "lumivex/present/launcher/LauncherNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace lumivex::launcher {

namespace {

using Limits = std::numeric_limits<std::int64_t>;

constexpr std::array<LauncherNumberTraits, 3> kTraits = {{
    {1, 1, 12, "ax.rounds"},
    {5, 5, 120, "ax.work"},
    {5, 0, 30, "ax.rest"},
}};

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out)) return b > 0 ? Limits::max() : Limits::min();
    return out;
}

std::int64_t saturatingMultiply(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out)) {
        return (a < 0) == (b < 0) ? Limits::max() : Limits::min();
    }
    return out;
}

}  // namespace

std::string_view toRaw(LauncherNumber number) {
    switch (number) {
        case LauncherNumber::rounds:
            return "rounds";
        case LauncherNumber::work:
            return "work";
        case LauncherNumber::rest:
            return "rest";
    }
    return "rounds";
}

const LauncherNumberTraits& LauncherNumberTraits::of(LauncherNumber number) {
    return kTraits[static_cast<std::size_t>(number)];
}

std::string numberLabel(LauncherNumber number, const Localizer& localizer) {
    switch (number) {
        case LauncherNumber::rounds:
            return localizer.text("Rounds",
                                  "VoiceOver name of the launcher's number of work blocks.");
        case LauncherNumber::work:
            return localizer.text("Work minutes",
                                  "VoiceOver name of the launcher's work block length.");
        case LauncherNumber::rest:
            return localizer.text("Rest minutes", "VoiceOver name of the launcher's rest length.");
    }
    return {};
}

std::string numberIdentifier(LauncherNumber number, bool typing) {
    std::string id(LauncherNumberTraits::of(number).identifier);
    if (typing) id += ".field";
    return id;
}

std::int64_t snap(LauncherNumber number, std::int64_t value) {
    const auto& traits = LauncherNumberTraits::of(number);
    // Clamping first keeps the arithmetic small; the ends are multiples of the step, so the
    // result is the same as snapping first.
    const std::int64_t clamped = std::clamp(value, traits.smallest, traits.largest);
    const std::int64_t quotient = clamped / traits.step;
    const std::int64_t remainder = clamped % traits.step;
    std::int64_t steps = quotient;
    if (2 * remainder >= traits.step) steps += 1;
    if (2 * remainder <= -traits.step) steps -= 1;
    return std::clamp(steps * traits.step, traits.smallest, traits.largest);
}

std::optional<std::int64_t> parseWholeNumber(std::string_view typed) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!typed.empty() && isBlank(typed.front())) typed.remove_prefix(1);
    while (!typed.empty() && isBlank(typed.back())) typed.remove_suffix(1);
    bool negative = false;
    if (!typed.empty() && (typed.front() == '+' || typed.front() == '-')) {
        negative = typed.front() == '-';
        typed.remove_prefix(1);
    }
    if (typed.empty()) return std::nullopt;
    if (!std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // Read the magnitude as unsigned so the most negative value, whose magnitude is one more
    // than the largest positive one, reads too.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), magnitude);
    if (error != std::errc() || end != typed.data() + typed.size()) return std::nullopt;
    const auto maxMagnitude = static_cast<std::uint64_t>(Limits::max());
    if (!negative) {
        if (magnitude > maxMagnitude) return std::nullopt;
        return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > maxMagnitude + 1) return std::nullopt;
    if (magnitude == maxMagnitude + 1) return Limits::min();
    return -static_cast<std::int64_t>(magnitude);
}

std::int64_t dragSteps(double translation) {
    if (!std::isfinite(translation)) return 0;
    // Far beyond any range: the value stops at its end long before.
    const double steps = std::clamp(std::trunc(translation / 8.0), -1e12, 1e12);
    return static_cast<std::int64_t>(steps);
}

std::int64_t stepped(LauncherNumber number, std::int64_t base, std::int64_t steps) {
    return saturatingAdd(base, saturatingMultiply(steps, LauncherNumberTraits::of(number).step));
}

std::int64_t valueOf(const FocusStructure& structure, LauncherNumber number) {
    switch (number) {
        case LauncherNumber::rounds:
            return structure.oneStretch ? 1 : structure.rounds;
        case LauncherNumber::work:
            return structure.workMinutes;
        case LauncherNumber::rest:
            return structure.restMinutes;
    }
    return 0;
}

FocusStructure withNumber(const FocusStructure& structure, LauncherNumber number,
                          std::int64_t value) {
    FocusStructure out = structure;
    out.rounds = valueOf(structure, LauncherNumber::rounds);
    const std::int64_t snapped = snap(number, value);
    switch (number) {
        case LauncherNumber::rounds:
            out.rounds = snapped;
            break;
        case LauncherNumber::work:
            out.workMinutes = snapped;
            break;
        case LauncherNumber::rest:
            out.restMinutes = snapped;
            break;
    }
    out.oneStretch = out.rounds == 1;
    return out;
}

FocusStructure startingStructure(const FocusStructure& structure) {
    FocusStructure out = structure;
    if (out.oneStretch) out.rounds = 1;
    return out;
}

std::int64_t totalMinutes(const FocusStructure& structure) {
    const double minutes = std::trunc(startingStructure(structure).totalDuration() / 60.0);
    // Stored structures may hold any values; the length stays a representable number.
    return static_cast<std::int64_t>(std::clamp(minutes, -9.2e18, 9.2e18));
}

}  // namespace lumivex::launcher
