#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumivex/model/FocusStructure.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex::launcher {

// The three editable numbers of the launcher's sentence.
enum class LauncherNumber {
    rounds,  // how many work blocks
    work,    // minutes of a block
    rest,    // minutes of a rest
};

inline constexpr std::array<LauncherNumber, 3> kAllLauncherNumbers = {
    LauncherNumber::rounds, LauncherNumber::work, LauncherNumber::rest};

std::string_view toRaw(LauncherNumber number);

// Step, range and names of one number. Every range end is a multiple of its step.
struct LauncherNumberTraits {
    std::int64_t step;
    std::int64_t smallest;
    std::int64_t largest;
    std::string_view identifier;  // for automation; ".field" is added while typing

    static const LauncherNumberTraits& of(LauncherNumber number);
};

// The VoiceOver name ("Rounds", "Work minutes", "Rest minutes").
std::string numberLabel(LauncherNumber number, const Localizer& localizer);
// The automation identifier, with ".field" while the number is being typed.
std::string numberIdentifier(LauncherNumber number, bool typing);

// Clamped into the number's range, then rounded to its step (halves away from zero). Any 64-bit
// value is safe.
std::int64_t snap(LauncherNumber number, std::int64_t value);

// A typed whole number: spaces and tabs around it are ignored, then an optional sign and only the
// digits 0-9, within the 64-bit signed range. None for anything else.
std::optional<std::int64_t> parseWholeNumber(std::string_view typed);

// Steps a sideways drag has travelled: one per 8 points, truncated towards zero.
std::int64_t dragSteps(double translation);

// `base` moved by `steps` steps of the number, saturating at the 64-bit limits.
std::int64_t stepped(LauncherNumber number, std::int64_t base, std::int64_t steps);

// The value the sentence shows: rounds read 1 for one stretch.
std::int64_t valueOf(const FocusStructure& structure, LauncherNumber number);
// The structure with the number set to `value` snapped; one stretch exactly when the rounds
// come to 1.
FocusStructure withNumber(const FocusStructure& structure, LauncherNumber number,
                          std::int64_t value);
// The structure as it starts: one stretch counted as one round.
FocusStructure startingStructure(const FocusStructure& structure);
// The whole length in minutes of the structure as it starts, truncated.
std::int64_t totalMinutes(const FocusStructure& structure);

}  // namespace lumivex::launcher
