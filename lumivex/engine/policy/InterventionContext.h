#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// Reads a raw value back into its enumeration case; none for text outside the list.
template <class E>
std::optional<E> fromRaw(std::string_view raw);

// Whether a door is real or a practice run; only live choices are recorded.
enum class InterventionRunMode { live, rehearsal };

inline constexpr std::array<InterventionRunMode, 2> kAllInterventionRunModes = {
    InterventionRunMode::live, InterventionRunMode::rehearsal};

inline std::string_view toRaw(InterventionRunMode mode) {
    switch (mode) {
        case InterventionRunMode::live:
            return "live";
        case InterventionRunMode::rehearsal:
            return "rehearsal";
    }
    return "live";
}

template <>
inline std::optional<InterventionRunMode> fromRaw<InterventionRunMode>(std::string_view raw) {
    for (auto mode : kAllInterventionRunModes) {
        if (toRaw(mode) == raw) return mode;
    }
    return std::nullopt;
}

// Coded as its raw value; any other JSON fails to decode.
inline Json toJson(InterventionRunMode mode) {
    return std::string(toRaw(mode));
}
inline std::optional<InterventionRunMode> runModeFromJson(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return fromRaw<InterventionRunMode>(value.get_ref<const std::string&>());
}

// First offer on a target, or a choice on one the person already came back to.
enum class InterventionRung { first, recurrence };

// Where a choice is shown: the card panel, the door on the veil stage, or nowhere drawn.
enum class InterventionPresentationSurface { dadi, door, notch };

// Why a door is raised: a first contact, or a contact some minutes after the target's last
// ladder event.
struct DadiReason {
    enum class Kind { recentContact, firstContact };

    Kind kind = Kind::firstContact;
    int minutesAgo = 0;  // meaningful for a recent contact only

    static DadiReason recentContact(int minutesAgo) { return {Kind::recentContact, minutesAgo}; }
    static DadiReason firstContact() { return {Kind::firstContact, 0}; }

    bool operator==(const DadiReason& other) const {
        if (kind != other.kind) return false;
        return kind == Kind::firstContact || minutesAgo == other.minutesAgo;
    }
};

// One choice that is being offered.
struct InterventionContext {
    InterventionTarget target;
    InterventionRunMode mode = InterventionRunMode::live;
    InterventionRung rung = InterventionRung::first;
    DadiReason reason;
    InterventionPresentationSurface surface = InterventionPresentationSurface::door;
    std::optional<Date> heldUntil;  // the end of the target's Leave hold, when raised during one

    bool operator==(const InterventionContext&) const = default;
};

}  // namespace lumivex
